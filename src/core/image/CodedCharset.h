#pragma once

#include <QChar>
#include <QString>

namespace vx48::CodedCharset {

// The text of a character code: its character, or nothing for a code without one.
inline QString text(QChar character)
{
    return character.isNull() ? QString() : QString(character);
}

// The first of entryCount codes whose character (characterOf) is exactly c; blankCode when none is.
template <typename CharacterOf> quint8 codeOf(QChar c, int entryCount, quint8 blankCode, CharacterOf characterOf)
{
    for (int code = 0; code < entryCount; ++code) {
        const QChar candidate = characterOf(code);
        if (!candidate.isNull() && candidate == c)
            return quint8(code);
    }
    return blankCode;
}

} // namespace vx48::CodedCharset
