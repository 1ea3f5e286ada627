#pragma once

#include <QString>
#include <QStringList>

namespace vx48::cli {

// The file commands: new, unpack, pack and channels.

// One line per file command (synopsis and summary) for the program's usage text.
QString fileCommandsUsage();

bool isFileCommand(const QString &word);

// Runs the file command named by arguments.first() with the arguments after it; prints its
// output or one line of error and returns the exit status.
int runFileCommand(const QStringList &arguments);

} // namespace vx48::cli
