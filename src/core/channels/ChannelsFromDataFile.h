#pragma once

#include "core/channels/ChannelImport.h"
#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"

#include <QString>

#include <optional>

namespace vx48 {

// Channels of another data file taken into the channel table, as a dealer merges the channels of
// two fleets: a range of the other file's channels, placed from a chosen channel on.
//
// Each programmed channel of the range replaces its place whole, with every cell it has (BCL, VOX
// and OPTION too); an empty channel of the range leaves its place as it is. A nonstandard tone
// (QT.../DT...) is taken by its value: as the standard tone or code of that value, else as an
// entry of this file's nonstandard table that holds it and may be used; a tone neither holds is
// taken as None with a warning. The warnings of every import follow (band, shared names).
namespace ChannelsFromDataFile {

struct Range
{
    int first = 1;
    int last = 128;
    int at = 1; // where channel first goes
};

// "A-B" (or one channel "A") as a range placed where it is; nothing when text is not that.
std::optional<Range> parseRange(const QString &text);

// The channels of range in other, read into table (which shows image, the data file they go
// into). error says why a range cannot be placed: outside 1..128, or running past channel 128.
ChannelImport::Result importChannels(
    const MemoryImage &other, const ChannelTable &table, const MemoryImage &image, const Range &range);

} // namespace ChannelsFromDataFile

} // namespace vx48
