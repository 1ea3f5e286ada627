/*
 * Turns a channel table into CSV bytes and CSV bytes back into records. Writing goes cell by cell
 * through csvField, which quotes only where needed, and is encoded as UTF-8 once all rows are
 * joined. Reading is a small state machine that CsvRecordReader resumes on each call, carrying its
 * position and line number from one record to the next.
 */
#include "core/channels/ChannelCsv.h"

#include "core/channels/ChannelTable.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace vx48 {

namespace {

bool needsQuotes(QStringView text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
}

QString csvLine(const ChannelTable &table, int row)
{
    QStringList fields;
    fields.reserve(qsizetype(ChannelCsvColumns.size()));
    for (const int column : ChannelCsvColumns)
        fields.append(csvField(table.cell(row, column)));
    return fields.join(u',') + u'\n';
}

} // namespace

QString csvField(QStringView text)
{
    if (!needsQuotes(text))
        return text.toString();
    QString quoted = text.toString();
    // Doubling comes before the outer quotes are added, or those would be doubled too: 5"x becomes
    // "5""x".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Scans one character at a time from m_position and returns at the first line end outside quotes
// that closes a non-blank record. The reader holds only a view, so the text must outlive it.
std::optional<CsvRecord> CsvRecordReader::next(qsizetype keptFields, qsizetype beyond)
{
    const QStringView text = m_text;
    const qsizetype size = text.size();
    const auto isLoneCr = [&](qsizetype i) { return text[i] == u'\r' && !(i + 1 < size && text[i + 1] == u'\n'); };
    CsvRecord record{m_line, {}, true};
    QString field;
    bool inQuotes = false;
    // Ends the field: kept, noted when beyond and not blank, or dropped.
    const auto endField = [&] {
        // Dropped fields are counted too, so index stays the field's true column.
        const qsizetype index = record.fieldCount++;
        if (index < keptFields)
            record.fields.append(field);
        if (index >= beyond && record.firstValueBeyond < 0 && !field.trimmed().isEmpty()) {
            record.firstValueBeyond = index;
            record.valueBeyond = field.trimmed().left(NotedLength);
        }
        field.clear();
    };

    qsizetype i = m_position;
    qsizetype fieldStart = i;
    while (i < size) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < size && text[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                } else {
                    inQuotes = false;
                    ++i;
                }
                continue;
            }
            // Counts a CRLF inside quotes once, at its LF, so later records keep their right line
            // numbers.
            if (c == u'\n' || isLoneCr(i))
                ++m_line;
            field += c;
            ++i;
            continue;
        }
        // A quote opens a quoted field only as its first character; later ones are literal, so 5"x
        // is read unchanged.
        if (c == u'"' && i == fieldStart) {
            inQuotes = true;
        } else if (c == u',') {
            endField();
            fieldStart = i + 1;
        } else if (c == u'\r' || c == u'\n') {
            endField();
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            ++m_line;
            ++i;
            // A blank line holds one empty field: no record.
            if (record.fieldCount > 1 || !record.fields.value(0).isEmpty() || record.firstValueBeyond >= 0) {
                m_position = i;
                return record;
            }
            // Starts over so that the record carries the number of the line after the blank one.
            record = CsvRecord{m_line, {}, true};
            fieldStart = i;
            continue;
        } else {
            field += c;
        }
        ++i;
    }
    // Leaves nothing to scan, so the following call returns nothing.
    m_position = size;
    if (inQuotes) {
        endField();
        record.complete = false;
        return record;
    }
    // The last line may lack a line end; "a," still yields two fields, the second empty.
    if (record.fieldCount > 0 || !field.isEmpty()) {
        endField();
        return record;
    }
    return std::nullopt;
}

QList<CsvRecord> readCsvRecords(QStringView text)
{
    QList<CsvRecord> records;
    CsvRecordReader reader(text);
    while (const std::optional<CsvRecord> record = reader.next())
        records.append(*record);
    return records;
}

QString csvText(QByteArrayView bytes)
{
    constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(ByteOrderMark))
        bytes = bytes.sliced(ByteOrderMark.size());
    return QString::fromUtf8(bytes);
}

QByteArray channelTableCsv(const ChannelTable &table)
{
    QString csv;
    // Row 0 holds the captions, hence the inclusive bound.
    for (int row = 0; row <= table.channelCount(); ++row)
        csv += csvLine(table, row);
    return csv.toUtf8();
}

QByteArray channelTableCsv(const MemoryImage &image, int languageIndex)
{
    ChannelTable table;
    table.setLanguageIndex(languageIndex);
    table.LoadChannelCaptions();
    table.LoadChannelTable(image);
    return channelTableCsv(table);
}

} // namespace vx48
