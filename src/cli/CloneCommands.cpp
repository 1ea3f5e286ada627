/*
 * Runs the command line's transfers between a data file and a radio on a serial port. Options are
 * checked first, then the files and the trace, so that a mistake ends the command before anything
 * is sent. A single transfer is driven by the session's signals inside the Qt event loop, and the
 * "finished" handler stores the outcome and leaves the loop. A write into several radios goes
 * through a fleet object with handlers of its own, but shares the port, identification and trace
 * set-up. Failures come back as an exit status, often through a status pointer that is filled when
 * the returned optional is empty.
 */
#include "CloneCommands.h"

#include "Console.h"
#include "TerminationSignals.h"
#include "TraceOption.h"

#include "core/datafile/OutputPath.h"
#include "core/datafile/ReadBackups.h"
#include "core/datafile/SafeFileWriter.h"
#include "core/image/MemoryImage.h"
#include "core/jobs/FleetLog.h"
#include "core/jobs/FleetWrite.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/CloneTransfer.h"
#include "core/serial/LinkSettings.h"
#include "core/serial/SerialLink.h"
#include "core/serial/SerialTrace.h"
#include "core/state/RegKeys.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vx48::cli {

namespace {

// The same constants declare the options and look them up in a call, so a renamed option cannot be
// declared under one name and asked for under another.
constexpr char PortName[] = "port";
constexpr char IdentName[] = "ident";
constexpr char VerifyName[] = "verify";
constexpr char RadiosName[] = "radios";
constexpr char LogName[] = "log";
constexpr char WaitName[] = "wait";

bool stderrIsTerminal()
{
#ifdef Q_OS_UNIX
    // Standard error is tested, not standard output, because the progress goes there: redirecting
    // the output alone keeps the line that is rewritten in place.
    return isatty(STDERR_FILENO);
#else
    return false;
#endif
}

// The identification to send: --ident, else the setting, else its default. Without one, *status
// receives the exit status: a malformed --ident is a usage error, a malformed setting a failure.
std::optional<QByteArray> identFor(const Invocation &call, int *status)
{
    QString why;
    // The test is whether the option was given, not whether it has text, so an empty --ident goes
    // to the parser instead of quietly falling back to the setting.
    if (call.isSet(IdentName)) {
        auto ident = LinkSettings::parseIdent(call.value(IdentName), &why);
        if (!ident)
            *status = call.usageError(QStringLiteral("--ident: %1").arg(why));
        return ident;
    }
    auto ident = LinkSettings::cloneIdent(RegKeys::defaultFilePath(), &why);
    // On success *status keeps what the caller put there; callers look at the returned optional
    // first.
    if (!ident)
        *status = failure(why);
    return ident;
}

// Shows how far the transfer has come on standard error: rewritten in place on a terminal, a
// line per 10 % otherwise. The share shown never goes back; an automatic retry is said on a line
// of its own.
class ProgressPrinter
{
public:
    // The pointer is kept, not the text, so verb must outlive the printer; the callers pass string
    // literals.
    ProgressPrinter(const char *verb)
        : m_verb(verb)
        , m_terminal(stderrIsTerminal())
    {
    }
    // A printer that is replaced or dropped halfway still closes its line, so the next output does
    // not run on behind the percentage.
    ~ProgressPrinter() { endLine(); }

    void show(int percent)
    {
        // Without a terminal a line appears only when the tens digit moves on: after 0, 7 is
        // skipped, 12 is printed, 19 is skipped and 20 is printed. The m_shown >= 0 test is for
        // the first call: -1 / 10 is 0 in C++, so a first value of 0 to 9 would otherwise be taken
        // as already shown.
        if (percent <= m_shown || (!m_terminal && m_shown >= 0 && percent / 10 == m_shown / 10))
            return;
        m_shown = percent;
        // The carriage return goes back over the old text without clearing it, so the number has a
        // fixed width of three.
        std::fprintf(stderr, m_terminal ? "\r%s: %s %3d%%" : "%s: %s %d%%\n", ProgramName, m_verb, percent);
        m_lineOpen = m_terminal;
        std::fflush(stderr);
    }

    void retrying(int percent, int count, int limit)
    {
        // m_shown stays as it is, so after the retry message the progress goes on only once it
        // passes the share last shown.
        endLine();
        std::fprintf(
            stderr, "%s: %s %d%%, no good reply: retrying (%d of %d)\n", ProgramName, m_verb, percent, count, limit);
        std::fflush(stderr);
    }

