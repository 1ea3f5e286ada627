#include "core/jobs/RadioCheck.h"

#include "core/channels/ChannelTable.h"
#include "core/image/ImageMap.h"
#include "core/protocol/CloneSession.h"

#include <QBitArray>

#include <array>

namespace vx48::RadioCheck {

namespace {

using CloneFrames::Direction;

// The image addresses a read fetches.
QBitArray readAddresses()
{
    QBitArray read(MemoryImage::Size);
    for (int step = 1; step < CloneFrames::stepTotal(Direction::Read); ++step) {
        const int first = CloneFrames::readTarget(step);
        const int length = CloneFrames::replyLength(Direction::Read, step) - 1;
        for (int address = first; address < first + length && address < MemoryImage::Size; ++address)
            read.setBit(address);
    }
    return read;
}

// The bytes PrepareWriteCopy may change: the display mode and the channel indexes.
constexpr std::array IndexAddresses{
    ImageMap::DisplayModeAddress, ImageMap::ChannelIndexAddresses[0], ImageMap::ChannelIndexAddresses[1]};

// What a write sends and what it adjusts on the way without changing what the radio does.
struct WritePlan
{
    MemoryImage copy; // the copy a write of the file sends to a radio of the bands
    QBitArray adjusted; // bytes where holding the file's own value holds the file as well
};

WritePlan writePlan(const MemoryImage &file, const BandLimits &bands)
{
    ChannelTable table;
    table.LoadChannelTable(file);
    const CloneSession::Request request = CloneSession::writeRequest({}, file);
    WritePlan plan{file, QBitArray(MemoryImage::Size)};
    PrepareWriteCopy(plan.copy, request.receiveTexts);
    applyBandFilter(plan.copy, request.receiveTexts, request.transmitTexts, bands);
    for (const int address : IndexAddresses)
        plan.adjusted.setBit(address);
    // An empty channel is sent with every byte erased, whatever the file holds behind its mark.
    for (int channel = 1; channel <= table.channelCount(); ++channel) {
        if (!table.isRowEmpty(channel))
            continue;
        const int first = RecordAddress(channel - 1);
        plan.adjusted.fill(true, first, first + RecordSize);
    }
    return plan;
}

} // namespace

MemoryImage expectedRead(const MemoryImage &file, const MemoryImage &read, const BandLimits &bands)
{
    static const QBitArray fetched = readAddresses();
    const WritePlan plan = writePlan(file, bands);
    MemoryImage expected = read;
    for (int step = 1; step < CloneFrames::stepTotal(Direction::Write); ++step) {
        const CloneFrames::WrittenBytes written = CloneFrames::writtenBytes(step, plan.copy);
        for (qsizetype i = 0; i < written.data.size(); ++i) {
            const int address = written.image + int(i);
            if (address >= MemoryImage::Size || !fetched.testBit(address))
                continue;
            // A radio that holds the file's own bytes holds the file as much as one written from it.
            const bool asInFile = plan.adjusted.testBit(address) && read.byte(address) == file.byte(address);
            if (!asInFile)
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
