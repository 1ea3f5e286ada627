#pragma once

#include "core/image/BitField.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"

#include <QStringList>

#include <array>

namespace vx48 {

// The functions a programmable key can take. The stored code is the position in this list.
enum class KeyFunction {
    ScanAddDelete = 0,
    FmRadio = 1,
    Tdr = 2,
    Tone1750 = 3,
    FlashLight = 4,
    ChangeAB = 5,
};
inline constexpr int KeyFunctionCount = 6;

// A programmable key: its name, which is also its caption in both languages, and the bits that
// hold its function code.
struct KeyField
{
    const char *name;
    BitField bits;
};

// The programmable keys, top to bottom as the key window shows them.
inline constexpr std::array<KeyField, 4> KeyFields{{
    {"P1", {ImageMap::KeysP1P2Address, 4, 4}},
    {"P2", {ImageMap::KeysP1P2Address, 0, 4}},
    {"P3", {ImageMap::KeysP3P4Address, 4, 4}},
    {"P4", {ImageMap::KeysP3P4Address, 0, 4}},
}};
inline constexpr int ProgrammableKeyCount = int(KeyFields.size());

// The six function texts in list order, in language languageIndex (0 English, 1 Chinese).
// "TDR" and "1750Hz" are the same in both languages.
QStringList KeyFunctionTexts(int languageIndex);

// The function code of each key; index 0 is P1.
struct KeyData
{
    std::array<int, ProgrammableKeyCount> functions{};

    friend bool operator==(const KeyData &, const KeyData &) = default;
};

// The stored code of each key; a code of 6 to 15 reads as 0.
KeyData LoadKeyData(const MemoryImage &image);

// Writes each key's code into its bits; the other bits of each byte are kept. A code outside 0..5
// is stored as 0, as it would be shown.
void SaveKeyData(MemoryImage &image, const KeyData &keys);

} // namespace vx48
