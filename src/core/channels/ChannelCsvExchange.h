#pragma once

#include "core/channels/ChannelImport.h"
#include "core/image/FrequencyCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace vx48 {

class MemoryImage;

// Channel lists in the generic CSV form that many radio programmers read and write: one row per
// channel with its location, name, receive frequency, duplex and offset, a tone mode with the
// tone columns it uses, mode (FM wide, NFM narrow), tuning step, scan skip, power and comment.
//
// How the radio's channels map to that form (the README tells users the same):
// - Transmit: "+" / "-" with the offset in MHz, or empty with offset 0 for simplex; "split"
//   (Offset = transmit frequency) is read too. "off" (no transmit) is refused: a channel of this
//   radio always transmits.
// - Frequencies are taken only when a channel holds them exactly, as typing them would leave
//   them: within the frequency limits, the receive frequency on the 2.5 or 6.25 kHz grid and the
//   transmit frequency on a grid the receive frequency lies on.
// - Tones: "Tone" sends rToneFreq, "TSQL" uses cToneFreq both ways, "DTCS" DtcsCode both ways,
//   "Cross" names each direction in CrossMode, transmit side first; DtcsPolarity gives the
//   polarities, transmit first, R for the inverted codes. A tone must be one of the radio's
//   standard tones or the value of a nonstandard entry that may be used. A tone decoded without
//   one sent ("->Tone", "->DTCS") is refused: the radio sends a tone whenever it decodes one.
// - Power by watts: 3.5 W and more High, 1.5 W up to 3.5 W Mid, less Low, none given High;
//   written as 5.0W, 2.0W and 1.0W.
// - Skip "S" takes a channel out of the scan; the name keeps the characters a channel name can
//   hold, upper-cased, and its blanks (at most one in front). A name longer than five positions
//   loses its blanks first ("GMRS 1" is GMRS1), then what lies past the fifth position, except
//   that a number of up to three digits at its end is kept whole ("GMRS 15" is GMR15).
// - Modes other than FM and NFM, reverse tone squelch (DTCS-R, TSQL-R) and "off" are refused
//   with what the radio lacks: it is FM only and always transmits.
// - Written: TStep as the coarsest of 25, 12.5, 6.25, 5 and 2.5 kHz that both frequencies lie on,
//   tone columns a mode does not use as 88.5, 023, NN and Tone->Tone, the comment and the D-STAR
//   columns empty. Read: TStep and the comment are ignored, as are unknown columns; missing
//   columns take their defaults.
namespace ChannelCsvExchange {

// The largest channel list file read: far more than 128 rows ever need.
inline constexpr qsizetype MaxFileSize = 4 * 1024 * 1024;

// The header row, in the order written.
QStringList header();

// The header row and one row per programmed channel of the table, in channel order, in UTF-8
// with CRLF line ends; the values of nonstandard tones come from image.
QByteArray exportCsv(const ChannelTable &table, const MemoryImage &image);
// The same for the channels of image.
QByteArray exportCsv(const MemoryImage &image);

using Note = ChannelImport::Note;
using Import = ChannelImport::Result;

// Reads a channel list for table: each row names its channel by Location (1..128) and replaces
// it; the others stay as they are. Refused rows change nothing. The nonstandard tones of image
// may be used as a channel's tones would be, and its band is the one channels are checked
// against. A row may stop before the last column (the columns it lacks take their defaults) or
// run past it with empty fields; a value past the last column refuses the row.
Import importCsv(
    QByteArrayView csv, const ChannelTable &table, const MemoryImage &image, const FrequencyLimits &limits);

} // namespace ChannelCsvExchange

} // namespace vx48
