#pragma once

#include "core/image/MemoryImage.h"

namespace vx48 {

// The chosen model and band live in the image: the band byte holds the band code OR 0xF0,
// bit 0 of the model byte is 0 for the VHF model (codes 0..3) and 1 for the UHF model.
inline constexpr int BandByteAddress = 0x3D2;
inline constexpr int ModelByteAddress = 0x3D6;
inline constexpr int HighestVhfBandCode = 3;
inline constexpr int HighestBandCode = 12;

inline void writeBandCode(MemoryImage &image, int bandCode)
{
    image.setByte(BandByteAddress, quint8(bandCode | 0xF0));
    image.setBits(ModelByteAddress, 0x01, bandCode <= HighestVhfBandCode ? 0x00 : 0x01);
}

} // namespace vx48
