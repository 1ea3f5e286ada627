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

// The script in mode with its further arguments, given input on standard input. It runs at the
// lowest priority: the suite runs side by side with tests that pace virtual radios, and Python's
// work must not take their processor time.
inline YamlToolRun runYamlTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral("nice"),
        QStringList{"-n", "19", QStringLiteral(VX48_PYTHON3), QStringLiteral(VX48_YAML_TOOLS)} + arguments);
    if (!process.waitForStarted())
        return {false, {}, "cannot start nice -n 19 " VX48_PYTHON3};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const bool ran = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ran, process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace vx48::test
