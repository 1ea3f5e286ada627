#pragma once

#include "core/image/MemoryImage.h"

namespace vx48 {

// Some neighbouring bits of one byte of the image: width bits from bit shift up. Writing changes
// only these bits.
struct BitField
{
    int address = 0;
    int shift = 0;
    int width = 8;

    constexpr quint8 mask() const { return quint8(((1 << width) - 1) << shift); }
    int read(const MemoryImage &image) const { return (image.byte(address) & mask()) >> shift; }
    void write(MemoryImage &image, int value) const { image.setBits(address, mask(), quint8(value << shift)); }
};

} // namespace vx48
