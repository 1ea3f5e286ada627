#pragma once

#include "channels/ChannelTable.h"
#include "image/MemoryImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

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
    QStringList fields;
    bool complete = true;
};

// The records of a CSV text as RFC 4180 writes them, read leniently: lines end in CRLF, LF or a
// lone CR; a quoted field may hold separators, doubled quotes and line breaks. Blank lines hold
// no record.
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