    void done()
    {
        // On a terminal "done" is four characters, as wide as "100%", and so covers the percentage
        // completely.
        std::fprintf(stderr, m_terminal ? "\r%s: %s done\n" : "%s: %s done\n", ProgramName, m_verb);
        m_lineOpen = false;
        std::fflush(stderr);
    }

    // Ends a progress line that is rewritten in place, so that a message starts on a line of its own.
    void endLine()
    {
        // m_lineOpen is set only on a terminal, where lines lack their newline. Calling this
        // twice, or when nothing was shown, prints nothing.
        if (m_lineOpen)
            std::fputc('\n', stderr);
        m_lineOpen = false;
    }

private:
    const char *m_verb;
    bool m_terminal;
    // Below every real percentage, so that 0 % is shown too.
    int m_shown = -1;
    bool m_lineOpen = false;
};

// One line for each channel a write sent empty, as it lies outside the radio's bands.
void printRefusedChannels(const CloneSession &session)
{
    // The bands are the session's, so this is called after a transfer has run, not before.
    const BandLimits &bands = session.bands();
    const QString bandsText
        = QStringLiteral("%1-%2 MHz and %3-%4 MHz")
              .arg(BandLimits::megahertzText(bands.band1Low), BandLimits::megahertzText(bands.band1High),
                  BandLimits::megahertzText(bands.band2Low), BandLimits::megahertzText(bands.band2High));
    for (const RefusedChannel &channel : session.refusedChannels())
        printError(QStringLiteral("warning: channel %1 (receive %2 MHz, transmit %3 MHz) lies outside the radio's "
                                  "bands (%4): written as an empty channel")
                       .arg(channel.channel)
                       .arg(channel.receive, channel.transmit, bandsText));
}

// Runs the transfer to its end. Without anyone to ask, a radio that stops answering after the
// automatic retries ends the transfer (the abort byte is sent). Every failure says where the
// serial trace is, when one is being written.
bool runTransfer(const QString &path, MemoryImage &image, const CloneSession::Request &request, SerialTrace &trace,
    BandLimits *bands = nullptr)
{
    // Returns true only for a completed transfer. A failed verify counts as a failure here,
    // although the write went through.
    CloneTransfer transfer(path, image, request);
    QString why;
    if (!transfer.open(&why)) {
        printError(QStringLiteral("cannot open %1").arg(why));
        return false;
    }
    CloneSession &session = transfer.session();
    if (trace.isOpen())
        transfer.setTrace(&trace);
    // Held by pointer because the verify gets a printer of its own: its percentage starts from
    // nothing shown, where the old printer would hold back any share not above its last. The
    // handlers capture the pointer by reference and so reach whichever printer is current.
    auto progress
        = std::make_unique<ProgressPrinter>(request.direction == CloneSession::Direction::Read ? "reading" : "writing");
    bool gaveUp = false;
    QObject::connect(
        &session, &CloneSession::progressChanged, [&progress, &session] { progress->show(session.stepPercent()); });
    QObject::connect(&session, &CloneSession::retrying, [&progress, &session](int count) {
        progress->retrying(session.stepPercent(), count, CloneSession::MaxRetries);
    });
    QObject::connect(&session, &CloneSession::verifyStarted, [&progress] {
        progress->done();
        progress = std::make_unique<ProgressPrinter>("verifying");
    });
    // gaveUp tells this cancel from one caused by a signal; the messages after the loop depend on
    // the difference.
    QObject::connect(&session, &CloneSession::retryOrCancelRequested, [&session, &gaveUp] {
        gaveUp = true;
        session.cancel();
    });
    // Ctrl+C and SIGTERM end the transfer as Cancel does: the radio gets the abort byte.
    TerminationSignals termination;
    // Installed before the session starts, so a failure here returns with nothing sent. The guard
    // is declared after the transfer and therefore goes away first, while the session its handler
    // refers to still exists.
    if (!termination.install(&why, [&session] { session.abort(); })) {
        printError(why);
        return false;
    }
    // Stays empty if the event loop ends without a finished signal; every comparison with
    // Completed is then false and the transfer counts as failed.
    std::optional<CloneSession::Outcome> outcome;
    QObject::connect(&session, &CloneSession::finished, [&outcome](CloneSession::Outcome result) {
        outcome = result;
        QCoreApplication::exit();
    });
    session.start();
    QCoreApplication::exec();
    // Only a completed transfer is marked done. Any other end leaves the last percentage standing,
    // and endLine moves the messages below it.
    if (outcome == CloneSession::Outcome::Completed)
        progress->done();
    progress->endLine();
    // The write itself went through, verified or not.
    if (outcome == CloneSession::Outcome::Completed || outcome == CloneSession::Outcome::VerifyFailed)
        printRefusedChannels(session);
    const QString during = session.verifying() ? QStringLiteral(" while verifying the write") : QString();
    if (gaveUp) {
        // A cable pulled: the device went away and did not come back.
        if (transfer.portLost())
            printError(QStringLiteral("lost the serial port %1 (%2)%3; transfer cancelled")
                           .arg(path, transfer.portError(), during));
        else
            printError(QStringLiteral("the radio does not answer on %1%2 (transfer cancelled after %3 retries)")
                           .arg(path, during)
                           .arg(CloneSession::MaxRetries));
    }
    if (outcome == CloneSession::Outcome::VerifyFailed) {
        const CloneFrames::ReadBackDifference &difference = session.readBackDifference();
        const QString address = CloneTransfer::addressText(difference.firstAddress);
        printError(difference.count == 1
                ? QStringLiteral("Verify failed: 1 byte differs, at %1").arg(address)
                : QStringLiteral("Verify failed: %1 bytes differ, first at %2").arg(difference.count).arg(address));
    }
    // Both conditions are needed: a signal that comes too late to cancel anything must not report
    // a finished transfer as stopped.
    if (termination.signalled() && outcome == CloneSession::Outcome::Cancelled)
        printError(session.abortedWhileVerifying()
                ? QStringLiteral("stopped while verifying: the write went through, its verify was cancelled")
                : QStringLiteral("stopped: transfer cancelled (the radio got the abort byte)"));
    const bool completed = outcome == CloneSession::Outcome::Completed;
    if (!completed)
        printTraceLocation(trace);
    // Filled whenever the session ran, completed or not; the early returns above leave the
    // caller's value alone.
    if (bands)
        *bands = session.bands();
    return completed;
}

// Keeps what a read brought as a backup; a backup that fails is said in one line and the read
// goes on.
void backUpRead(const MemoryImage &image)
{
    // There are three outcomes: not saved, saved with a problem, and saved without one, which
    // prints nothing. None of them changes the exit status of the read.
    const ReadBackups::Result backup = ReadBackups(ReadBackups::defaultDirectory()).save(image);
    if (!backup.saved)
        printError(QStringLiteral("warning: the backup of the read was not saved: %1").arg(backup.problem));
    else if (!backup.problem.isEmpty())
        printError(QStringLiteral("warning: backup saved as %1, but %2").arg(backup.path, backup.problem));
}

int runRead(const Invocation &call)
{
    if (call.value(PortName).isEmpty())
        return call.usageError(QStringLiteral("missing serial device (--port)"));
    // The radio's data would be lost at the end of the transfer: refuse an output that cannot
    // be written before anything is sent.
    QString why;
    // readRadio checks the port again for its other callers; checking it here first makes a
    // missing port a usage error before the output path is looked at.
    if (!canWriteFileSafely(call.output(), &why))
        return failure(QStringLiteral("cannot write %1: %2").arg(call.output(), why));
    // readRadio replaces this value when it returns nothing, and the last line passes that on.
    int status = ExitFailure;
    const auto read = readRadio(call, &status);
    return read ? writeDataFile(call.output(), read->image) : status;
}

// "radio 2 of 3: failed in 4.2 s, 7 retries (the radio stopped answering)"
QString fleetLine(const FleetWrite::Radio &radio, int count)
{
    // Each arg() fills the lowest marker still left, so the order of the calls is the order in the
    // text. An elapsedMs of 4230 becomes "4.2".
    QString line = QStringLiteral("radio %1 of %2: %3 in %4 s, %5 retries")
                       .arg(radio.number)
                       .arg(count)
                       .arg(FleetWrite::resultWord(radio.result))
                       .arg(QString::number(double(radio.elapsedMs) / 1000.0, 'f', 1))
                       .arg(radio.retries);
    // Added after the other values are in place, so a "%1" inside the problem text is not taken
    // for a marker.
    if (!radio.problem.isEmpty())
        line += QStringLiteral(" (%1)").arg(radio.problem);
    return line + u'\n';
}

// "3 radios: 2 written; not written: 2" or "3 radios: all written".
QString fleetSummary(const FleetWrite &fleet)
{
    // These are radio numbers, not a count: with 3 radios and a list holding only 2, the line says
    // 3 - 1 = 2 written and then names radio 2.
    const QList<int> unwritten = fleet.unwrittenRadios();
    if (unwritten.isEmpty())
        return QStringLiteral("%1 radios: all written\n").arg(fleet.count());
    QStringList numbers;
    for (const int number : unwritten)
        numbers.append(QString::number(number));
    return QStringLiteral("%1 radios: %2 written; not written: %3\n")
        .arg(fleet.count())
        .arg(fleet.count() - unwritten.size())
        .arg(numbers.join(QStringLiteral(", ")));
}

// A log that cannot be appended to is refused before any radio is written.
bool canAppend(const QString &path, QString *why)
{
    QFile file;
    // The file closes again on return; the log is later passed on by its path, not as this open
    // file.
    return OutputPath::openForAppend(file, path, {}, why);
}

// Writes the image into count radios in turn; exit 0 only when every one was written.
int runFleet(const Invocation &call, const MemoryImage &image, const CloneSession::Request &request, int count,
    qint64 waitLimitMs, SerialTrace &trace)
{
    QString why;
    // A port that does not open is said as a single write says it, before any radio is waited for.
    {
        // The inner block closes the port before the fleet is given its name. QSerialPort opens a
        // device exclusively, so a port still held here would stand in the fleet's way.
        QSerialPort port;
        if (!openSerialPort(port, call.value(PortName), CloneLine, &why))
            return failure(QStringLiteral("cannot open %1").arg(why));
    }
    const QString logPath = call.value(LogName);
    if (call.isSet(LogName) && !canAppend(logPath, &why))
        return failure(QStringLiteral("cannot write %1: %2").arg(logPath, why));
    FleetWrite fleet(call.value(PortName), image, request, count, waitLimitMs);
    if (trace.isOpen())
        fleet.setTrace(&trace);
    TerminationSignals termination;
    if (!termination.install(&why, [&fleet] { fleet.stop(); }))
        return failure(why);
    // The channel warnings are printed once for the whole fleet, for the first radio that has any,
    // instead of being repeated after every radio.
    bool refusedShown = false;
    // Has two uses: once false it silences further log warnings, and it turns the final exit
    // status into a failure even if every radio was written.
    bool logged = true;
    QObject::connect(&fleet, &FleetWrite::waitingForRadio,
        [count](int number) { printError(QStringLiteral("waiting for radio %1 of %2").arg(number).arg(count)); });
    QObject::connect(&fleet, &FleetWrite::previousRadioAnswers, [](int number) {
        printError(QStringLiteral("radio %1 still answers: take it off the cable and leave the cable free for at least "
                                  "%2 s before putting the next radio on")
                       .arg(number)
                       .arg(FleetWrite::AdvisedAbsenceSeconds));
    });
    QObject::connect(&fleet, &FleetWrite::radioFinished, [&](const FleetWrite::Radio &radio) {
        // The session pointer can be null, so it is tested before its channels are asked for.
        if (!refusedShown && fleet.session() && !fleet.session()->refusedChannels().isEmpty()) {
            printRefusedChannels(*fleet.session());
            refusedShown = true;
        }
        writeStdout(fleetLine(radio, count).toUtf8());
        QString problem;
        // The order of the conditions matters: append runs for every radio when --log is given,
        // and logged only decides about the message. After one failed row the later ones are still
        // tried.
        if (call.isSet(LogName) && !FleetLog::append(logPath, radio, &problem) && logged) {
            printError(QStringLiteral("warning: cannot add to the log %1: %2").arg(logPath, problem));
            logged = false;
        }
    });
    QObject::connect(&fleet, &FleetWrite::finished, [] { QCoreApplication::exit(); });
    fleet.start();
    QCoreApplication::exec();
    // Printed after a stop as well, so an interrupted run still says which radios remain.
    writeStdout(fleetSummary(fleet).toUtf8());
    if (termination.signalled())
        printError(QStringLiteral("stopped"));
    if (!fleet.allWritten())
        printTraceLocation(trace);
    return fleet.allWritten() && logged ? ExitSuccess : ExitFailure;
}

int runWrite(const Invocation &call)
{
    if (call.value(PortName).isEmpty())
        return call.usageError(QStringLiteral("missing serial device (--port)"));
    int status = ExitFailure;
    const auto ident = identFor(call, &status);
    if (!ident)
        return status;
    std::optional<int> radios;
    // radios stays empty when the option is absent, and that is what selects the single write at
    // the end. The assignment inside the condition parses the value only when there is one.
    if (call.isSet(RadiosName) && !(radios = parseCount(call.value(RadiosName))))
        return call.usageError(
            QStringLiteral("--radios takes a number 1..%1, not \"%2\"").arg(MaxCount).arg(call.value(RadiosName)));
    // Held in seconds like the option's value, and turned back into milliseconds where the fleet
    // is started.
    std::optional<int> waitSeconds = int(FleetWrite::DefaultWaitLimitMs / 1000);
    if (call.isSet(WaitName) && !(waitSeconds = parseCount(call.value(WaitName))))
        return call.usageError(
            QStringLiteral("--wait takes seconds 1..%1, not \"%2\"").arg(MaxCount).arg(call.value(WaitName)));
    // A malformed --radios has already returned, so an empty radios here means that it was not
    // given.
    for (const char *name : {LogName, WaitName}) {
        if (call.isSet(name) && !radios)
            return call.usageError(QStringLiteral("--%1 goes with --radios").arg(QString::fromLatin1(name)));
    }
    auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    // Declared in this function because the transfer and the fleet keep only a pointer to it; it
    // has to outlive both.
    SerialTrace trace;
    if (!openTrace(call, trace, QStringLiteral("write"), call.value(PortName), &status))
        return status;
    const auto request = CloneSession::writeRequest(*ident, *image, call.isSet(VerifyName));
    // Widened before multiplying, so the product is worked out in 64 bits: 300 seconds become
    // 300000 ms.
    if (radios)
        return runFleet(call, *image, request, *radios, qint64(*waitSeconds) * 1000, trace);
    return runTransfer(call.value(PortName), *image, request, trace) ? ExitSuccess : ExitFailure;
}

} // namespace

