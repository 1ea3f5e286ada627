#pragma once

#include "core/image/FrequencyCodec.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"

#include <QBitArray>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace vx48 {

// The frames of a clone transfer, step by step. Step 0 is the identification, the last step
// (stepTotal) the end frame "DONE"; the steps between read or write the radio's memory. A verify
// reads back what a write sent: its step n is the read request of the addresses and length of the
// write's step n.
//
//   identification  the 6 identification bytes                 reply: 18 bytes, 06 first
//   read request    52 len addrHi addrLo                         reply: 06 + len data bytes
//   write frame     57 len addrHi addrLo + len data bytes        reply: 06
//   end frame       44 4F 4E 45 ("DONE")                         no reply
//   abort byte      45 ("E")                                     no reply
namespace CloneFrames {

enum class Direction { Read, Write, Verify };

inline constexpr quint8 ReadCommand = 0x52; // "R"
inline constexpr quint8 WriteCommand = 0x57; // "W"
inline constexpr quint8 Acknowledge = 0x06;
inline constexpr QByteArrayView EndFrame = "DONE";
inline constexpr QByteArrayView AbortByte = "E";
inline constexpr int IdentReplyLength = 18;

int stepTotal(Direction direction);

// The bytes sent at step 0..stepTotal; write frames take their data from writeCopy.
QByteArray frame(Direction direction, int step, const QByteArray &ident, const MemoryImage &writeCopy);

// What the write frame of a step (1..stepTotal(Write) - 1) stores: its radio address, the image
// address that maps to, and the data bytes.
struct WrittenBytes
{
    quint16 radio;
    int image;
    QByteArray data;
};
WrittenBytes writtenBytes(int step, const MemoryImage &writeCopy);

// How the data read back by a verify differ from what the write sent.
struct ReadBackDifference
{
    int count = 0; // bytes that differ
    int firstAddress = -1; // the lowest image address among them; -1 when none
};
// readBack holds, for each verify step 1..stepTotal(Verify) - 1, the data of its reply (without
// the acknowledge byte); data missing for a step count as differing.
ReadBackDifference compareReadBack(const MemoryImage &writeCopy, const QList<QByteArray> &readBack);

// Length of the reply awaited for the frame of a step (0: none).
int replyLength(Direction direction, int step);

// The parts of the radio's address space that hold the memory image.
struct ClonedArea
{
    quint16 radio;
    int image;
    int length;
};
inline constexpr ClonedArea ClonedAreas[] = {
    {0xA000, 0x000, ImageMap::CtcssEntriesAddress}, // channels and settings
    {0xB210, ImageMap::CtcssEntriesAddress, ImageMap::NonstandardTableLength}, // nonstandard tone table
};

// Image address of the first data byte of a read step's reply (steps 1..stepTotal - 1).
int readTarget(int step);

// The image address a radio address maps to, if any.
std::optional<int> imageAddress(quint16 radioAddress);

// The bytes of a frame (request empty) or of the reply to request that hold the power-on password
// (radio 0xAEA2..0xAEA5): in write frames and in replies to read requests. A serial trace never
// shows them (SerialTrace::setSecretBytes).
QBitArray secretBytes(QByteArrayView bytes, QByteArrayView request);

} // namespace CloneFrames

// The band limits a radio reports in its identification reply (where they are counts of 0.1 MHz).
struct BandLimits
{
    FrequencyValue band1Low;
    FrequencyValue band1High;
    FrequencyValue band2Low;
    FrequencyValue band2High;

    // The frequencies any radio of this kind may cover.
    static constexpr FrequencyValue LowestPlausible = FrequencyValue::fromMHz(100);
    static constexpr FrequencyValue HighestPlausible = FrequencyValue::fromMHz(550);

    // Limits given as the radio reports them, in 0.1 MHz.
    static constexpr BandLimits fromTenthsOfMHz(
        quint16 band1Low, quint16 band1High, quint16 band2Low, quint16 band2High)
    {
        return {FrequencyValue::fromTenthsOfMHz(band1Low), FrequencyValue::fromTenthsOfMHz(band1High),
            FrequencyValue::fromTenthsOfMHz(band2Low), FrequencyValue::fromTenthsOfMHz(band2High)};
    }
    // From the 18-byte identification reply (offsets 10..17, big-endian).
    static BandLimits fromIdentReply(const QByteArray &reply);
    // Whether a frequency lies in the radio's bands (limits included).
    bool contains(FrequencyValue frequency) const;
    // Whether these can be a radio's bands: each lower limit below its upper limit, all of them
    // within 100..550 MHz. A reply shifted by a stray byte from an earlier transfer fails this.
    bool isPlausible() const;
    // A limit in megahertz with one decimal, as "136.0".
    static QString megahertzText(FrequencyValue limit);
};

// A channel that a write sends empty because its receive frequency lies outside the radio's
// bands: its number (1..128) and its frequencies as the channel table shows them.
struct RefusedChannel
{
    int channel = 0;
    QString receive;
    QString transmit;

    bool operator==(const RefusedChannel &) const = default;
};

// The copy of the image a write sends, before the radio has identified itself. receiveTexts
// holds the receive-frequency cell of channels 1..128: with every channel empty the byte 0xE91
// is sent as 00, and a channel index in 0xE92 or 0xE93 that points to an empty channel is
// replaced by the first programmed channel.
void PrepareWriteCopy(MemoryImage &writeCopy, const QStringList &receiveTexts);

// After the identification: channels outside the radio's bands are sent empty, and a transmit
// frequency outside them is sent as transmit equal to receive. Returns the programmed channels
// (those with a receive frequency) that are sent empty.
QList<RefusedChannel> applyBandFilter(
    MemoryImage &writeCopy, const QStringList &receiveTexts, const QStringList &transmitTexts, const BandLimits &bands);

} // namespace vx48
