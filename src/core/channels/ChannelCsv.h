#pragma once

#include "channels/ChannelTable.h"
#include "image/MemoryImage.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

namespace vx48 {

// The columns of the CSV in order: the table's columns except the beat shift column, which has no
// stored field.
inline constexpr std::array ChannelCsvColumns{
    ChannelTable::ChannelColumn,   ChannelTable::RxFreqColumn,  ChannelTable::TxFreqColumn,
    ChannelTable::DecodeColumn,    ChannelTable::EncodeColumn,  ChannelTable::PowerColumn,
    ChannelTable::BandwidthColumn, ChannelTable::ScanAddColumn, ChannelTable::BclColumn,
    ChannelTable::VoxColumn,       ChannelTable::OptionColumn,  ChannelTable::NameColumn,
};

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds a
// comma, a double quote, CR or LF; otherwise as it is.
QString csvField(QStringView text);

// The channel table as CSV in UTF-8 without a byte-order mark, each line ending in "\n": the
// header row, then one row per channel, with the columns of ChannelCsvColumns.
QByteArray channelTableCsv(const ChannelTable &table);

// The CSV of the channel table as the channel window shows it after loading image in the
// language languageIndex (0 English, 1 Chinese).
QByteArray channelTableCsv(const MemoryImage &image, int languageIndex);

} // namespace vx48
