#pragma once

#include "image/MemoryImage.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vx48 {

class ChannelTable;

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds a
// comma, a double quote, CR or LF; otherwise as it is.
QString csvField(QStringView text);

// The channel table as CSV in UTF-8 without a byte-order mark, each line ending in "\n": the
// header row, then one row per channel, with the table's columns except the beat shift column,
// which has no stored field.
QByteArray channelTableCsv(const ChannelTable &table);

// The CSV of the channel table as the channel window shows it after loading image in the
// language languageIndex (0 English, 1 Chinese).
QByteArray channelTableCsv(const MemoryImage &image, int languageIndex);

} // namespace vx48
