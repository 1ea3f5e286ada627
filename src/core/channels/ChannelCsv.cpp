#include "channels/ChannelCsv.h"

#include "channels/ChannelTable.h"

#include <QStringList>

#include <algorithm>

namespace vx48 {

namespace {

bool needsQuotes(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
    });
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
