/*
 * Translates tuning points and values into the bytes of the test mode's frames and replies back
 * into values. A point yields the code for read and set frames and the address for store frames,
 * both worked out from one small table. encodeValue and decodeValue fix how a value looks as two
 * bytes, and set frames, store frames and read replies go through them. The functions keep no
 * state.
 */
#include "core/protocol/TestModeFrames.h"

#include "core/protocol/CloneFrames.h"

#include <algorithm>

namespace vx48::TestModeFrames {

namespace {

// Codes and addresses of the items that have one value per test frequency and bandwidth.
struct OptionItem
{
    int item;
    quint8 firstCode;
    quint16 firstAddress;
};
// The codes run without gaps, four per item (3..6, 7..10, 11..14), and pointOfCode relies on the
// first entry having the lowest.
constexpr OptionItem OptionItems[] = {
    {4, 3, 0xAEE6},
    {5, 7, 0xAEEE},
    {6, 11, 0xAEF2},
};
constexpr quint16 PowerAddress = 0xAEE2; // A1; A2 and A3 follow
constexpr int ValuesPerOptionItem = 4;
constexpr int NineBitTop = 511;

const OptionItem *optionItem(int item)
{
    for (const OptionItem &entry : OptionItems) {
        if (entry.item == item)
            return &entry;
    }
    return nullptr;
}

// 0 Low 25 kHz, 1 High 25 kHz, 2 Low 12.5 kHz, 3 High 12.5 kHz.
int optionIndex(const TuningPoint &point)
{
    return (point.frequency == TestFrequency::High ? 1 : 0) + (point.bandwidth == Bandwidth::Narrow ? 2 : 0);
}

int clampedValue(int item, int value)
{
    return std::clamp(value, 0, TuningPoint::maximumOf(item));
}

} // namespace

quint8 TuningPoint::code() const
{
    // A5 at High 12.5 kHz is 7 + 3 = 10; A1..A3 ignore frequency and bandwidth and give 0..2.
    if (const OptionItem *entry = optionItem(item))
        return quint8(entry->firstCode + optionIndex(*this));
    return quint8(item - FirstItem);
}

quint16 TuningPoint::address() const
{
    // Values lie storedLength() bytes apart: A4 at High 25 kHz is at AEE6 + 1 * 2 = AEE8, A5 at
    // AEEE + 1 = AEEF.
    if (const OptionItem *entry = optionItem(item))
        return quint16(entry->firstAddress + optionIndex(*this) * storedLength());
    return quint16(PowerAddress + item - FirstItem);
}

std::optional<TuningPoint> pointOfCode(int code)
{
    if (code < 0 || code >= CodeCount)
        return std::nullopt;
    if (code < OptionItems[0].firstCode)
        return TuningPoint{FirstItem + code, TestFrequency::Low, Bandwidth::Wide};
    for (const OptionItem &entry : OptionItems) {
        // Code 9 is index 6 for A4, out of range, and index 2 for A5: even means Low, 2 or more
        // means Narrow.
        const int index = code - entry.firstCode;
        if (index >= 0 && index < ValuesPerOptionItem)
            return TuningPoint{entry.item, index % 2 ? TestFrequency::High : TestFrequency::Low,
                index >= 2 ? Bandwidth::Narrow : Bandwidth::Wide};
    }
    return std::nullopt;
}

QString itemKey(int item)
{
    return QStringLiteral("A%1").arg(item);
}

std::optional<int> itemOfKey(QStringView key)
{
    if (key.size() != 2 || key[0] != u'A' || key[1] < u'1' || key[1] > QChar(u'0' + LastItem))
        return std::nullopt;
    return key[1].unicode() - u'0';
}

QByteArray encodeValue(int item, int value)
{
    value = clampedValue(item, value);
    QByteArray bytes(2, '\0');
    if (item == DeviationItem) {
        // A value of 300 gives v = 211, so d1 = 26 and d2 = 3 * 32 = 96.
        const int v = NineBitTop - value;
        bytes[0] = char(v / 8);
        bytes[1] = char((v % 8) * 32);
    } else {
        bytes[0] = char(value);
    }
    return bytes;
}

int decodeValue(int item, quint8 d1, quint8 d2)
{
    // The reverse: 26 and 96 give 511 - (208 + 3) = 300. A d1 above 63 would go below 0 and is
    // clamped to 0. Erased FF FF therefore decodes to an ordinary 0 for A4 and 255 for the others,
    // so isUnsetReadReply must be asked separately.
    if (item == DeviationItem)
        return clampedValue(item, NineBitTop - (d1 * 8 + d2 / 32));
    return d1;
}

QByteArray readFrame(const TuningPoint &point)
{
    // The length is passed explicitly because the frame holds a 0 byte, which would end a C string
    // early.
    const char bytes[] = {char(ReadCommand), char(point.code()), 0x02, 0x00};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray setFrame(const TuningPoint &point, int value)
{
    QByteArray frame;
    frame.append(char(SetCommand));
    frame.append(char(point.code()));
    frame.append(encodeValue(point.item, value));
    return frame;
}

QByteArray storeFrame(const TuningPoint &point, int value)
{
    QByteArray frame;
    frame.append(char(StoreCommand));
    frame.append(char(point.storedLength()));
    frame.append(char(point.address() >> 8));
    frame.append(char(point.address() & 0xFF));
    frame.append(encodeValue(point.item, value));
    return frame;
}

std::optional<int> valueOfReadReply(int item, QByteArrayView reply)
{
    // The length is checked first, since front() must not be called on an empty view.
    if (reply.size() != ReadReplyLength || quint8(reply.front()) != Acknowledge)
        return std::nullopt;
    return decodeValue(item, quint8(reply[1]), quint8(reply[2]));
}

bool isUnsetReadReply(QByteArrayView reply)
{
    return reply.size() == ReadReplyLength && quint8(reply[0]) == Acknowledge && quint8(reply[1]) == Erased
        && quint8(reply[2]) == Erased;
}

bool isEnterReply(QByteArrayView reply)
{
    return reply.size() == EnterReplyLength && quint8(reply.front()) == Acknowledge
        && BandLimits::fromIdentReply(reply.toByteArray()).isPlausible();
}

bool isAcknowledgement(QByteArrayView reply)
{
    return reply.size() == AckReplyLength && quint8(reply.front()) == Acknowledge;
}

} // namespace vx48::TestModeFrames
