#include "settings/KeyAssignment.h"

#include "app/TextId.h"
#include "app/TextTable.h"
#include "image/ImageMap.h"

namespace vx48 {

namespace {

constexpr quint8 HighNibble = 0xF0;
constexpr quint8 LowNibble = 0x0F;

// Where a key's code lives.
struct KeyPlace
{
    int address;
    quint8 mask;
};

constexpr std::array<KeyPlace, ProgrammableKeyCount> KeyPlaces = {{
    {ImageMap::KeysP1P2Address, HighNibble},
    {ImageMap::KeysP1P2Address, LowNibble},
    {ImageMap::KeysP3P4Address, HighNibble},
    {ImageMap::KeysP3P4Address, LowNibble},
}};

// The radio takes the keys in this order: P2, P1, P4, P3.
constexpr std::array<int, ProgrammableKeyCount> StoreOrder = {1, 0, 3, 2};

int shiftOf(quint8 mask)
{
    return mask == HighNibble ? 4 : 0;
}

bool isFunctionCode(int code)
{
    return code >= 0 && code < KeyFunctionCount;
}

} // namespace

QStringList KeyFunctionTexts(int languageIndex)
{
    const TextTable &texts = TextTable::builtIn();
    const QString scanAddDelete
        = languageIndex == 0 ? QStringLiteral("Scan Add Delete") : QStringLiteral("扫描添加删除");
    return {
        scanAddDelete,
        texts.text(TextId::FmRadio, languageIndex),
        QStringLiteral("TDR"),
        QStringLiteral("1750Hz"),
        texts.text(TextId::FlashLight, languageIndex),
        texts.text(TextId::ChangeABFrequency, languageIndex),
    };
}

KeyData LoadKeyData(const MemoryImage &image)
{
    KeyData keys;
    for (int key = 0; key < ProgrammableKeyCount; ++key) {
        const KeyPlace place = KeyPlaces[std::size_t(key)];
        const int code = (image.byte(place.address) & place.mask) >> shiftOf(place.mask);
        keys.functions[std::size_t(key)] = isFunctionCode(code) ? code : 0;
    }
    return keys;
}

void SaveKeyData(MemoryImage &image, const KeyData &keys)
{
    for (int key : StoreOrder) {
        const KeyPlace place = KeyPlaces[std::size_t(key)];
        const int code = keys.functions[std::size_t(key)];
        image.setBits(place.address, place.mask, quint8((isFunctionCode(code) ? code : 0) << shiftOf(place.mask)));
    }
}

} // namespace vx48
