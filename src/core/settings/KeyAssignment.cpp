/*
 * Loads and saves the function codes of the programmable keys and supplies the texts of the
 * functions. Both directions walk KeyFields, so the place of each key's bits is set in that table
 * alone. A code outside 0..5 becomes 0 either way, so loading and then saving an image replaces
 * such a code in it.
 */
#include "core/settings/KeyAssignment.h"

#include "core/text/TextId.h"
#include "core/text/TextTable.h"

namespace vx48 {

namespace {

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
    // The order must follow KeyFunction, because a stored code is a position in this list.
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
    for (std::size_t key = 0; key < KeyFields.size(); ++key) {
        const int code = KeyFields[key].bits.read(image);
        keys.functions[key] = isFunctionCode(code) ? code : 0;
    }
    return keys;
}

void SaveKeyData(MemoryImage &image, const KeyData &keys)
{
    for (std::size_t key = 0; key < KeyFields.size(); ++key) {
        const int code = keys.functions[key];
        KeyFields[key].bits.write(image, isFunctionCode(code) ? code : 0);
    }
}

} // namespace vx48
