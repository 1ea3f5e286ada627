#include "SimulateCommand.h"

#include "Console.h"
#include "TerminationSignals.h"
#include "TraceOption.h"

#include "core/datafile/SafeFileWriter.h"
#include "core/image/MemoryImage.h"
#include "core/protocol/LinkTiming.h"
#include "core/serial/LinkSettings.h"
#include "core/serial/SerialTrace.h"
#include "core/state/RegKeys.h"
#include "core/virtualradio/RadioEmulator.h"
#include "core/virtualradio/RadioSeries.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

namespace vx48::cli {

namespace {

constexpr char LinkName[] = "link";
constexpr char ImageName[] = "image";
constexpr char SaveName[] = "save";
constexpr char BandsName[] = "bands";
constexpr char NoPaceName[] = "no-pace";
constexpr char IdentName[] = "ident";
constexpr char TestIdentName[] = "test-ident";
constexpr char RadiosName[] = "radios";
constexpr char FailRadioName[] = "fail-radio";

// A series of count radios, its pauses at the pace the programs that talk to it time the line.
RadioSeries::Options seriesOf(int count)
{
    RadioSeries::Options options;
    const double scale = LinkTiming::environmentScale();
    options.count = count;
    options.takeOffMs = int(options.takeOffMs * scale);
    options.absentMs = int(options.absentMs * scale);
    return options;
}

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
    return BandLimits::fromTenthsOfMHz(*values[0], *values[1], *values[2], *values[3]);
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

// Where --save keeps a radio's memory: the path itself, or with --radios the path and ".N".
QString savePath(const Invocation &call, int radio)
{
    const QString path = call.value(SaveName);
    return call.isSet(RadiosName) ? QStringLiteral("%1.%2").arg(path).arg(radio) : path;
}

int serve(const RadioEmulator::Options &options, const std::optional<RadioSeries::Options> &seriesOptions,
    const Invocation &call)
{
    // The radio's memory would be lost when it stops: refuse a --save path that cannot be written
    // before serving.
    QString error;
    const bool saving = call.isSet(SaveName);
    if (saving && !canWriteFileSafely(savePath(call, 1), &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(savePath(call, 1), error));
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

    std::optional<RadioSeries> series;
    int saved = 0; // radios of the series whose memory is kept (or that failed to be)
    status = ExitSuccess;
    if (seriesOptions) {
        series.emplace(radio, *seriesOptions);
        QObject::connect(&*series, &RadioSeries::radioTakenOff, [&](int number, const MemoryImage &image) {
            printError(QStringLiteral("radio %1 of %2 taken off").arg(number).arg(seriesOptions->count));
            saved = number;
            if (saving && writeDataFile(savePath(call, number), image) != ExitSuccess)
                status = ExitFailure;
        });
        QObject::connect(&*series, &RadioSeries::allTakenOff, [] { QCoreApplication::quit(); });
    }

    QCoreApplication::exec();

    link.remove();
    if (!saving)
        return status;
    // Stopped by a signal: the radio on the cable is kept too.
    const int current = series ? series->current() : 1;
    if (saved < current && writeDataFile(savePath(call, current), radio.image()) != ExitSuccess)
        return ExitFailure;
    return status;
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
    std::optional<RadioSeries::Options> series;
    if (call.isSet(RadiosName)) {
        const auto count = parseCount(call.value(RadiosName));
        if (!count)
            return call.usageError(
                QStringLiteral("--radios takes a number 1..%1, not \"%2\"").arg(MaxCount).arg(call.value(RadiosName)));
        series = seriesOf(*count);
    }
    if (call.isSet(FailRadioName)) {
        const auto failing = parseCount(call.value(FailRadioName));
        if (!series || !failing || *failing > series->count)
            return call.usageError(QStringLiteral("--fail-radio takes the number of a radio of --radios, not \"%1\"")
                                       .arg(call.value(FailRadioName)));
        series->failingRadio = *failing;
    }
    return serve(options, series, call);
}

} // namespace

const CommandTable &simulateCommands()
{
    static const CommandTable table{
        {QStringLiteral("simulate"), QStringLiteral("simulate --link PATH [--radios N] [--trace FILE] [options]"),
            QStringLiteral("Serve a virtual radio (clone and test mode) on a pseudo-terminal until stopped, or N "
                           "radios in turn."),
            0,
            {valueOption(LinkName, QStringLiteral("PATH"),
                 QStringLiteral("The symbolic link to make to the radio's device (replaces only a "
                                "dangling link to a device, such as one left by a virtual radio that stopped).")),
                valueOption(
                    ImageName, QStringLiteral("IN.dat"), QStringLiteral("Load this data file into the radio first.")),
                valueOption(SaveName, QStringLiteral("OUT.dat"),
                    QStringLiteral("At the end, write the radio's memory to this data file (with --radios, each "
                                   "radio's to OUT.dat.1, OUT.dat.2, ... as it is taken off).")),
                valueOption(RadiosName, QStringLiteral("N"),
                    QStringLiteral("Play N radios in turn: a few seconds after a clone session ends, the radio is "
                                   "taken off, and a fresh one (holding the first one's memory) takes its place a few "
                                   "seconds later; ends after the last.")),
                valueOption(FailRadioName, QStringLiteral("K"),
                    QStringLiteral("A testing aid for --radios: radio K stops answering halfway through a write.")),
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
