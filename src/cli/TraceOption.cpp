/*
 * Defines the --trace option and handles its two ends: opening the file before a session, and
 * pointing to it after a failure.
 */
#include "TraceOption.h"

#include "Console.h"

#include "core/serial/SerialTrace.h"

namespace vx48::cli {

namespace {

constexpr char TraceName[] = "trace";

} // namespace

QCommandLineOption traceOption()
{
    return valueOption(TraceName, QStringLiteral("FILE"),
        QStringLiteral("Append every frame and reply on the serial line to FILE, for diagnosis "
                       "(the power-on password is masked)."));
}

bool openTrace(const Invocation &call, SerialTrace &trace, const QString &command, const QString &port, int *status)
{
    // Without the option the trace stays closed and the result is still true, so callers ask
    // trace.isOpen() before they use it.
    if (!call.isSet(TraceName))
        return true;
    const QString path = call.value(TraceName);
    // An empty name, as in "--trace=", is a usage error and never reaches open().
    if (path.isEmpty()) {
        *status = call.usageError(QStringLiteral("missing file after --trace"));
        return false;
    }
    QString why;
    if (!trace.open(path, command, port, &why)) {
        *status = failure(QStringLiteral("cannot open the trace file %1").arg(why));
        return false;
    }
    return true;
}

void printTraceLocation(const SerialTrace &trace)
{
    if (trace.isOpen())
        printError(QStringLiteral("the serial trace is in %1").arg(trace.path()));
}

} // namespace vx48::cli
