/*
 * Translates the codes of the power-on message to characters and back. character is the single
 * table for both directions: text shows its result, and codeOf passes it to the reverse search.
 */
#include "core/settings/MessageCharset.h"

#include "core/image/CodedCharset.h"

namespace vx48::MessageCharset {

namespace {

QChar character(int code)
{
    if (code >= 0 && code <= 9)
        return QChar(u'0' + code);
    if (code >= 10 && code <= 35)
        return QChar(u'A' + (code - 10));
    switch (code) {
    case 36:
        return u'_';
    case 37:
        return u' ';
    case 38:
        return u'-';
    default:
        return {};
    }
}

} // namespace

QString text(int code)
{
    return CodedCharset::text(character(code));
}

quint8 codeOf(QChar c)
{
    return CodedCharset::codeOf(c, EntryCount, BlankCode, character);
}

bool isTypable(QChar c)
{
    // The set has only capital letters, so "a" is accepted on the strength of "A"; codeOf itself
    // does not change case.
    return codeOf(c.toUpper()) != BlankCode;
}

} // namespace vx48::MessageCharset
