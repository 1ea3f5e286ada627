/*
 * Turns a step number into the bytes of a clone transfer and adapts the image copy a write takes
 * them from. readRequest and writeSource are the step tables; verify requests, verify reply
 * lengths and the read-back comparison come from rebuilding the write frame, so they follow any
 * change to the write table. No state is kept here: the caller holds the step, the copy and the
 * data read back. For a write, PrepareWriteCopy comes first, then the identification reply yields
 * the band limits, and applyBandFilter must finish before the frame of step 1 is built.
 */
#include "core/protocol/CloneFrames.h"

#include "core/channels/ChannelRecord.h"
#include "core/image/DecimalText.h"

namespace vx48 {

namespace CloneFrames {

namespace {

// Each total is also the number of the "DONE" step: reads occupy steps 1..139 and writes 1..125. A
// change here has to be matched in readRequest or writeSource.
constexpr int ReadSteps = 140;
constexpr int WriteSteps = 126;
constexpr int ReadRecordSteps = 130;
constexpr int WritePageSteps = 116;

// length counts data bytes only; the reply is one byte longer because of the acknowledge byte.
struct Request
{
    quint8 length;
    quint16 radioAddress;
};

// The inverse of imageAddress: image 0xE30 gives radio 0xAE30. The address must lie in a cloned
// area.
quint16 radioAddressOf(int imageAddress)
{
    for (const ClonedArea &area : ClonedAreas) {
        if (imageAddress >= area.image && imageAddress < area.image + area.length)
            return quint16(area.radio + imageAddress - area.image);
    }
    // Write frames only carry image addresses of the cloned areas.
    Q_UNREACHABLE();
    return 0;
}

Request readRequest(int step)
{
    if (step <= ReadRecordSteps) {
        const int k = step - 1;
        // Records are packed 18 to a 0x200 page, and the rest of the page is skipped: step 18
        // reads the last record of page 0, step 19 (k = 18) starts at 0xA200.
        return {RecordSize, quint16(0xA000 + 0x200 * (k / 18) + (k % 18) * RecordSize)};
    }
    switch (step) {
    case 131:
        return {0x10, 0xAE90};
    case 132:
        return {0x10, 0xAEA0};
    case 133:
        return {0x20, 0xAEB0};
    default:
        // Steps 134..139 read the tone table in 16-byte rows, from 0xB210 to 0xB260.
        return {0x10, quint16(0xB200 + (step - 133) * 0x10)};
    }
}

// Image address of the 16 bytes a write frame carries (steps 1..124).
int writeSource(int step)
{
    if (step <= WritePageSteps) {
        const int k = step - 1;
        // Only the first 0x100 bytes of a 0x200 page are taken: step 16 gives 0x0F0, step 17 jumps
        // to 0x200, and step 116 ends the run at 0xE30.
        return (k / 16) * 0x200 + (k % 16) * 0x10;
    }
    if (step == 117)
        return ImageMap::SettingsRowAddress;
    if (step == 118)
        return ImageMap::SettingsRowAddress + 0x10;
    return ImageMap::CtcssEntriesAddress + (step - 119) * 0x10;
}

// The address goes out high byte first, so 0xAED3 becomes AE D3.
QByteArray header(quint8 command, quint8 length, quint16 address)
{
    QByteArray bytes;
    bytes.append(char(command));
    bytes.append(char(length));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    return bytes;
}

} // namespace

int stepTotal(Direction direction)
{
    // A verify has as many steps as a write, since each of its steps reads back the write step of
    // the same number.
    return direction == Direction::Read ? ReadSteps : WriteSteps;
}

namespace {

// The write frame of steps 1..stepTotal(Write) - 1.
QByteArray writeFrame(int step, const MemoryImage &writeCopy)
{
    // The last data step sends three fixed bytes, whatever writeCopy holds at that address. It is
    // also the one write frame shorter than 16 data bytes, and writeSource does not cover it.
    if (step == WriteSteps - 1)
        return header(WriteCommand, 3, 0xAED3) + QByteArray::fromHex("090A1B");
    const int source = writeSource(step);
    QByteArray bytes = header(WriteCommand, 0x10, radioAddressOf(source));
    for (int i = 0; i < 0x10; ++i)
        bytes.append(char(writeCopy.byte(source + i)));
    return bytes;
}

} // namespace

QByteArray frame(Direction direction, int step, const QByteArray &ident, const MemoryImage &writeCopy)
{
    if (step == 0)
        return ident;
    if (step == stepTotal(direction))
        return EndFrame.toByteArray();
    switch (direction) {
    case Direction::Read: {
        const Request request = readRequest(step);
        return header(ReadCommand, request.length, request.radioAddress);
    }
    case Direction::Write:
        return writeFrame(step, writeCopy);
    case Direction::Verify: {
        // The request is derived from the write frame itself; for step 125 it is 52 03 AE D3.
        const WrittenBytes written = writtenBytes(step, writeCopy);
        return header(ReadCommand, quint8(written.data.size()), written.radio);
    }
    }
    return {};
}

// Takes the frame apart again instead of consulting the tables, so the fixed bytes of step 125 are
// included. The dereference relies on every write frame starting in a cloned area.
WrittenBytes writtenBytes(int step, const MemoryImage &writeCopy)
{
    const QByteArray bytes = writeFrame(step, writeCopy);
    const auto radio = quint16(quint8(bytes[2]) << 8 | quint8(bytes[3]));
    return {radio, *imageAddress(radio), bytes.mid(4, quint8(bytes[1]))};
}

int replyLength(Direction direction, int step)
{
    if (step == 0)
        return IdentReplyLength;
    if (step == stepTotal(direction))
        return 0;
    switch (direction) {
    case Direction::Read:
        return 1 + readRequest(step).length;
    case Direction::Write:
        return 1;
    case Direction::Verify:
        // Only the length byte of the frame is used, so a default image serves: 17 bytes are
        // awaited for a 16-byte step and 4 for step 125.
        return 1 + quint8(writeFrame(step, MemoryImage())[1]);
    }
    return 0;
}

ReadBackDifference compareReadBack(const MemoryImage &writeCopy, const QList<QByteArray> &readBack)
{
    ReadBackDifference difference;
    for (int step = 1; step < WriteSteps; ++step) {
        const WrittenBytes written = writtenBytes(step, writeCopy);
        // value() gives an empty array for a step the list does not hold, so all bytes of that
        // step count as differing.
        const QByteArray read = readBack.value(step);
        for (qsizetype i = 0; i < written.data.size(); ++i) {
            if (i < read.size() && read[i] == written.data[i])
                continue;
            ++difference.count;
            const int address = written.image + int(i);
            // Steps do not run in ascending address order (step 125 goes back to 0xED3), so the
            // lowest address has to be searched for.
            if (difference.firstAddress < 0 || address < difference.firstAddress)
                difference.firstAddress = address;
        }
    }
    return difference;
}

int readTarget(int step)
{
    return *imageAddress(readRequest(step).radioAddress);
}

// Radio addresses between the two areas, such as 0xB000, have no image address.
std::optional<int> imageAddress(quint16 radioAddress)
{
    for (const ClonedArea &area : ClonedAreas) {
        if (radioAddress >= area.radio && radioAddress < area.radio + area.length)
            return area.image + radioAddress - area.radio;
    }
    return std::nullopt;
}

namespace {

constexpr qsizetype HeaderSize = 4; // code, length, address high, address low

// Takes an int because a header address plus an offset can pass 0xFFFF; narrowed first, it would
// wrap round to a low address.
bool holdsPassword(int radioAddress)
{
    if (radioAddress < 0 || radioAddress > 0xFFFF)
        return false;
    const auto image = imageAddress(quint16(radioAddress));
    return image && *image >= ImageMap::PasswordAddress
        && *image < ImageMap::PasswordAddress + ImageMap::PasswordLength;
}

// The offsets first.. of bytes that stand for count radio addresses from address on, where they
// hold the password.
QBitArray passwordBytes(QByteArrayView bytes, qsizetype first, qsizetype count, QByteArrayView header)
{
    QBitArray secret(bytes.size());
    const int address = quint8(header[2]) << 8 | quint8(header[3]);
    // A truncated reply ends the loop early. For a reply to a request at 0xAEA0, the password at
    // 0xAEA2..0xAEA5 sets bits 3..6; in a write frame from there, bits 6..9.
    for (qsizetype i = first; i < bytes.size() && i < first + count; ++i)
        secret.setBit(i, holdsPassword(address + int(i - first)));
    return secret;
}

} // namespace

QBitArray secretBytes(QByteArrayView bytes, QByteArrayView request)
{
    // A write frame: 57 len addrHi addrLo, then len bytes for the addresses from addr on.
    if (request.isEmpty() && bytes.size() > HeaderSize && quint8(bytes[0]) == WriteCommand)
        return passwordBytes(bytes, HeaderSize, quint8(bytes[1]), bytes);
    // The reply to a read request 52 len addrHi addrLo: 06, then len bytes from addr on.
    if (request.size() == HeaderSize && quint8(request[0]) == ReadCommand)
        return passwordBytes(bytes, 1, quint8(request[1]), request);
    // For other frames the array is empty, not one clear bit per byte.
    return {};
}

} // namespace CloneFrames

BandLimits BandLimits::fromIdentReply(const QByteArray &reply)
{
    auto word
        = [&reply](int offset) { return quint16((quint8(reply.at(offset)) << 8) | quint8(reply.at(offset + 1))); };
    // Must precede the calls of word, which read up to offset 17. An example of a limit: 05 50 is
    // 1360, or 136.0 MHz.
    if (reply.size() < CloneFrames::IdentReplyLength)
        return {};
    return fromTenthsOfMHz(word(10), word(12), word(14), word(16));
}

bool BandLimits::contains(FrequencyValue frequency) const
{
    // Tests the span of both bands, then excludes the gap between them; this takes band 1 as the
    // lower one. With 136..174 and 400..480 MHz, 200 MHz is refused.
    return frequency >= band1Low && frequency <= band2High && (frequency <= band1High || frequency >= band2Low);
}

bool BandLimits::isPlausible() const
{
    const auto inRange = [](FrequencyValue limit) { return limit >= LowestPlausible && limit <= HighestPlausible; };
    return band1Low < band1High && band2Low < band2High && inRange(band1Low) && inRange(band1High) && inRange(band2Low)
        && inRange(band2High);
}

QString BandLimits::megahertzText(FrequencyValue limit)
{
    const qint64 tenths = limit.tenthsOfMHz();
    // Integer division keeps the digit exact: 1745 gives "174.5".
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

namespace {

constexpr int ChannelCount = 128;

// A list shorter than the channel count reads as empty channels at its end.
bool isEmptyText(const QStringList &texts, int index)
{
    return texts.value(index).isEmpty();
}

// The radio checks a channel against its bands by the whole megahertz of its frequency.
FrequencyValue wholeMegahertz(const QString &text)
{
    // With an upper limit of 174.0 MHz, 174.9 still passes, as it is compared as 174.
    return FrequencyValue::fromMHz(DecimalText::parse(text).integerPart());
}

} // namespace

void PrepareWriteCopy(MemoryImage &writeCopy, const QStringList &receiveTexts)
{
    int firstProgrammed = -1;
    for (int index = 0; index < ChannelCount && firstProgrammed < 0; ++index) {
        if (!isEmptyText(receiveTexts, index))
            firstProgrammed = index;
    }
    if (firstProgrammed < 0)
        writeCopy.setByte(ImageMap::DisplayModeAddress, 0x00);
    for (int address : ImageMap::ChannelIndexAddresses) {
        // Indexes count from 0. If channel 3 is the first programmed one, an index of 0 naming an
        // empty channel 1 becomes 2. With no channel programmed there is nothing to point to, and
        // the index stays.
        const int index = writeCopy.byte(address);
        // An index past the last channel names no channel: it is left as it is.
        if (index < ChannelCount && isEmptyText(receiveTexts, index) && firstProgrammed >= 0)
            writeCopy.setByte(address, quint8(firstProgrammed));
    }
}

// Clearing a record loses its contents, so a repeated identification needs a freshly prepared
// copy, not one already filtered.
QList<RefusedChannel> applyBandFilter(
    MemoryImage &writeCopy, const QStringList &receiveTexts, const QStringList &transmitTexts, const BandLimits &bands)
{
    QList<RefusedChannel> refused;
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        ChannelRecord record(writeCopy, channel);
        const QString receive = receiveTexts.value(channel - 1);
        if (!bands.contains(wholeMegahertz(receive))) {
            record.clear();
            // An empty channel is not reported, since nothing the user entered is lost.
            if (!receive.isEmpty())
                refused.append({channel, receive, transmitTexts.value(channel - 1)});
        } else if (!bands.contains(wholeMegahertz(transmitTexts.value(channel - 1)))) {
            // Only the transmit side changes here: the channel is still sent and does not appear
            // among the refused ones.
            record.setByte(3, 0x00);
            record.setByte(4, 0x00);
            record.setBits(5, 0xC0, 0xC0);
        }
    }
    return refused;
}

} // namespace vx48
