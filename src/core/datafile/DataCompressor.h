#pragma once

#include <QByteArray>

namespace vx48 {

// The compressor of data files. Each pass removes every occurrence of the most frequent byte
// value and records their positions in a flag stream:
//
//   pass output:  F (3 bytes, big-endian) | flag stream (F bytes) | literal stream
//   flag stream:  E (eliminated value) | K (3 bytes, count of E) | flag bytes
//   flag byte:    0x01..0x7F  group of 7 positions, bit 6 first: 1 = E, 0 = next literal
//                 0x80..0xFE  (byte & 0x7F) + 7 literals, then one E
//                 0xFF        134 literals, no E
//
// Passes repeat while they pay off; the compressed data end with the number of passes.

// One encoding pass. Leaves data unchanged and clears continuePasses when the pass would make
// the data two bytes longer or more (unless the eliminated value occurs 1100 times or more).
// False when data are too large for the format's 24-bit counts (data unchanged).
bool EncodePass(QByteArray &data, bool &continuePasses);

// Replaces data by their compressed form. False (data unchanged) for empty data, data too large
// for the format, or more than 255 passes.
bool EncodeData(QByteArray &data);

// One expansion pass. False (data unchanged) when expanding would read past the end of the data
// or the result would exceed maxLength bytes. Flag streams the encoder never writes are expanded
// all the same: a byte left after the last occurrence, an empty group 0x00 (seven literals).
bool DecodePass(QByteArray &data, qsizetype maxLength);

// Replaces data by their expanded form. False (data unchanged) when a pass cannot be expanded
// (see DecodePass) or an expansion step would exceed maxLength bytes.
inline constexpr qsizetype DefaultMaxExpandedLength = 16 * 1024 * 1024;
bool DecodeData(QByteArray &data, qsizetype maxLength = DefaultMaxExpandedLength);

} // namespace vx48
