#pragma once

#include "Command.h"

namespace vx48 {
class SerialTrace;
}

namespace vx48::cli {

// --trace FILE: the serial traffic of the command, appended to FILE.
QCommandLineOption traceOption();

// Opens the file of --trace for a session of command on port (nothing when the option is not
// given). Otherwise the exit status in *status after printing why: a usage error for an empty
// name, a failure for a file that cannot be opened.
bool openTrace(const Invocation &call, SerialTrace &trace, const QString &command, const QString &port, int *status);

// After a failure: one line saying where the trace is, when one is being written.
void printTraceLocation(const SerialTrace &trace);

} // namespace vx48::cli
