#pragma once

#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>

namespace vx48 {

// The 16 user-defined CTCSS tones and 16 user-defined DCS codes, and the switch that lets the
// channels use them.
//
//  place                                     content
//  ImageMap::NonstandardEnableAddress bit 7  1: the entries may be used
//  ImageMap::CtcssEntriesAddress             16 CTCSS entries of 3 bytes
//  ImageMap::DcsEntriesAddress               16 DCS entries of 2 bytes
//  ImageMap::CtcssNonstandardBitsAddress     2 bytes of empty bits, 1 = empty: entry n is bit
//  ImageMap::DcsNonstandardBitsAddress       (n - 1) mod 8 of byte (n - 1) div 8
//
// CTCSS entry: the tone in tenths of a hertz as four BCD digits, byte 0 = d3 d2 and byte 1 = d1 d0
// (byte 0 = 0xFF: empty, byte 1 is 0xFF then too); byte 2 the tone's group (ctsGroup), which is
// left as it was when the entry is emptied. 123.4 Hz is stored 0x12 0x34 0x03.
//
// DCS entry: the octal code o2 o1 o0 as V = o2 x 64 + o1 x 8 + o0, big-endian (byte 0 = 0xFF:
// empty, both bytes 0xFF then). 754 is stored 0x01 0xEC.
enum class NonstandardKind { Ctcss, Dcs };

inline constexpr int NonstandardCount = ImageMap::NonstandardEntryCount;

// The table as the window shows it: each entry's value text, empty for an empty entry. CTCSS
// texts are in the "0.0" form (123.4), DCS texts in the "000" form (023). Index 0 is entry 1.
struct NonstandardData
{
    bool enabled = false;
    std::array<QString, NonstandardCount> ctcss;
    std::array<QString, NonstandardCount> dcs;

    friend bool operator==(const NonstandardData &, const NonstandardData &) = default;
};

// Reads the switch and the 32 entries. Only byte 0 of an entry tells whether it is empty; the
// empty bits are not read.
//
// A CTCSS value shows as it is stored, also outside 60.0..260.0 Hz (a radio may hold tones this
// window would not take); BCD nibbles above 9 are read as digit values 10..15
// ((b div 16) x 10 + b mod 16). A DCS entry whose byte 0 is 2..0xFE would be code 800 or more and
// shows as 777, which is what OK stores back for it.
NonstandardData LoadNonData(const MemoryImage &image);

// Stores the switch, then the 16 CTCSS entries, then the 16 DCS entries, each with its empty bit.
// A CTCSS entry whose text is still the one its bytes show keeps its three bytes as they are, so
// that opening the window and pressing OK changes no tone. Any other text goes through the same
// rule as a text typed in the window (committedText) before it is stored, so no edited text can
// store bytes outside the encoding.
void SaveNonData(MemoryImage &image, const NonstandardData &data);

// The group (0..9) the radio files a CTCSS tone under, from the tone in tenths of a hertz.
int ctsGroup(int tenthsOfHertz);

// "QT001".."QT016", "DT001".."DT016" for entry 1..16.
QString nonstandardEntryName(NonstandardKind kind, int entry);

// The longest text the value editor takes: 5 for CTCSS, 3 for DCS.
int editorMaxLength(NonstandardKind kind);

// Whether the value editor takes the character: digits and "." for CTCSS, 0..7 for DCS.
// Opening an editor by typing takes the same characters.
bool acceptsEditorCharacter(NonstandardKind kind, QChar c);

// The text a cell takes when an edit is committed. An empty text stays empty (the entry is
// emptied). Otherwise the text is read as the number it starts with, as every typed number in
// this program is (DecimalText: "1.2.3" reads 1.2, a lone "." reads 0), and then
//   CTCSS: rounded to tenths, held to 60.0..260.0 and written "0.0";
//   DCS:   taken as a whole number, held to 0..777 and written "000"; a digit 8 or 9, which the
//          editor never takes, counts as 7.
QString committedText(NonstandardKind kind, QStringView typed);

} // namespace vx48
