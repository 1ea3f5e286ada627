/*
 * Reads and writes the 4096-byte memory array by address and lays down the content of a new radio.
 * setBits and the defaults all end in setByte, so its range check covers them. InitMemoryImage
 * first erases everything and then overlays its values, so it must run before other data is
 * written.
 */
#include "core/image/MemoryImage.h"

#include "core/image/ImageMap.h"
#include "core/image/RecordView.h"

#include <QtGlobal>

#include <algorithm>
#include <initializer_list>

namespace vx48 {

quint8 MemoryImage::byte(int address) const
{
    Q_ASSERT(address >= 0 && address < Size);
    return m_bytes[static_cast<std::size_t>(address)];
}

void MemoryImage::setByte(int address, quint8 value)
{
    Q_ASSERT(address >= 0 && address < Size);
    m_bytes[static_cast<std::size_t>(address)] = value;
}

void MemoryImage::setBits(int address, quint8 mask, quint8 value)
{
    // Bits of value outside mask are dropped, so a caller may pass 0xFF to set every masked bit.
    setByte(address, quint8((byte(address) & ~mask) | (value & mask)));
}

QByteArray MemoryImage::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), Size);
}

bool MemoryImage::assign(QByteArrayView bytes)
{
    // Checked before copying, because std::copy would run past the array on a longer input.
    if (bytes.size() != Size)
        return false;
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin());
    return true;
}

namespace {

void writeBytes(MemoryImage &image, int address, std::initializer_list<quint8> bytes)
{
    for (quint8 value : bytes)
        image.setByte(address++, value);
}

} // namespace

void InitMemoryImage(MemoryImage &image)
{
    image.fill(MemoryImage::Erased);
    // VFO A and VFO B: 400.02500 MHz, Wide; tones None/None, power High, step code 3.
    for (int vfo : {ImageMap::VfoAAddress, ImageMap::VfoBAddress}) {
        writeBytes(image, vfo, {0x0F, 0xA0, 0xCA});
        // These land in record bytes 6..9: 0xFE & 0x03 is 2 (High), 0x6E & 0x07 is 6 (None/None)
        // and 0x6E >> 5 is step code 3.
        writeBytes(image, vfo + BasicRecordView<MemoryImage>::ReceiveToneByte, {0x00, 0x00, 0xFE, 0x6E});
    }
    // General settings and side keys.
    writeBytes(image, ImageMap::SettingsRowAddress, {0x52, 0x00, 0x00, 0x47, 0x14, 0x55, 0x05, 0xCE, 0x30, 0x32, 0xE9});
    // Settings blocks the radio reports but never receives: two rows of 16 bytes.
    const int reported = ImageMap::ReportedSettingsAddress;
    writeBytes(image, reported, {0x20, 0xAE, 0xB0, 0x47, 0xFF, 0x02, 0x02, 0x4E, 0x30, 0x12, 0x5F});
    image.setByte(reported + MemoryImage::ColumnCount, 0x5C);
    for (int k = 1; k < MemoryImage::ColumnCount; ++k)
        image.setByte(reported + MemoryImage::ColumnCount + k, 0x00);
}

} // namespace vx48