QCommandLineOption portOption()
{
    return QCommandLineOption(
        QString::fromLatin1(PortName), QStringLiteral("The serial device of the radio."), QStringLiteral("DEV"));
}

QCommandLineOption identOption()
{
    // The default is only described, not set on the option, so that identFor can see whether the
    // user gave one.
    return QCommandLineOption(QString::fromLatin1(IdentName),
        QStringLiteral("The 6-character identification the radio expects "
                       "(default: the CloneIdent setting)."),
        QStringLiteral("XXXXXX"));
}

// An empty result comes with *status set for the caller to return. A result is given only after a
// completed transfer, with the bands the session reported.
std::optional<RadioRead> readRadio(const Invocation &call, int *status)
{
    if (call.value(PortName).isEmpty()) {
        *status = call.usageError(QStringLiteral("missing serial device (--port)"));
        return std::nullopt;
    }
    const auto ident = identFor(call, status);
    if (!ident)
        return std::nullopt;
    SerialTrace trace;
    if (!openTrace(call, trace, QStringLiteral("read"), call.value(PortName), status))
        return std::nullopt;
    RadioRead read;
    // A read fills only certain addresses and leaves the rest of the image alone, so the image
    // needs defined contents beforehand.
    InitMemoryImage(read.image);
    if (!runTransfer(call.value(PortName), read.image, CloneSession::readRequest(*ident), trace, &read.bands)) {
        *status = ExitFailure;
        return std::nullopt;
    }
    // Reached only after a complete read, so a broken-off transfer never becomes a backup.
    backUpRead(read.image);
    return read;
}

