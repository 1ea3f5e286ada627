#include "core/image/FrequencyCodec.h"

#include "core/image/DecimalText.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace vx48 {

namespace {

constexpr int FrequencyDecimals = 5;
constexpr Frequency TenHzPerMegahertz = 100000;
// The coarse part of a stored frequency counts 100 kHz.
constexpr Frequency TenHzPerCoarseStep = 10000;

constexpr quint8 FineCountMask = 0x3F;
constexpr quint8 DirectionMask = 0xC0;
constexpr quint8 TransmitAbove = 0x40;
constexpr quint8 TransmitBelow = 0x80;
constexpr quint8 NoFrequency = 0xFF;

// Byte offsets inside a record.
constexpr int RxFirstByte = 0;
constexpr int TxFirstByte = 3;

// A transmit frequency equal to the receive frequency is stored as direction 11 with a
// 1.0 MHz offset field that the radio ignores.
constexpr quint8 EqualOffsetHigh = 0x00;
constexpr quint8 EqualOffsetLow = 0x0A;
constexpr quint8 EqualDirection = 0xC0;

// Coarse count (bytes 0-1) and fine count (bits 0-5 of byte 2) starting at address, as 10 Hz.
// Values outside the stored format (fine count x unit of 100 kHz or more) simply add up.
Frequency readStoredValue(const MemoryImage &image, int address, int unit)
{
    const Frequency coarse = image.byte(address) * 256 + image.byte(address + 1);
    const Frequency fine = Frequency(image.byte(address + 2) & FineCountMask) * unit;
    return coarse * TenHzPerCoarseStep + fine;
}

// Writes the coarse count of value to the two bytes at address and returns its fine count.
quint8 writeCoarseCount(MemoryImage &image, int address, Frequency value, int unit)
{
    const Frequency coarse = value / TenHzPerCoarseStep;
    image.setByte(address, quint8((coarse / 256) & 0xFF));
    image.setByte(address + 1, quint8(coarse % 256));
    return quint8(((value % TenHzPerCoarseStep) / unit) & FineCountMask);
}

Frequency frequencyOfNormalisedText(QStringView text)
{
    return frequencyOfText(normaliseFrequencyText(text));
}

// The receive frequency of a channel row. The table writes it with its decimal point, and then
// its value is exact whatever the number of integer digits (99.00625 as well as 145.00625);
// any other text is read in the fixed-width form.
Frequency receiveFrequencyOfRow(QStringView text)
{
    static const QRegularExpression written(QStringLiteral("^\\d+\\.\\d+$"));
    if (written.match(text).hasMatch())
        return frequencyOfText(text);
    return frequencyOfNormalisedText(text);
}

// value / unit rounded to the nearest integer with halves rounded up, times unit.
Frequency nearestOnGrid(Frequency value, int unit)
{
    return (2 * value + unit) / (2 * Frequency(unit)) * unit;
}

Frequency distance(Frequency a, Frequency b)
{
    return a < b ? b - a : a - b;
}

// Of the two grid values of x, the nearer one; a tie goes to the 2.5 kHz grid.
Frequency nearer(Frequency x, Frequency on2k5, Frequency on6k25)
{
    return distance(x, on6k25) < distance(x, on2k5) ? on6k25 : on2k5;
}

void encodeReceive(MemoryImage &image, int address, Frequency f, int unit)
{
    const quint8 fine = writeCoarseCount(image, address, f, unit);
    image.setBits(address + 2, FineCountMask, fine);
}

void encodeTransmit(MemoryImage &image, int address, Frequency offset, int unit)
{
    if (offset == 0) {
        image.setByte(address, EqualOffsetHigh);
        image.setByte(address + 1, EqualOffsetLow);
        image.setByte(address + 2, EqualDirection);
        return;
    }
    const quint8 direction = offset > 0 ? TransmitAbove : TransmitBelow;
    const quint8 fine = writeCoarseCount(image, address, offset > 0 ? offset : -offset, unit);
    image.setByte(address + 2, quint8(direction | fine));
}

} // namespace

int frequencyUnitForStepCode(int stepCode)
{
    switch (stepCode) {
    case 0:
    case 2:
    case 4:
        return FineUnit6k25;
    default:
        return FineUnit2k5;
    }
}

QString frequencyText(Frequency f)
{
    const Frequency magnitude = f < 0 ? -f : f;
    const QString sign = f < 0 ? QStringLiteral("-") : QString();
    const QString decimals
        = QStringLiteral("%1").arg(magnitude % TenHzPerMegahertz, FrequencyDecimals, 10, QChar(u'0'));
    return sign + QString::number(magnitude / TenHzPerMegahertz) + u'.' + decimals;
}

