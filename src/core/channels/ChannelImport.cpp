/*
 * Words the outcome of a channel import for the user and adds warnings about the channels it
 * brings in. The warnings look at each row as it will be once the edit is applied, so
 * addChannelWarnings needs the edit and the channel list of the result filled in first. Notes hold
 * finished text and a line number, which describe joins into one line when it is not 0.
 */
#include "core/channels/ChannelImport.h"

#include "core/state/ModelChoice.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <QSet>

#include <algorithm>

namespace vx48::ChannelImport {

QString describe(const Note &note, int languageIndex)
{
    if (note.line == 0)
        return note.text;
    return TextTable::builtIn().text(TextId::CsvLineReason, languageIndex).arg(QString::number(note.line), note.text);
}

QStringList describe(const QList<Note> &notes, int languageIndex)
{
    QStringList lines;
    for (const Note &note : notes)
        lines.append(describe(note, languageIndex));
    return lines;
}

// The listed refusals come first, then one line with the number of those past the limit, if there
// are any.
QStringList describeRefusals(const Result &result, int languageIndex)
{
    QStringList lines = describe(result.refused, languageIndex);
    if (result.unlistedRefusals > 0) {
        lines.append(TextTable::builtIn()
                         .text(TextId::MoreRowsRefused, languageIndex)
                         .arg(QString::number(result.unlistedRefusals)));
    }
    return lines;
}

QString summary(const Result &result, int languageIndex)
{
    return TextTable::builtIn()
        .text(TextId::ImportSummary, languageIndex)
        .arg(QString::number(result.channels.size()), QString::number(result.refusedCount()),
            QString::number(result.warnings.size()));
}

// Past MaxListedRefusals only the count grows, so a file full of bad rows does not build an
// endless list.
void Result::refuse(const Note &note)
{
    if (refused.size() < MaxListedRefusals)
        refused.append(note);
    else
        ++unlistedRefusals;
}

// Gives at most one warning, the receive side first: if both frequencies lie outside the band,
// only ChannelOutsideBand is reported. An empty text means nothing to warn about.
QString bandWarning(const ChannelTable &table, int channel, const ChannelTable::Row &row, int bandCode)
{
    const QString receiveText = row[std::size_t(ChannelTable::RxFreqColumn)];
    if (receiveText.isEmpty())
        return {};
    const QString cellText = row[std::size_t(ChannelTable::TxFreqColumn)];
    // An empty transmit cell stands for the receive frequency, so the transmit test below cannot
    // fail on it.
    const QString transmitText = cellText.isEmpty() ? receiveText : cellText;
    const ModelChoice::BandRange band = ModelChoice::bandRange(bandCode);
    TextId warning;
    if (!band.contains(ChannelTable::frequencyOfCell(receiveText)))
        warning = TextId::ChannelOutsideBand;
    else if (!band.contains(ChannelTable::frequencyOfCell(transmitText)))
        warning = TextId::ChannelTransmitsOutsideBand;
    else
        return {};
    return table.text(warning).arg(
        QString::number(channel), receiveText, transmitText, ModelChoice::bandText(bandCode));
}

QStringList sharedNames(const ChannelTable &table, const ChannelRowsEdit &edit, const QList<int> &channels)
{
    // Names in the order of their first channel, so that the lines follow the table.
    std::map<QString, QList<int>> channelsOfName;
    // The map sorts by name, so the order of first appearance is kept apart.
    QStringList order;
    for (int channel = 1; channel <= table.channelCount(); ++channel) {
        const ChannelTable::Row row = edit.rowAfter(table, channel);
        // Trimmed, so " ABC" and "ABC" count as the same name.
        const QString name = row[std::size_t(ChannelTable::NameColumn)].trimmed();
        if (row[std::size_t(ChannelTable::RxFreqColumn)].isEmpty() || name.isEmpty())
            continue;
        QList<int> &named = channelsOfName[name];
        // The map creates an empty list on first access, which marks the name as new.
        if (named.isEmpty())
            order.append(name);
        named.append(channel);
    }
    const QSet<int> imported(channels.cbegin(), channels.cend());
    QStringList lines;
    for (const QString &name : std::as_const(order)) {
        const QList<int> &named = channelsOfName[name];
        // Names shared only by channels the import left alone are passed over. If channels 3 and
        // 17 share a name and 17 was imported, the line names both.
        if (named.size() < 2 || std::none_of(named.cbegin(), named.cend(), [&imported](int channel) {
                return imported.contains(channel);
            }))
            continue;
        QStringList numbers;
        for (const int channel : named)
            numbers.append(QString::number(channel));
        lines.append(table.text(TextId::ChannelsShareName).arg(numbers.join(QStringLiteral(", ")), name));
    }
    return lines;
}

void addChannelWarnings(
    Result &result, const ChannelTable &table, const MemoryImage &image, const std::map<int, int> &lineOfChannel)
{
    const int bandCode = ModelChoice::bandCodeOf(image);
    for (const int channel : std::as_const(result.channels)) {
        const QString band = bandWarning(table, channel, result.edit.rowAfter(table, channel), bandCode);
        const auto line = lineOfChannel.find(channel);
        if (!band.isEmpty())
            result.warnings.append({line == lineOfChannel.cend() ? 0 : line->second, band});
    }
    // A shared name concerns several channels, so it belongs to no single line.
    for (const QString &shared : sharedNames(table, result.edit, result.channels))
        result.warnings.append({0, shared});
}

} // namespace vx48::ChannelImport
