#include "CloneCommands.h"

#include "Console.h"

#include "app/LinkSettings.h"
#include "app/RegKeys.h"
#include "channels/ChannelTable.h"
#include "image/MemoryImage.h"
#include "link/CloneSession.h"
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vx48::cli {

namespace {

constexpr char PortName[] = "port";
constexpr char IdentName[] = "ident";

bool stderrIsTerminal()
{
#ifdef Q_OS_UNIX
    return isatty(STDERR_FILENO);
#else
    return false;
#endif
}

// The identification to send: --ident, else the setting, else its default.
std::optional<QByteArray> identFor(const Invocation &call)
{
    QString why;
    auto ident = call.isSet(IdentName) ? LinkSettings::parseIdent(call.value(IdentName), &why)
                                       : LinkSettings::cloneIdent(RegKeys::defaultFilePath(), &why);
    if (!ident)
        printError(call.isSet(IdentName) ? QStringLiteral("--ident: %1").arg(why) : why);
    return ident;
}

// Shows the percentage on standard error: rewritten in place on a terminal, a line per 10 %
// otherwise.
class ProgressPrinter
{
public:
    ProgressPrinter(const char *verb) : m_verb(verb), m_terminal(stderrIsTerminal()) {}
    ~ProgressPrinter()
    {
        if (m_terminal && m_shown >= 0)
            std::fputc('\n', stderr);
    }

    void show(int percent)
    {
        if (percent == m_shown || (!m_terminal && percent / 10 == m_shown / 10 && m_shown >= 0))
            return;
        m_shown = percent;
        std::fprintf(stderr, m_terminal ? "\r%s: %s %3d%%" : "%s: %s %d%%\n", ProgramName, m_verb, percent);
        std::fflush(stderr);
    }

    void done()
    {
        std::fprintf(stderr, m_terminal ? "\r%s: %s done\n" : "%s: %s done\n", ProgramName, m_verb);
        m_shown = -1;
    }

private:
    const char *m_verb;
    bool m_terminal;
    int m_shown = -1;
};

// Runs the transfer to its end. Without anyone to ask, a radio that stops answering after the
// automatic retries ends the transfer (the abort byte is sent).
bool runTransfer(const QString &path, MemoryImage &image, const CloneSession::Request &request)
{
    QSerialPort port;
    QString why;
    if (!openSerialPort(port, path, CloneLine, &why)) {
        printError(QStringLiteral("cannot open %1").arg(why));
        return false;
    }
    CloneSession session(port, image, request);
    session.setReopen([&port] { return reopenIfLost(port); });
    ProgressPrinter progress(request.direction == CloneSession::Direction::Read ? "reading" : "writing");
    bool gaveUp = false;
    QObject::connect(&session, &CloneSession::progressChanged, [&progress](int, int, int percent) {
        progress.show(percent);
    });
    QObject::connect(&session, &CloneSession::retryOrCancelRequested, [&session, &gaveUp] {
        gaveUp = true;
        session.cancel();
    });
    std::optional<CloneSession::Outcome> outcome;
    QObject::connect(&session, &CloneSession::finished, [&outcome](CloneSession::Outcome result) {
        outcome = result;
        QCoreApplication::exit();
    });
    session.start();
    QCoreApplication::exec();
    port.close();
    if (outcome == CloneSession::Outcome::Completed)
        progress.done();
    if (gaveUp)
        printError(QStringLiteral("the radio does not answer on %1 (transfer cancelled after %2 retries)")
                       .arg(path)
                       .arg(CloneSession::MaxRetries));
    return outcome == CloneSession::Outcome::Completed;
}

int runRead(const Invocation &call)
{
    if (call.value(PortName).isEmpty())
        return call.usageError(QStringLiteral("missing serial device (--port)"));
    const auto ident = identFor(call);
    if (!ident)
        return ExitFailure;
    MemoryImage image;
    InitMemoryImage(image);
    if (!runTransfer(call.value(PortName), image, CloneSession::readRequest(*ident)))
        return ExitFailure;
    return writeDataFile(call.output(), image);
}

int runWrite(const Invocation &call)
{
    if (call.value(PortName).isEmpty())
        return call.usageError(QStringLiteral("missing serial device (--port)"));
    const auto ident = identFor(call);
    if (!ident)
        return ExitFailure;
    auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    ChannelTable table;
    table.LoadChannelTable(*image);
    return runTransfer(call.value(PortName), *image, CloneSession::writeRequest(*ident, table)) ? ExitSuccess
                                                                                               : ExitFailure;
}

QCommandLineOption portOption()
{
    return QCommandLineOption(QString::fromLatin1(PortName), QStringLiteral("The serial device of the radio."),
                              QStringLiteral("DEV"));
}

QCommandLineOption identOption()
{
    return QCommandLineOption(QString::fromLatin1(IdentName),
                              QStringLiteral("The 6-character identification the radio expects "
                                             "(default: the CloneIdent setting)."),
                              QStringLiteral("XXXXXX"));
}

} // namespace

const CommandTable &cloneCommands()
{
    static const CommandTable table{
        {QStringLiteral("read"),
         QStringLiteral("read --port DEV -o OUT.dat"),
         QStringLiteral("Read the radio's memory into a data file."),
         false,
         {portOption(), outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write.")),
          identOption()},
         runRead},
        {QStringLiteral("write"),
         QStringLiteral("write --port DEV IN.dat"),
         QStringLiteral("Write a data file's memory image into the radio."),
         true,
         {portOption(), identOption()},
         runWrite},
    };
    return table;
}

} // namespace vx48::cli
