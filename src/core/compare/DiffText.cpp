#include "compare/DiffText.h"

#include "channels/ChannelCsv.h"

namespace vx48 {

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

} // namespace

QString differenceLine(const ImageDifference &difference)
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

} // namespace vx48
