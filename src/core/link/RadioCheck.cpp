/*
 * Checks a radio's content against a file by working out what a read should return after that file
 * was written. The write copy is built as CloneSession builds it, its bytes are laid over the
 * actual read, and the result is compared with that same read.
 */
#include "link/RadioCheck.h"

#include "channels/ChannelTable.h"
#include "link/CloneSession.h"

#include <QBitArray>

namespace vx48::RadioCheck {

namespace {

using CloneFrames::Direction;

// The image addresses a read fetches.
QBitArray readAddresses()
{
    QBitArray read(MemoryImage::Size);
    // Step 0 and the end step carry no image data. The 1 taken off the reply length is the
    // acknowledgement byte.
    for (int step = 1; step < CloneFrames::stepTotal(Direction::Read); ++step) {
        const int first = CloneFrames::readTarget(step);
        const int length = CloneFrames::replyLength(Direction::Read, step) - 1;
        for (int address = first; address < first + length && address < MemoryImage::Size; ++address)
            read.setBit(address);
    }
    return read;
}

// The copy a write of file sends to a radio of these bands.
MemoryImage writeCopy(const MemoryImage &file, const BandLimits &bands)
{
    ChannelTable table;
    table.LoadChannelTable(file);
    const CloneSession::Request request = CloneSession::writeRequest({}, table);
    MemoryImage copy = file;
    // Same calls in the same order as in CloneSession; a change there must be repeated here, or
    // bytes would be reported that the transfer altered on purpose. The empty identification plays
    // no part in the copy.
    PrepareWriteCopy(copy, request.receiveTexts);
    applyBandFilter(copy, request.receiveTexts, request.transmitTexts, bands);
    return copy;
}

} // namespace

MemoryImage expectedRead(const MemoryImage &file, const MemoryImage &read, const BandLimits &bands)
{
    static const QBitArray fetched = readAddresses();
    const MemoryImage copy = writeCopy(file, bands);
    // Starting from the read makes every address that is not both written and fetched equal by
    // construction, so it cannot show up as a difference.
    MemoryImage expected = read;
    for (int step = 1; step < CloneFrames::stepTotal(Direction::Write); ++step) {
        const CloneFrames::WrittenBytes written = CloneFrames::writtenBytes(step, copy);
        for (qsizetype i = 0; i < written.data.size(); ++i) {
            const int address = written.image + int(i);
            if (address < MemoryImage::Size && fetched.testBit(address))
                expected.setByte(address, quint8(written.data[i]));
        }
    }
    return expected;
}

QList<ImageDifference> differences(const MemoryImage &file, const MemoryImage &read, const BandLimits &bands)
{
    return diffImages(expectedRead(file, read, bands), read);
}

} // namespace vx48::RadioCheck
