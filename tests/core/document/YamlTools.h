#pragma once

// Runs yaml_tools.py, the YAML libraries people script radio documents with, under the python3
// that Debian's python3-yaml and python3-ruamel.yaml belong to (VX48_PYTHON3).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx48::test {

struct YamlToolRun
{
    bool ran = false; // the script ran to its end and succeeded
    QByteArray out;
    QByteArray err;
};

// The script in mode with its further arguments, given input on standard input.
inline YamlToolRun runYamlTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral(VX48_PYTHON3), QStringList{QStringLiteral(VX48_YAML_TOOLS)} + arguments);
    if (!process.waitForStarted())
        return {false, {}, "cannot start " VX48_PYTHON3};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const bool ran = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ran, process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace vx48::test
