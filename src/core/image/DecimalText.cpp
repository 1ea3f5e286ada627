/*
 * Parses the leading decimal number of a text into a capped whole part and a string of fraction
 * digits. Scaling and comparison work on those digits with integer arithmetic, so no binary
 * rounding enters. Parsing stops quietly at the first character that does not fit.
 */
#include "core/image/DecimalText.h"

namespace vx48 {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qint64 appendDigit(qint64 value, QChar digit)
{
    // Tested before multiplying, so the product cannot overflow; a value at the cap stays there.
    if (value >= DecimalText::MaxMagnitude / 10)
        return DecimalText::MaxMagnitude;
    return value * 10 + (digit.unicode() - u'0');
}

} // namespace

DecimalText DecimalText::parse(QStringView text)
{
    DecimalText result;
    qsizetype i = 0;
    bool digitSeen = false;
    while (i < text.size() && isDigit(text[i])) {
        result.m_integer = appendDigit(result.m_integer, text[i]);
        digitSeen = true;
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            result.m_fraction.append(text[i]);
            digitSeen = true;
            ++i;
        }
    }
    // "5." and ".5" count as numbers, a lone point does not.
    result.m_isNumber = digitSeen;
    if (!digitSeen)
        result.m_fraction.clear();
    return result;
}

qint64 DecimalText::scaled(int decimals) const
{
    qint64 value = m_integer;
    for (int d = 0; d < decimals; ++d)
        value = appendDigit(value, d < m_fraction.size() ? m_fraction[d] : QChar(u'0'));
    // Only the first dropped digit decides: 1.45 scaled to 0 decimals gives 1.
    if (decimals < m_fraction.size() && m_fraction[decimals] >= u'5' && value < MaxMagnitude)
        ++value;
    return value;
}

int DecimalText::compare(qint64 number) const
{
    if (m_integer != number)
        return m_integer < number ? -1 : 1;
    for (QChar digit : m_fraction) {
        if (digit != u'0')
            return 1;
    }
    return 0;
}

int DecimalText::compare(qint64 number, int decimals) const
{
    qint64 scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    if (m_integer != number / scale)
        return m_integer < number / scale ? -1 : 1;
    // Padding matches the remainder's weight: at five decimals, "5" becomes 50000.
    const QString digits = m_fraction.left(decimals).leftJustified(decimals, u'0');
    const qint64 fraction = digits.isEmpty() ? 0 : digits.toLongLong();
    if (fraction != number % scale)
        return fraction < number % scale ? -1 : 1;
    // Further digits break a tie: 550.000001 exceeds 55000000 at five decimals.
    for (QChar digit : m_fraction.mid(decimals)) {
        if (digit != u'0')
            return 1;
    }
    return 0;
}

} // namespace vx48
