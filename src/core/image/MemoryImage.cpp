#include "image/MemoryImage.h"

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
    setByte(address, quint8((byte(address) & ~mask) | (value & mask)));
}

QByteArray MemoryImage::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), Size);
}

bool MemoryImage::assign(QByteArrayView bytes)
{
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
    for (int vfo : {0xE1C, 0xE2A}) {
        writeBytes(image, vfo, {0x0F, 0xA0, 0xCA});
        writeBytes(image, vfo + 6, {0x00, 0x00, 0xFE, 0x6E});
    }
    // General settings and side keys.
    writeBytes(image, 0xE90, {0x52, 0x00, 0x00, 0x47, 0x14, 0x55, 0x05, 0xCE, 0x30, 0x32, 0xE9});
    // Settings blocks the radio reports but never receives.
    writeBytes(image, 0xEB0, {0x20, 0xAE, 0xB0, 0x47, 0xFF, 0x02, 0x02, 0x4E, 0x30, 0x12, 0x5F});
    image.setByte(0xEC0, 0x5C);
    for (int address = 0xEC1; address <= 0xECF; ++address)
        image.setByte(address, 0x00);
}

} // namespace vx48
