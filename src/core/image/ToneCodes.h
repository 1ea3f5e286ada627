#pragma once

#include "core/image/MemoryImage.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vx48 {

// Positions in the list of signalling choices.
inline constexpr int ToneCount = 313;
inline constexpr int FirstCtcssPosition = 1; // 1..50 standard, 51..66 QT001..QT016
inline constexpr int FirstDcsPosition = 67; // 67..173 normal, 174..189 DT001N..DT016N,
                                            // 190..296 inverted, 297..312 DT001I..DT016I

// The 313 signalling texts; position 0 is noneText (the "None" of the current language).
QStringList ToneList(const QString &noneText);

// First position whose text equals text exactly; 0 ("None") when no text matches.
int tonePosition(const QStringList &toneList, QStringView text);

// Receive and transmit positions in the tone list.
struct TonePositions
{
    int receive = 0;
    int transmit = 0;
    friend bool operator==(const TonePositions &, const TonePositions &) = default;
};

// Bits 0..3 of a record's byte 9 with the two tone bytes (bytes 6 and 7).
struct ToneBytes
{
    quint8 byte9 = 0;
    quint8 receive = 0;
    quint8 transmit = 0;
    friend bool operator==(const ToneBytes &, const ToneBytes &) = default;
};

// The stored form of a receive/transmit pair: two tone bytes plus a 3-bit code in byte 9.
struct TonePairCode
{
    // A byte pointing outside its kind's part of the list decodes as position 0.
    static TonePositions decode(quint8 code, quint8 receiveByte, quint8 transmitByte);
    // byte9 is the record's current byte 9; the result keeps the bits the encoding rules keep.
    static ToneBytes encode(int receivePosition, int transmitPosition, quint8 byte9);
};

// True for a text of a nonstandard entry ("QT..." or "DT...").
bool isNonstandardTone(QStringView text);

// Whether the nonstandard entry of text has a value (its bit in 0xF50..0xF53 is 0).
// Texts that are not nonstandard entries count as set.
bool isNonstandardEntrySet(const MemoryImage &image, QStringView text);

} // namespace vx48
