/*
 * Turns a typed range into channel numbers and carries those channels from another data file into
 * the edit of a result; the table passed in is not changed here. importChannels checks the range,
 * loads the other file into a scratch table and walks it channel by channel. ToneTranslation holds
 * the nonstandard entries of both files, since an entry number has meaning only within its own
 * file, and rewrites both tone cells before a row is recorded.
 */
#include "core/channels/ChannelsFromDataFile.h"

#include "core/channels/ChannelEditRules.h"
#include "core/image/NonstandardTable.h"
#include "core/image/ToneCodes.h"
#include "core/text/TextId.h"

#include <QRegularExpression>

namespace vx48::ChannelsFromDataFile {

namespace {

using Table = ChannelTable;

// The tone of another file's tone cell as this file can hold it: the text, or empty when it
// cannot hold it.
class ToneTranslation
{
public:
    // Both nonstandard tables are read once here; table and image are held by reference and must
    // outlive this object.
    ToneTranslation(const MemoryImage &other, const Table &table, const MemoryImage &image)
        : m_otherEntries(LoadNonData(other))
        , m_entries(LoadNonData(image))
        , m_table(table)
        , m_image(image)
    {
    }

    // The value a nonstandard tone of the other file stands for ("123.4", "754"), and whether
    // it is a DCS code; empty for a tone that is not a nonstandard one.
    QString otherValue(const QString &tone) const
    {
        const auto entry = entryOf(tone);
        if (!entry)
            return {};
        return entry->dcs ? m_otherEntries.dcs[std::size_t(entry->number - 1)]
                          : m_otherEntries.ctcss[std::size_t(entry->number - 1)];
    }

    // A tone not written as a nonstandard entry comes back unchanged. Empty means no equivalent,
    // which includes an entry that has no value in the other file.
    QString translated(const QString &tone, int column) const
    {
        const auto entry = entryOf(tone);
        if (!entry)
            return tone;
        const QString value = otherValue(tone);
        if (value.isEmpty())
            return {};
        // DT005N with the value 754 keeps its N and is looked up as D754N.
        const QString polarity = entry->dcs ? tone.right(1) : QString();
        const QStringList &tones = m_table.toneList();
        const QString standard = entry->dcs ? u'D' + value + polarity : value;
        if (tonePosition(tones, standard) != 0 && !isNonstandardTone(standard))
            return standard;
        const auto &entries = entry->dcs ? m_entries.dcs : m_entries.ctcss;
        for (int number = 1; number <= NonstandardCount; ++number) {
            if (entries[std::size_t(number - 1)] != value)
                continue;
            const QString candidate
                = nonstandardEntryName(entry->dcs ? NonstandardKind::Dcs : NonstandardKind::Ctcss, number) + polarity;
            // A matching value is not enough: when the entry is refused for this column, the
            // search goes on to a later one with the same value.
            if (!ChannelEditRules::commitChoice(m_table, m_image, column, candidate).refusedNonstandard)
                return candidate;
        }
        return {};
    }

private:
    struct Entry
    {
        bool dcs = false;
        int number = 0;
    };

    static std::optional<Entry> entryOf(const QString &tone)
    {
        // Leading zeros stay outside the number, so QT007 gives 7. Digits too many for toInt give
        // 0, which the range test below turns away.
        static const QRegularExpression form(QStringLiteral("^(QT|DT)0*([0-9]+)[NI]?$"));
        const QRegularExpressionMatch match = form.match(tone);
        if (!match.hasMatch())
            return std::nullopt;
        const int number = match.captured(2).toInt();
        if (number < 1 || number > NonstandardCount)
            return std::nullopt;
        return Entry{match.captured(1) == u"DT", number};
    }

    NonstandardData m_otherEntries;
    NonstandardData m_entries;
    const Table &m_table;
    const MemoryImage &m_image;
};

} // namespace

// Checks only the form: 12-20 gives {12, 20, 12} and 7 gives {7, 7, 7}, but 20-12 passes too and
// is refused by importChannels.
std::optional<Range> parseRange(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]{1,4})\\s*(?:-\\s*([0-9]{1,4})\\s*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int first = match.captured(1).toInt();
    const int last = match.capturedLength(2) > 0 ? match.captured(2).toInt() : first;
    return Range{first, last, first};
}

ChannelImport::Result importChannels(
    const MemoryImage &other, const Table &table, const MemoryImage &image, const Range &range)
{
    ChannelImport::Result result;
    const int count = table.channelCount();
    if (range.first < 1 || range.last > count || range.first > range.last) {
        result.error = table.text(TextId::ChannelRangeInvalid)
                           .arg(QString::number(range.first), QString::number(range.last), QString::number(count));
        return result;
    }
    // With 128 channels, 10-20 fits from 118 (118 + 10 = 128) but not from 119. The test above has
    // already ruled out a reversed range.
    if (range.at < 1 || range.at + (range.last - range.first) > count) {
        result.error = table.text(TextId::ChannelRangeRunsPast)
                           .arg(QString::number(range.first), QString::number(range.last), QString::number(range.at),
                               QString::number(count));
        return result;
    }

    Table source;
    // Cells are copied as text, so the scratch table needs the language of the table that receives
    // them.
    source.setLanguageIndex(table.languageIndex());
    source.LoadChannelCaptions();
    source.LoadChannelTable(other);
    const ToneTranslation tones(other, table, image);
    for (int channel = range.first; channel <= range.last; ++channel) {
        if (source.isRowEmpty(channel))
            continue;
        const int target = range.at + (channel - range.first);
        Table::Row row = source.row(channel);
        for (const int column : {Table::DecodeColumn, Table::EncodeColumn}) {
            QString &tone = row[std::size_t(column)];
            const QString translated = tones.translated(tone, column);
            if (translated.isEmpty()) {
                // The warning quotes the original tone, so it is built before the cell is
                // overwritten.
                result.warnings.append({0,
                    table.text(TextId::ToneWithoutEntry)
                        .arg(QString::number(target), QString::number(channel), tone, tones.otherValue(tone))});
                tone = table.text(TextId::None);
            } else {
                tone = translated;
            }
        }
        // Waits until both tones are translated, because either may just have become None.
        ChannelEditRules::settleTonePair(table, row);
        result.edit.change(table, target, row);
        result.channels.append(target);
    }
    ChannelImport::addChannelWarnings(result, table, image);
    return result;
}

} // namespace vx48::ChannelsFromDataFile
