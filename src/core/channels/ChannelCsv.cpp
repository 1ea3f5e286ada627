#include "channels/ChannelCsv.h"

#include "channels/ChannelTable.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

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
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QList<CsvRecord> readCsvRecords(QStringView text)
{
    QList<CsvRecord> records;
    CsvRecord record{1, {}, true};
    QString field;
    int line = 1;
    bool inQuotes = false;
    qsizetype fieldStart = 0;
    const qsizetype size = text.size();
    const auto isLoneCr = [&](qsizetype i) { return text[i] == u'\r' && !(i + 1 < size && text[i + 1] == u'\n'); };

    qsizetype i = 0;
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
            if (c == u'\n' || isLoneCr(i))
                ++line;
            field += c;
            ++i;
            continue;
        }
        if (c == u'"' && i == fieldStart) {
            inQuotes = true;
        } else if (c == u',') {
            record.fields.append(std::exchange(field, QString()));
            fieldStart = i + 1;
        } else if (c == u'\r' || c == u'\n') {
            record.fields.append(std::exchange(field, QString()));
            // A blank line holds one empty field: no record.
            if (record.fields.size() > 1 || !record.fields.first().isEmpty())
                records.append(record);
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            ++line;
            record = CsvRecord{line, {}, true};
            fieldStart = i + 1;
        } else {
            field += c;
        }
        ++i;
    }
    if (inQuotes) {
        record.fields.append(field);
        record.complete = false;
        records.append(record);
    } else if (!record.fields.isEmpty() || !field.isEmpty()) {
        record.fields.append(field);
        records.append(record);
    }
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
