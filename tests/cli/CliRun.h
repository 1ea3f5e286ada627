#pragma once

// Running vx48-cli from the command-line tests.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx48::test {

// What one run of vx48-cli left behind.
struct CliResult
{
    int exitCode = -1; // -1 when the program did not start or did not end normally
    QByteArray out;
    QByteArray err;
};

// Runs vx48-cli with arguments in workingDirectory and waits for it to end.
inline CliResult runCli(const QString &workingDirectory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VX48_CLI), arguments);
    CliResult result;
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace vx48::test