QString normaliseFrequencyText(QStringView text)
{
    QString result = text.left(3).toString();
    result += u'.';
    if (text.size() > 4)
        result += text.mid(4, 5);
    return result;
}

QString withoutLeadingZeros(QStringView text)
{
    qsizetype zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == u'0' && text[zeros + 1].isDigit())
        ++zeros;
    return text.mid(zeros).toString();
}

Frequency frequencyOfText(QStringView text)
{
    return DecimalText::parse(text).scaled(FrequencyDecimals);
}

RangeCheck applyFrequencyLimits(QStringView text, const FrequencyLimits &limits)
{
    const DecimalText value = DecimalText::parse(text);
    if (value.compare(limits.checkHigh.tenHz(), FrequencyDecimals) > 0)
        return {frequencyText(limits.high.tenHz()), true};
    if (value.compare(limits.checkLow.tenHz(), FrequencyDecimals) < 0)
        return {frequencyText(limits.low.tenHz()), true};
    return {text.toString(), false};
}

QString SnapFrequency(QStringView text, int column, QStringView rowReceiveText)
{
    const QString normalised = normaliseFrequencyText(text);
    if (column != 1 && column != 2)
        return normalised;

    // The normalised text has at most five decimals, so x is exact.
    const Frequency x = frequencyOfText(normalised);
    const Frequency on2k5 = nearestOnGrid(x, FineUnit2k5);
    const Frequency on6k25 = nearestOnGrid(x, FineUnit6k25);

    if (column == 1)
        return frequencyText(nearer(x, on2k5, on6k25));
    if (rowReceiveText.isEmpty())
        return frequencyText(on2k5);
    return frequencyText(fitTransmitToReceive(x, receiveFrequencyOfRow(rowReceiveText)));
}

std::optional<int> sharedFineUnit(Frequency receive, Frequency transmit)
{
    for (const int unit : {FineUnit2k5, FineUnit6k25}) {
        if (receive % unit == 0 && transmit % unit == 0)
            return unit;
    }
    return std::nullopt;
}

Frequency fitTransmitToReceive(Frequency transmit, Frequency receive)
{
    const Frequency on2k5 = nearestOnGrid(transmit, FineUnit2k5);
    const Frequency on6k25 = nearestOnGrid(transmit, FineUnit6k25);
    const bool receiveOn2k5 = receive % FineUnit2k5 == 0;
    if (receiveOn2k5 && receive % FineUnit6k25 == 0)
        return nearer(transmit, on2k5, on6k25);
    return receiveOn2k5 ? on2k5 : on6k25;
}

std::optional<Frequency> decodeReceiveFrequency(const MemoryImage &image, int record, int unit)
{
    Q_ASSERT(unit > 0);
    const int address = RecordAddress(record) + RxFirstByte;
    if (image.byte(address) == NoFrequency)
        return std::nullopt;
    return readStoredValue(image, address, unit);
}

Frequency decodeTransmitFrequency(const MemoryImage &image, int record, int unit, Frequency receive)
{
    Q_ASSERT(unit > 0);
    const int address = RecordAddress(record) + TxFirstByte;
    const Frequency offset = readStoredValue(image, address, unit);
    switch (image.byte(address + 2) & DirectionMask) {
    case TransmitAbove:
        return receive + offset;
    case TransmitBelow:
        return receive - offset;
    default:
        return receive;
    }
}

void encodeReceiveFrequency(MemoryImage &image, int record, Frequency receive, int unit)
{
    Q_ASSERT(unit > 0);
    encodeReceive(image, RecordAddress(record) + RxFirstByte, receive, unit);
}

void encodeTransmitFrequency(MemoryImage &image, int record, Frequency transmit, Frequency receive, int unit)
{
    Q_ASSERT(unit > 0);
    encodeTransmit(image, RecordAddress(record) + TxFirstByte, transmit - receive, unit);
}

std::optional<Frequency> DecodeFrequency(
    const MemoryImage &image, int record, FrequencyKind kind, int unit, QStringView receiveText)
{
    if (kind == FrequencyKind::Rx)
        return decodeReceiveFrequency(image, record, unit);
    return decodeTransmitFrequency(image, record, unit, frequencyOfNormalisedText(receiveText));
}

void EncodeFrequency(
    MemoryImage &image, int record, FrequencyKind kind, QString &text, int unit, QStringView receiveText)
{
    text = normaliseFrequencyText(text);
    const Frequency f = frequencyOfText(text);
    if (kind == FrequencyKind::Rx)
        encodeReceiveFrequency(image, record, f, unit);
    else
        encodeTransmitFrequency(image, record, f, frequencyOfNormalisedText(receiveText), unit);
}

} // namespace vx48
