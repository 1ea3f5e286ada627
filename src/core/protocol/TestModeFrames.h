#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vx48 {

// The frames of the radio's test mode, in which the factory tuning values are read, set live
// and stored. One definition for the test-mode session and the virtual radio.
//
//   enter         the 6 bytes of TestModeIdent                   reply: 18 bytes, 06 first
//   read value    54 code 02 00  ("T")                            reply: 06 b1 b2
//   set value     41 code d1 d2  ("A")                            reply: 06
//   leave live    64 6F 6E 65    ("done")                         reply: 06
//   store value   57 len AE addrLo d1 d2  ("W"; always 6 bytes)   reply: 06
//   end           44 4F 4E 45    ("DONE")                         no reply
//
// 06 acknowledges a frame; a radio that refuses one answers 15 (NAK). The enter reply is a clone
// identification's reply: 06, nine bytes of no meaning, the band limits. The read reply carries
// the value as b1 b2; FF FF there is erased memory: the value was never stored.
//
// Tuning items, their codes and the radio addresses of their stored values:
//
//   item  what              range   Low 25 kHz   High 25 kHz   Low 12.5 kHz  High 12.5 kHz  stored
//   A1    RF high power     0..255  0 AEE2       (the same for every test frequency and bandwidth) 1 byte
//   A2    RF mid power      0..255  1 AEE3                                                     1 byte
//   A3    RF low power      0..255  2 AEE4                                                     1 byte
//   A4    max deviation     0..511  3 AEE6       4 AEE8        5 AEEA        6 AEEC            2 bytes
//   A5    QT deviation      0..255  7 AEEE       8 AEEF        9 AEF0        10 AEF1           1 byte
//   A6    DQT deviation     0..255  11 AEF2      12 AEF3       13 AEF4       14 AEF5           1 byte
//
// A value travels as two bytes d1 d2: a one-byte item as d1 = value, d2 = 00; A4 as the 9 bits
// v = 511 - value with d1 = v div 8 and the three low bits of v in the top bits of d2.
namespace TestModeFrames {

enum class TestFrequency { Low, High };
enum class Bandwidth { Wide, Narrow }; // 25 kHz, 12.5 kHz

inline constexpr int FirstItem = 1;
inline constexpr int LastItem = 6;
inline constexpr int DeviationItem = 4; // A4, the one with 9-bit values
inline constexpr int CodeCount = 15;

inline constexpr quint8 ReadCommand = 0x54; // "T"
inline constexpr quint8 SetCommand = 0x41; // "A"
inline constexpr quint8 StoreCommand = 0x57; // "W"
inline constexpr quint8 StoreAddressHigh = 0xAE;
inline constexpr QByteArrayView LeaveFrame = "done";
inline constexpr QByteArrayView EndFrame = "DONE";
inline constexpr int CommandFrameLength = 4; // read value, set value
inline constexpr int StoreFrameLength = 6;

inline constexpr int EnterReplyLength = 18;
inline constexpr int ReadReplyLength = 3;
inline constexpr int AckReplyLength = 1;
inline constexpr quint8 Acknowledge = 0x06; // the first byte of every reply
inline constexpr quint8 NegativeAcknowledge = 0x15; // NAK
inline constexpr quint8 Erased = 0xFF;

// The tuning value of an item at a test frequency and bandwidth.
struct TuningPoint
{
    int item = FirstItem; // 1..6 stands for A1..A6
    TestFrequency frequency = TestFrequency::Low;
    Bandwidth bandwidth = Bandwidth::Wide;

    quint8 code() const;
    quint16 address() const;
    int storedLength() const { return item == DeviationItem ? 2 : 1; }
    int maximum() const { return maximumOf(item); }

    static int maximumOf(int item) { return item == DeviationItem ? 511 : 255; }
    // A1..A3 have one value for every test frequency and bandwidth.
    static bool usesOptions(int item) { return item >= DeviationItem; }
};

// The point a code stands for (with Low and Wide for A1..A3); nullopt for a code 15..255.
std::optional<TuningPoint> pointOfCode(int code);

// "A1".."A6" and back; nullopt for any other text.
QString itemKey(int item);
std::optional<int> itemOfKey(QStringView key);

// The two value bytes d1 d2 of a value 0..maximum of the item.
QByteArray encodeValue(int item, int value);
// The value of the two bytes d1 d2 (as the read reply's b1 b2 and the stored bytes hold them).
int decodeValue(int item, quint8 d1, quint8 d2);

QByteArray readFrame(const TuningPoint &point);
QByteArray setFrame(const TuningPoint &point, int value);
QByteArray storeFrame(const TuningPoint &point, int value);

// The value of a read reply; nullopt unless it has ReadReplyLength bytes and starts with 06.
std::optional<int> valueOfReadReply(int item, QByteArrayView reply);
// Whether a read reply says the value was never stored: 06 FF FF.
bool isUnsetReadReply(QByteArrayView reply);
// Whether reply answers the identification: EnterReplyLength bytes, 06 first, and band limits
// a radio can have.
bool isEnterReply(QByteArrayView reply);
// Whether reply is the acknowledgement of a set, leave or store frame: 06 alone.
bool isAcknowledgement(QByteArrayView reply);

} // namespace TestModeFrames

} // namespace vx48
