/*
 * Words one ImageDifference as a line of text. differenceLine picks a template by kind and fills
 * it through the helpers above it, which keep no state; raw bytes skip the templates and read the
 * same in both languages.
 */
#include "core/compare/DiffText.h"

#include "core/channels/ChannelCsv.h"
#include "core/text/TextTable.h"

namespace vx48 {

namespace {

QString textOf(TextId id, int languageIndex)
{
    return TextTable::builtIn().text(id, languageIndex);
}

// An empty text shows as (empty); blanks at either end are made visible with quotes.
QString valueText(const QString &text, int languageIndex)
{
    // This test comes first because front() and back() need a text that is not empty.
    if (text.isEmpty())
        return textOf(TextId::DiffEmptyValue, languageIndex);
    if (text.front().isSpace() || text.back().isSpace())
        return u'"' + text + u'"';
    return text;
}

QString change(const ImageDifference &difference, int languageIndex)
{
    return valueText(difference.before, languageIndex) + QStringLiteral(" -> ")
        + valueText(difference.after, languageIndex);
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
    // Only the digits are put in upper case, so 0xF12 becomes 0x0F12 with a small x.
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
    // The end address is included: three bytes from 0x0F12 end at 0x0F12 + 3 - 1 = 0x0F14. A
    // single byte shows one address.
    if (difference.beforeBytes.size() > 1)
        where += QStringLiteral("..") + hexAddress(difference.address + int(difference.beforeBytes.size()) - 1);
    return QStringLiteral("%1: %2 -> %3").arg(where, hexBytes(difference.beforeBytes), hexBytes(difference.afterBytes));
}

} // namespace

QString differenceLine(const ImageDifference &difference, int languageIndex)
{
    using Kind = ImageDifference::Kind;
    const QString channel = QString::number(difference.channel);
    const auto line = [languageIndex](TextId id) { return textOf(id, languageIndex); };
    switch (difference.kind) {
    case Kind::ChannelCell:
        // One arg call fills all places in a single pass, so a value that itself contains %1 is
        // not expanded again.
        return line(TextId::DiffChannelField).arg(channel, difference.name, change(difference, languageIndex));
    case Kind::ChannelAdded:
        return line(TextId::DiffChannelAdded).arg(channel, csvCells(difference.cells));
    case Kind::ChannelRemoved:
        return line(TextId::DiffChannelRemoved).arg(channel, csvCells(difference.cells));
    case Kind::Setting:
        // The diff leaves before and after empty for a secret field, so without this choice the
        // line would read as (empty) -> (empty).
        return line(TextId::DiffSetting)
            .arg(difference.name,
                difference.secret ? line(TextId::DiffSecretChanged) : change(difference, languageIndex));
    case Kind::Key:
        return line(TextId::DiffKey).arg(difference.name, change(difference, languageIndex));
    case Kind::Nonstandard:
        return line(TextId::DiffNonstandard).arg(difference.name, change(difference, languageIndex));
    case Kind::Bytes:
        return bytesLine(difference);
    }
    // Each Kind returns above; this is reached only by a value outside the enumeration.
    return {};
}

} // namespace vx48
