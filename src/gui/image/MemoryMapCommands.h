#pragma once

namespace vx48 {

struct CommandContext;

namespace MemoryMapCommands {

// Opens the memory map over the image, beside the other windows; while one is open, it is brought
// to the front instead. When its OK changes channel records, the channel table shows them (as one
// step of the undo stack), so that storing the table later does not write the old channels back
// over them.
void openMemoryMap(const CommandContext &context);

// Closes the open memory map before the image is replaced or the program ends, so that its OK
// can never write the bytes it was opened on over other data. When it holds edits not applied
// yet, the user chooses: apply them (as OK does), drop them, or cancel. False when cancelled: the
// map stays open and the caller stops.
bool closeMemoryMap(const CommandContext &context);

} // namespace MemoryMapCommands

} // namespace vx48
