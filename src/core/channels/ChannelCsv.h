#pragma once

#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <limits>
#include <optional>

namespace vx48 {

// The columns of the CSV in order: the table's columns except the beat shift column, which has no
// stored field.
inline constexpr std::array ChannelCsvColumns{
    ChannelTable::ChannelColumn,
    ChannelTable::RxFreqColumn,
    ChannelTable::TxFreqColumn,
    ChannelTable::DecodeColumn,
    ChannelTable::EncodeColumn,
    ChannelTable::PowerColumn,
    ChannelTable::BandwidthColumn,
    ChannelTable::ScanAddColumn,
    ChannelTable::BclColumn,
    ChannelTable::VoxColumn,
    ChannelTable::OptionColumn,
    ChannelTable::NameColumn,
};

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds a
// comma, a double quote, CR or LF; otherwise as it is.
QString csvField(QStringView text);

// One record of a CSV text: its fields, unquoted, and the line it starts on (the first line is 1).
// A record whose quoted field is still open at the end of the text is not complete.
struct CsvRecord
{
    int line = 0;
    QStringList fields; // the fields kept (see CsvRecordReader)
    bool complete = true;
    qsizetype fieldCount = 0; // every field of the record, kept or not
    // The first field at or past the reader's limit that is not blank: its place (from 0; -1
    // for none) and its first characters.
    qsizetype firstValueBeyond = -1;
    QString valueBeyond;
};

// The records of a CSV text as RFC 4180 writes them, read leniently: lines end in CRLF, LF or a
// lone CR; a quoted field may hold separators, doubled quotes and line breaks. Blank lines hold
// no record. Read one at a time, so that a large file never needs more than one record's room.
class CsvRecordReader
{
public:
    explicit CsvRecordReader(QStringView text)
        : m_text(text)
    {
    }

    // The next record, or nothing at the end of the text. Of its fields the first keptFields are
    // kept; of the fields from beyond on only the first one that is not blank is noted.
    std::optional<CsvRecord> next(qsizetype keptFields = MaxFields, qsizetype beyond = MaxFields);

    static constexpr qsizetype MaxFields = std::numeric_limits<qsizetype>::max();
    // The most characters of a value beyond that are noted.
    static constexpr qsizetype NotedLength = 64;

private:
    QStringView m_text;
    qsizetype m_position = 0;
    int m_line = 1;
};

// Every record of a CSV text, every field kept.
QList<CsvRecord> readCsvRecords(QStringView text);

// The text of CSV bytes in UTF-8, without a byte-order mark in front.
QString csvText(QByteArrayView bytes);

// The channel table as CSV in UTF-8 without a byte-order mark, each line ending in "\n": the
// header row, then one row per channel, with the columns of ChannelCsvColumns.
QByteArray channelTableCsv(const ChannelTable &table);

// The CSV of the channel table as the channel window shows it after loading image in the
// language languageIndex (0 English, 1 Chinese).
QByteArray channelTableCsv(const MemoryImage &image, int languageIndex);

} // namespace vx48
