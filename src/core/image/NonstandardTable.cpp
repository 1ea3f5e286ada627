/*
 * Converts the user-defined tone entries between their packed bytes and the texts shown in a
 * window. Loading turns BCD tones and binary DCS codes into text; saving parses a text, holds it
 * to its range and stores it with its empty bit. committedText and the save functions share the
 * same commit helpers, so the text shown after an edit and the stored value agree. Entry numbers
 * start at 1, while array indexes and bit positions start at 0.
 */
#include "core/image/NonstandardTable.h"

#include "core/image/DecimalText.h"

#include <algorithm>

namespace vx48 {

namespace {

using ImageMap::CtcssEntriesAddress;
using ImageMap::CtcssEntrySize;
using ImageMap::CtcssNonstandardBitsAddress;
using ImageMap::DcsEntriesAddress;
using ImageMap::DcsEntrySize;
using ImageMap::DcsNonstandardBitsAddress;

constexpr int LowestCtcssTenths = 600;
constexpr int HighestCtcssTenths = 2600;
constexpr int HighestDcsCode = 777;
constexpr int CtcssMaxLength = 5;
constexpr int DcsMaxLength = 3;

// The lowest tone of groups 1..9, in tenths of a hertz.
constexpr std::array<int, 9> CtsGroupStarts = {797, 948, 1109, 1318, 1567, 1713, 1862, 2035, 2291};

// Values stored by the save functions cannot collide with this marker: the first byte is at most
// 0x26 for a tone of 2600 tenths and at most 1 for code 777.
constexpr quint8 Empty = MemoryImage::Erased;

int ctcssAddress(int entry)
{
    return CtcssEntriesAddress + CtcssEntrySize * (entry - 1);
}

int dcsAddress(int entry)
{
    return DcsEntriesAddress + DcsEntrySize * (entry - 1);
}

// Sets (empty) or clears the entry's empty bit; the other bits of the byte are kept.
void setEmptyBit(MemoryImage &image, int bitsAddress, int entry, bool empty)
{
    // Entry 10 gives bit 1 of the second byte: 9 % 8 = 1 and 9 / 8 = 1.
    const quint8 mask = quint8(1u << ((entry - 1) % 8));
    image.setBits(bitsAddress + (entry - 1) / 8, mask, empty ? mask : 0);
}

// The value of a byte read as two decimal digits; nibbles above 9 count as 10..15.
int bcdValue(quint8 b)
{
    return (b / 16) * 10 + b % 16;
}

quint8 bcdByte(int twoDigits)
{
    // Expects 0..99, as each decimal digit gets one nibble; 34 becomes 3 * 16 + 4 = 0x34.
    return quint8((twoDigits / 10) * 16 + twoDigits % 10);
}

QString ctcssText(int tenths)
{
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString dcsText(int code)
{
    return QStringLiteral("%1").arg(code, 3, 10, QChar(u'0'));
}

// The tone a typed text stands for, in tenths of a hertz: rounded to tenths and held to the range.
int committedCtcssTenths(QStringView typed)
{
    const qint64 tenths = DecimalText::parse(typed).scaled(1);
    return int(std::clamp<qint64>(tenths, LowestCtcssTenths, HighestCtcssTenths));
}

// The code a typed text stands for, written as three octal digits in a decimal number (754).
int committedDcsCode(QStringView typed)
{
    // The minimum is taken in 64 bits, before the cast, so a very large number is not cut down to
    // a wrong int.
    const int number = int(std::min<qint64>(DecimalText::parse(typed).integerPart(), HighestDcsCode));
    int code = 0;
    // Caps each decimal digit at 7 on its own: 698 becomes 677.
    for (int scale = 100; scale > 0; scale /= 10)
        code += std::min((number / scale) % 10, 7) * scale;
    return code;
}

QString committedCtcssText(QStringView typed)
{
    return ctcssText(committedCtcssTenths(typed));
}

QString committedDcsText(QStringView typed)
{
    return dcsText(committedDcsCode(typed));
}

QString loadCtcssEntry(const MemoryImage &image, int entry)
{
    const int address = ctcssAddress(entry);
    if (image.byte(address) == Empty)
        return {};
    return ctcssText(bcdValue(image.byte(address)) * 100 + bcdValue(image.byte(address + 1)));
}

QString loadDcsEntry(const MemoryImage &image, int entry)
{
    const int address = dcsAddress(entry);
    const quint8 high = image.byte(address);
    if (high == Empty)
        return {};
    const quint8 low = image.byte(address + 1);
    // The hundreds digit straddles both bytes: for 0x01 0xEC, 1 * 4 + 236 / 64 gives 7, (236 / 8)
    // % 8 gives 5 and 236 % 8 gives 4, so 754.
    const int hundreds = high * 4 + low / 64;
    const int code = hundreds * 100 + ((low / 8) % 8) * 10 + low % 8;
    return dcsText(std::min(code, HighestDcsCode));
}

void saveCtcssEntry(MemoryImage &image, int entry, const QString &text)
{
    const int address = ctcssAddress(entry);
    const bool empty = text.isEmpty();
    // Written before the unchanged-text return below, so the bit agrees with the text even when
    // the entry's three bytes are left alone.
    setEmptyBit(image, CtcssNonstandardBitsAddress, entry, empty);
    if (empty) {
        image.setByte(address, Empty);
        image.setByte(address + 1, Empty);
        return;
    }
    // A value that was not edited stays exactly as stored, also one the window would not take.
    if (text == loadCtcssEntry(image, entry))
        return;
    const int tenths = committedCtcssTenths(text);
    // For 123.4 the tenths are 1234: group 3, then 0x12 and 0x34.
    image.setByte(address + 2, quint8(ctsGroup(tenths)));
    image.setByte(address, bcdByte(tenths / 100));
    image.setByte(address + 1, bcdByte(tenths % 100));
}

void saveDcsEntry(MemoryImage &image, int entry, const QString &text)
{
    const int address = dcsAddress(entry);
    const bool empty = text.isEmpty();
    setEmptyBit(image, DcsNonstandardBitsAddress, entry, empty);
    if (empty) {
        image.setByte(address, Empty);
        image.setByte(address + 1, Empty);
        return;
    }
    const int code = committedDcsCode(text);
    const int hundreds = code / 100;
    image.setByte(address, quint8(hundreds / 4));
    image.setByte(address + 1, quint8((hundreds % 4) * 64 + ((code % 100) / 10) * 8 + code % 10));
}

} // namespace

NonstandardData LoadNonData(const MemoryImage &image)
{
    NonstandardData data;
    data.enabled = image.byte(ImageMap::NonstandardEnableAddress) & ImageMap::NonstandardEnableMask;
    for (int entry = 1; entry <= NonstandardCount; ++entry)
        data.ctcss[std::size_t(entry - 1)] = loadCtcssEntry(image, entry);
    for (int entry = 1; entry <= NonstandardCount; ++entry)
        data.dcs[std::size_t(entry - 1)] = loadDcsEntry(image, entry);
    return data;
}

void SaveNonData(MemoryImage &image, const NonstandardData &data)
{
    // Masked write: the other bits of the byte that holds the switch keep their values.
    image.setBits(ImageMap::NonstandardEnableAddress, ImageMap::NonstandardEnableMask,
        data.enabled ? ImageMap::NonstandardEnableMask : 0);
    for (int entry = 1; entry <= NonstandardCount; ++entry)
        saveCtcssEntry(image, entry, data.ctcss[std::size_t(entry - 1)]);
    for (int entry = 1; entry <= NonstandardCount; ++entry)
        saveDcsEntry(image, entry, data.dcs[std::size_t(entry - 1)]);
}

int ctsGroup(int tenthsOfHertz)
{
    // Counts the group starts that are not above the tone: 796 gives 0, 797 gives 1, and 2291 or
    // more gives 9.
    return int(std::upper_bound(CtsGroupStarts.begin(), CtsGroupStarts.end(), tenthsOfHertz) - CtsGroupStarts.begin());
}

QString nonstandardEntryName(NonstandardKind kind, int entry)
{
    const QLatin1StringView prefix = kind == NonstandardKind::Ctcss ? QLatin1StringView("QT") : QLatin1StringView("DT");
    return prefix + QStringLiteral("%1").arg(entry, 3, 10, QChar(u'0'));
}

int editorMaxLength(NonstandardKind kind)
{
    return kind == NonstandardKind::Ctcss ? CtcssMaxLength : DcsMaxLength;
}

bool acceptsEditorCharacter(NonstandardKind kind, QChar c)
{
    if (kind == NonstandardKind::Ctcss)
        return (c >= u'0' && c <= u'9') || c == u'.';
    // DCS codes are octal, so 8 and 9 are refused while typing.
    return c >= u'0' && c <= u'7';
}

QString committedText(NonstandardKind kind, QStringView typed)
{
    // Must come before parsing, since the range clamp would turn an emptied CTCSS entry into a
    // tone of at least 60.0.
    if (typed.isEmpty())
        return {};
    return kind == NonstandardKind::Ctcss ? committedCtcssText(typed) : committedDcsText(typed);
}

} // namespace vx48
