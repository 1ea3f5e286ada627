/*
 * Reads one tuning value of a radio, prints it and, if asked, sets a new one. parseRequest checks
 * the whole command line before runTune opens the trace or creates the session. runTune then takes
 * one TestModeSession through two or three chains in a fixed order: read, set the value if one is
 * given, then store or leave. Each chain goes through runChain, which turns the session's signals
 * into a blocking call with a ChainResult. The first chain that does not end in Done ends the
 * command.
 */
#include "TuneCommand.h"

#include "Console.h"
#include "TraceOption.h"

#include "core/protocol/FrameExchange.h"
#include "core/protocol/LinkTiming.h"
#include "core/protocol/TestModeSession.h"
#include "core/serial/LinkSettings.h"
#include "core/serial/SerialTrace.h"
#include "core/state/RegKeys.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <optional>

namespace vx48::cli {

namespace {

constexpr char PortName[] = "port";
constexpr char ItemName[] = "item";
constexpr char FreqName[] = "freq";
constexpr char WidthName[] = "width";
constexpr char SetName[] = "set";
constexpr char NoStoreName[] = "no-store";
constexpr char IdentName[] = "ident";

using State = TestModeSession::State;

// What the command line asks for, checked.
struct TuneRequest
{
    QString port;
    TestModeFrames::TuningPoint point;
    // Empty unless --set was given; this alone decides whether runTune changes anything.
    std::optional<int> value;
    // Counts only together with value: runTune stores nothing when value is empty.
    bool store = true;
    QByteArray ident;
};

// A whole number 0..maximum written with digits only.
std::optional<int> parseValue(const QString &text, int maximum)
{
    // The empty text needs its own test because all_of is true for it. At most three characters
    // keep toInt() far from overflow, so "007" gives 7 and "0007" is refused.
    const bool digits = !text.isEmpty() && text.size() <= 3
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // With a maximum of 255, "255" passes and "256" does not.
    if (!digits || text.toInt() > maximum)
        return std::nullopt;
    return text.toInt();
}

// The request, or the exit status of a usage error or a broken setting in *status.
std::optional<TuneRequest> parseRequest(const Invocation &call, int *status)
{
    TuneRequest request;
    request.port = call.value(PortName);
    if (request.port.isEmpty()) {
        *status = call.usageError(QStringLiteral("missing serial device (--port)"));
        return std::nullopt;
    }
    // Upper case first, so "a4" works like "A4". The lookup fails for a wrong item as well as for
    // a missing one, and isSet() then picks the message.
    const auto item = TestModeFrames::itemOfKey(call.value(ItemName).toUpper());
    if (!item) {
        *status = call.isSet(ItemName)
            ? call.usageError(QStringLiteral("--item takes A1..A6, not \"%1\"").arg(call.value(ItemName)))
            : call.usageError(QStringLiteral("missing tuning item (--item A1..A6)"));
        return std::nullopt;
    }
    request.point.item = *item;
    const QString freq = call.value(FreqName).toLower();
    if (call.isSet(FreqName) && freq != u"low" && freq != u"high") {
        *status = call.usageError(QStringLiteral("--freq takes low or high, not \"%1\"").arg(call.value(FreqName)));
        return std::nullopt;
    }
    // After the check above, anything but "high" is either "low" or an option that was not given,
    // and both mean Low.
    request.point.frequency
        = freq == u"high" ? TestModeFrames::TestFrequency::High : TestModeFrames::TestFrequency::Low;
    const QString width = call.value(WidthName);
    if (call.isSet(WidthName) && width != u"25" && width != u"12.5") {
        *status = call.usageError(QStringLiteral("--width takes 25 or 12.5, not \"%1\"").arg(width));
        return std::nullopt;
    }
    request.point.bandwidth = width == u"12.5" ? TestModeFrames::Bandwidth::Narrow : TestModeFrames::Bandwidth::Wide;
    if (call.isSet(SetName)) {
        // The limit comes from the point, so its item, frequency and bandwidth have to be filled
        // in by now. The same number can pass for one item and fail for another: 300 fits the
        // 0..511 of A4 but not the 0..255 of A1.
        request.value = parseValue(call.value(SetName), request.point.maximum());
        if (!request.value) {
            *status = call.usageError(QStringLiteral("--set takes a whole number 0..%1 for %2, not \"%3\"")
                                          .arg(request.point.maximum())
                                          .arg(TestModeFrames::itemKey(*item), call.value(SetName)));
            return std::nullopt;
        }
    } else if (call.isSet(NoStoreName)) {
        *status = call.usageError(QStringLiteral("--no-store goes with --set"));
        return std::nullopt;
    }
    request.store = !call.isSet(NoStoreName);

    // --ident replaces the setting completely, so a broken setting does no harm when the option is
    // given. A bad option is a usage error, while a bad setting is an ordinary failure because the
    // command line itself is right.
    QString why;
    const auto ident = call.isSet(IdentName) ? LinkSettings::parseIdent(call.value(IdentName), &why)
                                             : LinkSettings::testModeIdent(RegKeys::defaultFilePath(), &why);
    if (!ident) {
        *status = call.isSet(IdentName) ? call.usageError(QStringLiteral("--ident: %1").arg(why)) : failure(why);
        return std::nullopt;
    }
    request.ident = *ident;
    return request;
}

enum class ChainResult { Done, Failed, PortError };

// Starts a chain and runs the session until it has ended. A port that did not open is said on
// standard error. A start that needs no chain (the value is already set) is Done.
ChainResult runChain(TestModeSession &session, const std::function<void()> &start)
{
    // Stays empty until chainEnded comes, which tells a chain that failed from one that never had
    // to start.
    std::optional<bool> ok;
    QString portError;
    const auto ended = QObject::connect(&session, &TestModeSession::chainEnded, [&](State, bool success) {
        ok = success;
        QCoreApplication::exit();
    });
    const auto failed = QObject::connect(&session, &TestModeSession::portError, [&](const QString &reason) {
        portError = reason;
        QCoreApplication::exit();
    });
    // The signals are connected first because the session may emit them while start() is still
    // running.
    start();
    // The loop runs only while an end is still to come. exit() does nothing before exec() has
    // started, so waiting for a chain that already ended inside start() would never return. Idle
    // or Live without a signal means that start() had nothing to do.
    if (!ok && portError.isEmpty() && session.state() != State::Idle && session.state() != State::Live)
        QCoreApplication::exec();
    // Both lambdas hold references to locals of this call. Left connected, they would write to
    // dead variables during the next chain on the same session.
    QObject::disconnect(ended);
    QObject::disconnect(failed);
    if (!portError.isEmpty()) {
        printError(QStringLiteral("cannot open %1").arg(portError));
        return ChainResult::PortError;
    }
    // No result at all counts as success; this is the start that needed no chain.
    return ok.value_or(true) ? ChainResult::Done : ChainResult::Failed;
}

int runTune(const Invocation &call)
{
    int status = ExitFailure;
    const auto request = parseRequest(call, &status);
    if (!request)
        return status;

    // Declared before the session and therefore destroyed after it, as the session is given a
    // pointer to it.
    SerialTrace trace;
    if (!openTrace(call, trace, QStringLiteral("tune"), request->port, &status))
        return status;
    // A failed chain says which frame the radio did not acknowledge, and where the trace is.
    const auto failed = [&trace, &request](const TestModeSession &session) {
        const int status = failure(QStringLiteral("test mode on %1: %2").arg(request->port, session.failure().text(0)));
        printTraceLocation(trace);
        return status;
    };

    const TestModeTiming timing = LinkTiming::fromEnvironment().testMode;
    SerialPortOpener port([path = request->port] { return path; }, timing.exchange.line.settings);
    TestModeSession session(port.opener(), request->ident, timing);
    if (trace.isOpen())
        session.setTrace(&trace);
    // The point is chosen before run(), so the first chain already reads the requested value.
    session.setItem(request->point.item);
    session.setTestFrequency(request->point.frequency);
    session.setBandwidth(request->point.bandwidth);

    switch (runChain(session, [&session] { session.run(); })) {
    case ChainResult::PortError:
        return ExitFailure;
    case ChainResult::Failed:
        return failed(session);
    case ChainResult::Done:
        break;
    }
    // This is the value from before any --set. It is printed ahead of the change, so a script
    // still gets the old value when a later chain fails.
    const QByteArray shown = session.valueIsSet() ? QByteArray::number(session.value()) : QByteArray("not set");
    if (!writeStdout(shown + '\n'))
        return failure(QStringLiteral("cannot write to standard output"));

    if (request->value) {
        switch (runChain(session, [&] { session.setValue(*request->value); })) {
        case ChainResult::PortError:
            return ExitFailure;
        case ChainResult::Failed:
            return failed(session);
        case ChainResult::Done:
            break;
        }
    }
    // "--set 90" stores, while "--set 90 --no-store" and a plain read both leave test mode without
    // storing.
    const bool storing = request->value && request->store;
    switch (runChain(session, [&] { storing ? session.store() : session.leave(); })) {
    case ChainResult::PortError:
        return ExitFailure;
    case ChainResult::Failed:
        return failed(session);
    case ChainResult::Done:
        break;
    }
    return ExitSuccess;
}

} // namespace

const CommandTable &tuneCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CommandTable table{
        {QStringLiteral("tune"),
            QStringLiteral("tune --port DEV --item A1..A6 [--freq low|high] [--width 25|12.5] [--set N [--no-store]] "
                           "[--trace FILE]"),
            QStringLiteral("Read a tuning value of the radio in test mode (printed on standard output; \"not set\" "
                           "when the radio never stored one); with --set, set it live and store it."),
            0,
            {valueOption(PortName, QStringLiteral("DEV"), QStringLiteral("The serial device of the radio.")),
                valueOption(ItemName, QStringLiteral("A1..A6"),
                    QStringLiteral("The tuning item: A1 RF high power, A2 RF mid power, A3 RF low power, "
                                   "A4 max deviation, A5 QT deviation, A6 DQT deviation.")),
                valueOption(FreqName, QStringLiteral("low|high"),
                    QStringLiteral("The test frequency of A4..A6 (default low).")),
                valueOption(WidthName, QStringLiteral("25|12.5"),
                    QStringLiteral("The bandwidth in kHz of A4..A6 (default 25).")),
                valueOption(SetName, QStringLiteral("N"),
                    QStringLiteral("After reading, set this value live (0..511 for A4, 0..255 otherwise) and "
                                   "store it in the radio.")),
                QCommandLineOption(QString::fromLatin1(NoStoreName),
                    QStringLiteral("With --set: leave test mode without storing the value.")),
                valueOption(IdentName, QStringLiteral("XXXXXX"),
                    QStringLiteral("The 6-character string that switches the radio into test mode "
                                   "(default: the TestModeIdent setting).")),
                traceOption()},
            runTune},
    };
    return table;
}

} // namespace vx48::cli
