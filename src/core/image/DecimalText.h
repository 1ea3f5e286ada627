#pragma once

#include <QString>
#include <QStringView>

namespace vx48 {

// The numeric value of a text: its longest leading decimal number (digits with at most one
// point, no sign, no blanks). A text that does not begin with a number has the value 0.
// The value is kept exactly as digits, so comparisons and scaling never suffer rounding.
class DecimalText
{
public:
    static DecimalText parse(QStringView text);

    bool isNumber() const { return m_isNumber; }

    // value x 10^decimals rounded to the nearest integer, halves away from zero.
    // Values too large for 64 bits saturate at MaxMagnitude.
    qint64 scaled(int decimals) const;
    qint64 rounded() const { return scaled(0); }
    // The whole part, without rounding (saturated at MaxMagnitude).
    qint64 integerPart() const { return m_integer; }

    // -1, 0 or 1 as the value is below, equal to or above number.
    int compare(qint64 number) const;
    // The same against number x 10^-decimals (number not negative), exactly.
    int compare(qint64 number, int decimals) const;

    static constexpr qint64 MaxMagnitude = 1'000'000'000'000'000LL;

private:
    bool m_isNumber = false;
    qint64 m_integer = 0; // saturated at MaxMagnitude
    QString m_fraction; // digits after the point, as written
};

} // namespace vx48
