#include "SimulateCommand.h"

#include "Console.h"
#include "TraceOption.h"

#include "app/RegKeys.h"
#include "datafile/SafeFileWriter.h"
#include "image/MemoryImage.h"
#include "link/LinkSettings.h"
#include "link/LinkTiming.h"
#include "link/RadioEmulator.h"
#include "link/SerialTrace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#endif

namespace vx48::cli {

namespace {

constexpr char LinkName[] = "link";
constexpr char ImageName[] = "image";
constexpr char SaveName[] = "save";
constexpr char BandsName[] = "bands";
constexpr char NoPaceName[] = "no-pace";
constexpr char IdentName[] = "ident";
constexpr char TestIdentName[] = "test-ident";

// Digits only, no sign or blanks, 0..65535.
std::optional<quint16> parseBandValue(const QString &text)
{
    const bool digits = !text.isEmpty() && text.size() <= 5
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return std::nullopt;
    const int value = text.toInt();
    return value <= 0xFFFF ? std::optional(quint16(value)) : std::nullopt;
}

std::optional<BandLimits> parseBands(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    std::optional<quint16> values[4];
    std::transform(parts.cbegin(), parts.cend(), values, parseBandValue);
    if (!std::all_of(std::cbegin(values), std::cend(values), [](const auto &value) { return value.has_value(); }))
        return std::nullopt;
    return BandLimits{*values[0], *values[1], *values[2], *values[3]};
}

// Exactly 6 printable ASCII characters.
std::optional<QByteArray> parseIdent(const QString &text)
{
    const bool printable
        = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
    if (text.size() != LinkSettings::IdentLength || !printable)
        return std::nullopt;
    return text.toLatin1();
}

// A setting of the settings file (CloneIdent or TestModeIdent), or its default; prints why there
// is none.
std::optional<QByteArray> settingIdent(std::optional<QByteArray> (*setting)(const QString &, QString *))
{
    QString why;
    auto ident = setting(RegKeys::defaultFilePath(), &why);
    if (!ident)
        printError(why);
    return ident;
}

// --name, else the setting; *status receives the exit status when there is none.
std::optional<QByteArray> identOption(const Invocation &call, const char *name,
    std::optional<QByteArray> (*setting)(const QString &, QString *), int *status)
{
    if (!call.isSet(name)) {
        auto ident = settingIdent(setting);
        if (!ident)
            *status = ExitFailure;
        return ident;
    }
    auto ident = parseIdent(call.value(name));
    if (!ident)
        *status = call.usageError(QStringLiteral("--%1 takes exactly 6 printable ASCII characters, not \"%2\"")
                                      .arg(QString::fromLatin1(name), call.value(name)));
    return ident;
}

// Only a dangling link to a device may be replaced: one left behind by a virtual radio that has
// stopped (its pseudo-terminal is gone), or one to a device that was unplugged. A link to a
// pseudo-terminal that still exists belongs to a virtual radio that is still running (or to
// something else using that terminal); taking it over would cut that radio off.
bool isStaleDeviceLink(const QFileInfo &info)
{
    if (!info.isSymbolicLink())
        return false;
    const QString target = info.symLinkTarget();
    return target.startsWith(QStringLiteral("/dev/")) && !QFileInfo::exists(target);
}

// A link to a pseudo-terminal device (/dev/pts/N) that exists.
bool isLivePseudoTerminalLink(const QFileInfo &info)
{
    if (!info.isSymbolicLink())
        return false;
    const QString target = info.symLinkTarget();
    const QString prefix = QStringLiteral("/dev/pts/");
    const QStringView number = QStringView(target).sliced(std::min(target.size(), prefix.size()));
    return target.startsWith(prefix) && !number.isEmpty()
        && std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }) && QFileInfo::exists(target);
}

// A symbolic link to the radio's device, removed again when it goes (if it still is ours).
class DeviceLink
{
public:
    DeviceLink() = default;
    ~DeviceLink() { remove(); }
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

    // Makes path a link to device. False with the reason in *error; nothing at path is touched
    // unless it is a stale device link.
    bool place(const QString &path, const QString &device, QString *error);
    void remove();

private:
    QString m_path;
    QString m_device;
};

bool DeviceLink::place(const QString &path, const QString &device, QString *error)
{
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymbolicLink()) {
        if (isLivePseudoTerminalLink(existing)) {
            *error = QStringLiteral("%1 is the link of a virtual radio that is still running (to %2); stop that "
                                    "one or choose another path")
                         .arg(path, existing.symLinkTarget());
            return false;
        }
        if (!isStaleDeviceLink(existing)) {
            *error = QStringLiteral("%1 already exists and is not a dangling link to a device; not replacing it")
                         .arg(path);
            return false;
        }
        QFile old(path);
        if (!old.remove()) {
            *error = QStringLiteral("cannot replace the old link %1: %2").arg(path, old.errorString());
            return false;
        }
    }
    QFile target(device);
    if (!target.link(path)) {
        *error = QStringLiteral("cannot make the link %1: %2").arg(path, target.errorString());
        return false;
    }
    m_path = path;
    m_device = device;
    return true;
}

void DeviceLink::remove()
{
    if (m_path.isEmpty())
        return;
    const QFileInfo info(m_path);
    if (info.isSymbolicLink() && info.symLinkTarget() == m_device)
        QFile::remove(m_path);
    m_path.clear();
}

#ifdef Q_OS_UNIX

// The write end of the pipe that carries termination signals into the event loop.
std::atomic<int> terminationPipeWrite{-1};

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipeWrite.load(), &byte, 1);
    errno = savedErrno;
}

