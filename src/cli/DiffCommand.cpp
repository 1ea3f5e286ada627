#include "DiffCommand.h"

#include "CloneCommands.h"
#include "Console.h"
#include "TraceOption.h"

#include "channels/ChannelCsv.h"
#include "compare/ImageDiff.h"
#include "image/MemoryImage.h"
#include "link/RadioCheck.h"

#include <optional>

namespace vx48::cli {

namespace {

// An empty text shows as (empty); blanks at either end are made visible with quotes.
QString valueText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("(empty)");
    if (text.front().isSpace() || text.back().isSpace())
        return u'"' + text + u'"';
    return text;
}

QString change(const ImageDifference &difference)
{
    return valueText(difference.before) + QStringLiteral(" -> ") + valueText(difference.after);
}

QString csvCells(const QStringList &cells)
{
    QStringList fields;
    for (const QString &cell : cells)
        fields.append(csvField(cell));
    return fields.join(u',');
}

QString hexAddress(int address)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(address, 4, 16, QChar(u'0')).toUpper();
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// "0x0F12: 3A -> 3B", "0x0F12..0x0F14: 3A 3B 3C -> 3B 3C 3D".
QString bytesLine(const ImageDifference &difference)
{
    QString where = hexAddress(difference.address);
    if (difference.beforeBytes.size() > 1)
        where += QStringLiteral("..") + hexAddress(difference.address + int(difference.beforeBytes.size()) - 1);
    return QStringLiteral("%1: %2 -> %3").arg(where, hexBytes(difference.beforeBytes), hexBytes(difference.afterBytes));
}

QString line(const ImageDifference &difference)
{
    using Kind = ImageDifference::Kind;
    switch (difference.kind) {
    case Kind::ChannelCell:
        return QStringLiteral("channel %1 %2: %3").arg(difference.channel).arg(difference.name, change(difference));
    case Kind::ChannelAdded:
        return QStringLiteral("channel %1 added: %2").arg(difference.channel).arg(csvCells(difference.cells));
    case Kind::ChannelRemoved:
        return QStringLiteral("channel %1 removed: %2").arg(difference.channel).arg(csvCells(difference.cells));
    case Kind::Setting:
        return QStringLiteral("setting %1: %2")
            .arg(difference.name, difference.secret ? QStringLiteral("changed") : change(difference));
    case Kind::Key:
        return QStringLiteral("key %1: %2").arg(difference.name, change(difference));
    case Kind::Nonstandard:
        return QStringLiteral("nonstandard %1: %2").arg(difference.name, change(difference));
    case Kind::Bytes:
        return bytesLine(difference);
    }
    return {};
}

constexpr char PortName[] = "port";

// The radio on --port compared with the file: the file is read first, so that nothing is sent
// for a file that cannot be compared.
std::optional<QList<ImageDifference>> radioDifferences(const Invocation &call, int *status)
{
    const auto file = readDataFile(call.input(0), NameFile::Yes);
    if (!file) {
        *status = ExitNoRead;
        return std::nullopt;
    }
    const auto read = readRadio(call, status);
    if (!read) {
        if (*status == ExitFailure)
            *status = ExitNoRead;
        return std::nullopt;
    }
    return RadioCheck::differences(*file, read->image, read->bands);
}

std::optional<QList<ImageDifference>> fileDifferences(const Invocation &call, int *status)
{
    for (const char *name : {"ident", "trace"}) {
        if (call.isSet(name)) {
            *status = call.usageError(QStringLiteral("--%1 goes with --port").arg(QString::fromLatin1(name)));
            return std::nullopt;
        }
    }
    *status = ExitFailure;
    const auto before = readDataFile(call.input(0), NameFile::Yes);
    if (!before)
        return std::nullopt;
    const auto after = readDataFile(call.input(1), NameFile::Yes);
    if (!after)
        return std::nullopt;
    return diffImages(*before, *after);
}

int runDiff(const Invocation &call)
{
    int status = ExitFailure;
    const auto found = call.isSet(PortName) ? radioDifferences(call, &status) : fileDifferences(call, &status);
    if (!found)
        return status;
    const QList<ImageDifference> &differences = *found;
    QString text;
    for (const ImageDifference &difference : differences)
        text += line(difference) + u'\n';
    if (!writeStdout(text.toUtf8()))
        return failure(QStringLiteral("cannot write to standard output"));
    return differences.isEmpty() ? ExitSuccess : ExitFailure;
}

} // namespace

const CommandTable &diffCommands()
{
    static const CommandTable table{
        {QStringLiteral("diff"), QStringLiteral("diff A.dat B.dat | diff --port DEV [--trace FILE] FILE.dat"),
            QStringLiteral("Print the differences of two data files by meaning, or of the radio from a data file "
                           "(the radio is read, nothing is written). Exit status 1 when they differ; with --port, "
                           "3 when the file or the radio could not be read."),
            2, {portOption(), identOption(), traceOption()}, runDiff,
            [](const QCommandLineParser &parser) { return parser.isSet(QString::fromLatin1(PortName)) ? 1 : 2; }},
    };
    return table;
}

} // namespace vx48::cli
