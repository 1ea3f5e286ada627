/*
 * Makes foreign text fit to stand in a message: quoted limits the length and hands the rest to
 * printable, which goes through the text by code point and swaps the characters isControl picks
 * out for escapes. The result is meant for reading and not for turning back, since a backslash
 * already in the text is left as it is.
 */
#include "core/text/MessageText.h"

#include <QList>

namespace vx48::MessageText {

namespace {

// C0, DEL, C1, and the marks, embeddings, overrides and isolates of bidirectional text.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}

QString escaped(char32_t c)
{
    const bool byte = c <= 0xFF;
    // toUpper is applied to the digits alone. Applied to the whole it would turn the "\x" into
    // "\X".
    return (byte ? QStringLiteral("\\x") : QStringLiteral("\\u"))
        + QStringLiteral("%1").arg(uint(c), byte ? 2 : 4, 16, QChar(u'0')).toUpper();
}

} // namespace

QString printable(QStringView text)
{
    QString result;
    result.reserve(text.size());
    // Going by code point keeps a character outside the basic plane whole, where a walk over QChar
    // would meet its two surrogates separately.
    for (const char32_t c : text.toUcs4()) {
        if (isControl(c))
            result += escaped(c);
        else
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}

QString quoted(QStringView value)
{
    // The length is that of the raw value in UTF-16 units, taken before escaping, so the result
    // may be longer than QuotedLength: a value of 60 line feeds is not cut and comes out as 240
    // characters.
    if (value.size() <= QuotedLength)
        return printable(value);
    // Cutting comes before escaping, so an escape such as "\x1B" is never split. A value of 61
    // units shows its first 60 and the "…".
    return printable(value.left(QuotedLength)) + QStringLiteral("…");
}

} // namespace vx48::MessageText
