#pragma once

#include <QtGlobal>

namespace vx48 {

// Fixed places of the memory image, by name. Code that reads or writes a fixed address takes it
// from here.
namespace ImageMap {

// Bit 7: nonstandard CTCSS/DCS entries may be used (1) or not (0).
inline constexpr int NonstandardEnableAddress = 0xE97;
inline constexpr quint8 NonstandardEnableMask = 0x80;

// One bit per nonstandard entry, 1 while the entry has no value: 16 CTCSS entries, then 16 DCS.
inline constexpr int CtcssNonstandardBitsAddress = 0xF50;
inline constexpr int DcsNonstandardBitsAddress = 0xF52;

} // namespace ImageMap

} // namespace vx48
