#pragma once

namespace vx48 {

struct CommandContext;

namespace MemoryMapCommands {

// Opens the memory map over the image, beside the other windows. When its OK changes channel
// records, the channel table shows them (as one step of the undo stack), so that storing the
// table later does not write the old channels back over them.
void openMemoryMap(const CommandContext &context);

} // namespace MemoryMapCommands

} // namespace vx48