// While it lives, SIGINT and SIGTERM make the event loop quit (the handler only writes a byte to
// a pipe; the loop reads it).
class TerminationSignals
{
public:
    TerminationSignals() = default;
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False with the system's reason in *error.
    bool install(QString *error);

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM};

    bool openPipe();
    void drainPipe();

    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous[std::size(Signals)] = {};
    bool m_installed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

bool TerminationSignals::openPipe()
{
    if (::pipe(m_pipe) != 0)
        return false;
    for (const int fd : m_pipe) {
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
            return false;
    }
    return true;
}

bool TerminationSignals::install(QString *error)
{
    if (!openPipe()) {
        *error = QStringLiteral("cannot set up signal handling: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    terminationPipeWrite.store(m_pipe[1]);
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        drainPipe();
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &action, &m_previous[i]);
    m_installed = true;
    return true;
}

void TerminationSignals::drainPipe()
{
    char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) { }
}

TerminationSignals::~TerminationSignals()
{
    if (m_installed) {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &m_previous[i], nullptr);
    }
    terminationPipeWrite.store(-1);
    m_notifier.reset();
    for (const int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

#else // not Q_OS_UNIX

// Elsewhere the system's default handling ends the program.
class TerminationSignals
{
public:
    bool install(QString *) { return true; }
};

#endif // Q_OS_UNIX

int serve(const RadioEmulator::Options &options, const Invocation &call)
{
    // The radio's memory would be lost when it stops: refuse a --save path that cannot be written
    // before serving.
    QString error;
    if (call.isSet(SaveName) && !canWriteFileSafely(call.value(SaveName), &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(call.value(SaveName), error));
    // The radio's side of the line: "<" what it receives, ">" its replies.
    SerialTrace trace;
    int status = ExitFailure;
    if (!openTrace(call, trace, QStringLiteral("simulate"), call.value(LinkName), &status))
        return status;
    RadioEmulator radio(options);
    if (trace.isOpen())
        radio.setTrace(&trace);
    if (call.isSet(ImageName)) {
        const auto image = readDataFile(call.value(ImageName));
        if (!image)
            return ExitFailure;
        radio.loadImage(*image);
    }
    if (!radio.start(&error))
        return failure(error);
    TerminationSignals termination;
    if (!termination.install(&error))
        return failure(error);
    const QString linkPath = call.value(LinkName);
    DeviceLink link;
    if (!link.place(linkPath, radio.devicePath(), &error))
        return failure(error);
    printError(QStringLiteral("virtual radio on %1, linked at %2").arg(radio.devicePath(), linkPath));

    QCoreApplication::exec();

    link.remove();
    return call.isSet(SaveName) ? writeDataFile(call.value(SaveName), radio.image()) : ExitSuccess;
}

int runSimulate(const Invocation &call)
{
    if (call.value(LinkName).isEmpty())
        return call.usageError(QStringLiteral("missing link path (--link)"));
    if (call.isSet(SaveName) && call.value(SaveName).isEmpty())
        return call.usageError(QStringLiteral("missing data file after --save"));
    RadioEmulator::Options options;
    options.paced = !call.isSet(NoPaceName);
    // Paced as fast as the programs that talk to it time the line.
    options.pace = LinkTiming::environmentScale();
    if (call.isSet(BandsName)) {
        const auto bands = parseBands(call.value(BandsName));
        if (!bands)
            return call.usageError(QStringLiteral("--bands takes four numbers 0..65535 separated by commas, not \"%1\"")
                                       .arg(call.value(BandsName)));
        options.bands = *bands;
    }
    int status = ExitFailure;
    const auto ident = identOption(call, IdentName, LinkSettings::cloneIdent, &status);
    if (!ident)
        return status;
    const auto testIdent = identOption(call, TestIdentName, LinkSettings::testModeIdent, &status);
    if (!testIdent)
        return status;
    options.cloneIdent = *ident;
    options.testModeIdent = *testIdent;
    return serve(options, call);
}

} // namespace

const CommandTable &simulateCommands()
{
    static const CommandTable table{
        {QStringLiteral("simulate"), QStringLiteral("simulate --link PATH [--trace FILE] [options]"),
            QStringLiteral("Serve a virtual radio (clone and test mode) on a pseudo-terminal until stopped."), 0,
            {valueOption(LinkName, QStringLiteral("PATH"),
                 QStringLiteral("The symbolic link to make to the radio's device (replaces only a "
                                "dangling link to a device, such as one left by a virtual radio that stopped).")),
                valueOption(
                    ImageName, QStringLiteral("IN.dat"), QStringLiteral("Load this data file into the radio first.")),
                valueOption(SaveName, QStringLiteral("OUT.dat"),
                    QStringLiteral("At the end, write the radio's memory to this data file.")),
                valueOption(BandsName, QStringLiteral("a,b,c,d"),
                    QStringLiteral("The band limits the radio reports, in 0.1 MHz (default 1360,1740,4000,4800).")),
                QCommandLineOption(QString::fromLatin1(NoPaceName),
                    QStringLiteral("Reply at once instead of at the pace of a 2400 baud line.")),
                valueOption(IdentName, QStringLiteral("XXXXXX"),
                    QStringLiteral("The 6 printable ASCII characters that open a clone session "
                                   "(default: the CloneIdent setting).")),
                valueOption(TestIdentName, QStringLiteral("XXXXXX"),
                    QStringLiteral("The 6 printable ASCII characters that switch the radio into test mode "
                                   "(default: the TestModeIdent setting).")),
                traceOption()},
            runSimulate},
    };
    return table;
}

} // namespace vx48::cli
