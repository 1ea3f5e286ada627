#pragma once

#include <QByteArrayView>
#include <QString>

namespace vx48::cli {

enum ExitStatus : int {
    ExitSuccess = 0,
    ExitFailure = 1, // the operation failed
    ExitUsage = 2, // the command line is wrong
    ExitNoRead = 3, // diff --port: the file or the radio could not be read
};

inline constexpr char ProgramName[] = "vx48-cli";

// Writes "vx48-cli: reason" as one line to standard error.
void printError(const QString &reason);

// Writes bytes unchanged to standard output; false when they could not all be written.
bool writeStdout(QByteArrayView bytes);

} // namespace vx48::cli
