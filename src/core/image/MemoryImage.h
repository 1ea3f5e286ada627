#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace vx48 {

// The radio's programmable memory: 4096 bytes, also seen as 256 rows of 16.
// 0xFF is the erased value of the radio's memory.
class MemoryImage
{
public:
    static constexpr int Size = 4096;
    static constexpr int RowCount = 256;
    static constexpr int ColumnCount = 16;
    static constexpr quint8 Erased = 0xFF;

    MemoryImage() { fill(Erased); }

    quint8 byte(int address) const;
    void setByte(int address, quint8 value);
    quint8 byte(int row, int column) const { return byte(row * ColumnCount + column); }
    void setByte(int row, int column, quint8 value) { setByte(row * ColumnCount + column, value); }

    // Read-modify-write of the bits selected by mask; the other bits keep their value.
    void setBits(int address, quint8 mask, quint8 value);

    void fill(quint8 value) { m_bytes.fill(value); }

    // The whole image in address order.
    QByteArray toByteArray() const;
    // Replaces the whole image; refuses (returns false, image unchanged) unless exactly Size bytes.
    bool assign(QByteArrayView bytes);

    const quint8 *data() const { return m_bytes.data(); }

    friend bool operator==(const MemoryImage &, const MemoryImage &) = default;

private:
    std::array<quint8, Size> m_bytes;
};

// Number of 14-byte records (128 channels, then VFO A and VFO B).
inline constexpr int RecordCount = 130;
inline constexpr int RecordSize = 14;

// First address of record i (0..129).
constexpr int RecordAddress(int record)
{
    return (record / 18) * 512 + (record % 18) * RecordSize;
}

// Sets every byte to 0xFF and writes the defaults of a new radio.
void InitMemoryImage(MemoryImage &image);

} // namespace vx48