const CommandTable &cloneCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CommandTable table{
        {QStringLiteral("read"), QStringLiteral("read --port DEV -o OUT.dat [--trace FILE]"),
            QStringLiteral("Read the radio's memory into a data file (also kept as a backup)."), 0,
            {portOption(), outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write.")),
                identOption(), traceOption()},
            runRead},
        {QStringLiteral("write"),
            QStringLiteral("write --port DEV [--verify] [--radios N [--log LOG.csv] [--wait S]] [--trace FILE] IN.dat"),
            QStringLiteral("Write a data file's memory image into the radio, or into N radios in turn."), 1,
            {portOption(), identOption(),
                QCommandLineOption(QString::fromLatin1(VerifyName),
                    QStringLiteral("After writing, read the written memory back and compare it.")),
                valueOption(RadiosName, QStringLiteral("N"),
                    QStringLiteral(
                        "Write N radios one after another on the same cable: after each, wait for the "
                        "next one to answer the identification (sent twice a second; leave the cable free for at "
                        "least 2 s between radios). One line per "
                        "radio and a summary on standard output; exit 0 only when all N were written.")),
                valueOption(LogName, QStringLiteral("LOG.csv"),
                    QStringLiteral("With --radios: add a CSV row per radio (date, radio, result, retries, verify) "
                                   "to this file, with a header when it is new.")),
                valueOption(WaitName, QStringLiteral("S"),
                    QStringLiteral("With --radios: the longest wait for one radio, in seconds (default 300).")),
                traceOption()},
            runWrite},
    };
    return table;
}

} // namespace vx48::cli
