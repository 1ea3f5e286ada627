#pragma once

#include "core/image/BandByte.h"
#include "core/image/MemoryImage.h"

#include <QtGlobal>

namespace vx48 {

// Fixed places of the memory image, by name. Code that reads or writes a fixed address takes it
// from here (the band byte and the model bit are in BandByte.h).
namespace ImageMap {

// The two frequency-mode records follow the 128 channel records.
inline constexpr int VfoARecord = 128;
inline constexpr int VfoBRecord = 129;
inline constexpr int VfoAAddress = RecordAddress(VfoARecord); // 0xE1C
inline constexpr int VfoBAddress = RecordAddress(VfoBRecord); // 0xE2A
static_assert(VfoAAddress == 0xE1C && VfoBAddress == 0xE2A);

// The general settings row 0xE90..0xE9F and the power-on message and password after it.
inline constexpr int SettingsRowAddress = 0xE90;
inline constexpr int KeysP1P2Address = SettingsRowAddress; // P1 bits 4-7, P2 bits 0-3
// Bits 0-1: display mode. A write to the radio sends the byte as 00 while no channel is programmed.
inline constexpr int DisplayModeAddress = 0xE91;
// Two 0-based channel indexes; a write to the radio points one that names an empty channel to the
// first programmed channel.
inline constexpr int ChannelIndexAddresses[] = {0xE92, 0xE93};
inline constexpr int KeysP3P4Address = 0xE94; // P3 bits 4-7, P4 bits 0-3
inline constexpr int SquelchAddress = 0xE95; // VFO-A bits 0-3, VFO-B bits 4-7
inline constexpr int ClearedSettingsAddress = 0xE96; // set to 0 whenever the settings are stored
inline constexpr int NonstandardEnableAddress = 0xE97; // bit 7: nonstandard tones may be used
inline constexpr quint8 NonstandardEnableMask = 0x80;
inline constexpr int TimersAddress = 0xE98; // automatic power-off bits 0-3, time-out timer bits 4-7
inline constexpr int VoxAddress = 0xE99; // gain bits 0-3, delay bits 4-7
inline constexpr int ModesAddress = 0xE9A; // scan mode, VOX inhibit, voice, power-on display
inline constexpr int SwitchesAddress = 0xE9B; // battery save, beep, channel display, password off
inline constexpr int MessageAddress = 0xE9D; // 5 characters
inline constexpr int MessageLength = 5;
inline constexpr int PasswordAddress = 0xEA2; // 4 digits
inline constexpr int PasswordLength = 4;

// Bytes the radio reports in a read but never receives in a write.
inline constexpr int ReportedSettingsAddress = 0xEB0; // 32 bytes
// A copy of the row from the squelch byte to the switches byte, taken while the settings are
// stored; nothing reads it back.
inline constexpr int SettingsCopyAddress = 0xEB5;
inline constexpr int SettingsCopyLength = SwitchesAddress - SquelchAddress + 1;

// The nonstandard tone table: 16 CTCSS entries, 16 DCS entries and their "not set" bits, the last
// part of the image a clone transfer carries. Everything below it is carried as well.
inline constexpr int CtcssEntriesAddress = 0xF00; // 16 entries of 3 bytes
inline constexpr int NonstandardTableLength = 0x60;
inline constexpr int CtcssEntrySize = 3;
inline constexpr int CtcssGroupOffset = 2; // byte 2 of a CTCSS entry: the tone's group
inline constexpr int DcsEntriesAddress = 0xF30; // 16 entries of 2 bytes
inline constexpr int DcsEntrySize = 2;
inline constexpr int NonstandardEntryCount = 16;
// One bit per nonstandard entry, 1 while the entry has no value: 16 CTCSS entries, then 16 DCS.
inline constexpr int CtcssNonstandardBitsAddress = 0xF50;
inline constexpr int DcsNonstandardBitsAddress = 0xF52;

} // namespace ImageMap

} // namespace vx48
