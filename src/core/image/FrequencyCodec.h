#pragma once

#include "core/image/MemoryImage.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace vx48 {

// Frequencies inside the program are integer counts of 10 Hz (400.025 MHz = 40002500).
using Frequency = qint64;

// Fine units of a stored frequency, in 10 Hz.
inline constexpr int FineUnit2k5 = 250;
inline constexpr int FineUnit6k25 = 625;

// The unit selected by a record's 3-bit step code: 625 for codes 0, 2 and 4, else 250.
int frequencyUnitForStepCode(int stepCode);

// Text form of a frequency: megahertz with exactly five decimals ("400.02500").
QString frequencyText(Frequency f);

// Characters 1..3, a ".", then characters 5..9 of text (missing characters add nothing):
// the fourth character always stands for the decimal point.
QString normaliseFrequencyText(QStringView text);

// The text without the zeros in front of its integer digits: "0145.5" is 145.5 MHz, and without
// them the point is the fourth character, where the normalised form expects it.
QString withoutLeadingZeros(QStringView text);

// F of a text: its leading decimal number x 100000, rounded to the nearest integer
// (0 when the text does not begin with a number). The text is not normalised first.
Frequency frequencyOfText(QStringView text);

// A frequency that carries its unit: held as a count of 10 Hz, made from and read in the unit
// each use needs, so that limits given in megahertz, kilohertz or tenths of a megahertz never mix.
class FrequencyValue
{
public:
    constexpr FrequencyValue() = default;
    static constexpr FrequencyValue fromTenHz(Frequency count) { return FrequencyValue(count); }
    static constexpr FrequencyValue fromKHz(qint64 kilohertz) { return FrequencyValue(kilohertz * 100); }
    static constexpr FrequencyValue fromMHz(qint64 megahertz) { return FrequencyValue(megahertz * 100000); }
    static constexpr FrequencyValue fromTenthsOfMHz(qint64 tenths) { return FrequencyValue(tenths * 10000); }

    constexpr Frequency tenHz() const { return m_tenHz; }
    constexpr qint64 hertz() const { return m_tenHz * 10; }
    constexpr double megahertz() const { return double(m_tenHz) / 100000; }
    // Whole tenths of a megahertz, the unit a radio reports its bands in (the rest is dropped).
    constexpr qint64 tenthsOfMHz() const { return m_tenHz / 10000; }

    friend constexpr auto operator<=>(FrequencyValue, FrequencyValue) = default;

private:
    constexpr explicit FrequencyValue(Frequency count)
        : m_tenHz(count)
    {
    }

    Frequency m_tenHz = 0;
};

// The limits every editor applies to a typed frequency.
struct FrequencyLimits
{
    FrequencyValue checkLow = FrequencyValue::fromMHz(100); // below it a text is out of range
    FrequencyValue checkHigh = FrequencyValue::fromMHz(550); // above it a text is out of range
    FrequencyValue low = FrequencyValue::fromMHz(100); // put in place of a too-low text
    FrequencyValue high = FrequencyValue::fromMHz(550); // put in place of a too-high text
};

struct RangeCheck
{
    QString text; // the replacement limit text when outOfRange, else the text unchanged
    bool outOfRange = false;
};

// The range rule: a text whose numeric value lies above checkHigh becomes high in text form,
// one below checkLow becomes low; a text inside the limits (both included) is returned as it is.
RangeCheck applyFrequencyLimits(QStringView text, const FrequencyLimits &limits);

// The fine unit with which a record holds a receive and a transmit frequency exactly: one on
// whose grid the receive frequency and the offset between the two both lie, 2.5 kHz when both
// units do. Nothing when no unit does.
std::optional<int> sharedFineUnit(Frequency receive, Frequency transmit);

// The transmit frequency nearest to transmit that a record can hold with receive: on a grid the
// receive frequency lies on, the nearer one when it lies on both (a tie goes to 2.5 kHz). A
// transmit frequency that already shares a unit with the receive frequency comes back unchanged.
Frequency fitTransmitToReceive(Frequency transmit, Frequency receive);

// Normalises text and rounds it to a grid by the column of the current cell of the channel
// table: column 1 to the nearer of the 2.5 kHz and 6.25 kHz grids, column 2 to the nearest
// frequency the record can hold with the row's receive frequency (taken by its value; without
// one, the 2.5 kHz grid), any other column not at all.
QString SnapFrequency(QStringView text, int column, QStringView rowReceiveText);

enum class FrequencyKind { Rx, Tx };

// Reads the receive (bytes 0..2) or transmit (bytes 3..5) frequency of record 0..129 with the
// given fine unit. Rx: no value when byte 0 is 0xFF. Tx: the offset applied to the frequency of
// receiveText (the record's receive text as shown in the channel table).
std::optional<Frequency> DecodeFrequency(
    const MemoryImage &image, int record, FrequencyKind kind, int unit, QStringView receiveText);

// Normalises text in place and writes it into the record's receive or transmit bytes with the
// given fine unit; the transmit frequency is stored as an offset from receiveText.
void EncodeFrequency(
    MemoryImage &image, int record, FrequencyKind kind, QString &text, int unit, QStringView receiveText);

// The same conversions on values. The channel table uses these: a frequency read from a file or
// a radio may lie below 100 MHz or, as a transmit frequency, reach 1000 MHz, where the fixed-width
// text form would misread it.
std::optional<Frequency> decodeReceiveFrequency(const MemoryImage &image, int record, int unit);
Frequency decodeTransmitFrequency(const MemoryImage &image, int record, int unit, Frequency receive);
void encodeReceiveFrequency(MemoryImage &image, int record, Frequency receive, int unit);
void encodeTransmitFrequency(MemoryImage &image, int record, Frequency transmit, Frequency receive, int unit);

} // namespace vx48
