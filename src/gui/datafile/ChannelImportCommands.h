#pragma once

namespace vx48 {

struct CommandContext;

namespace ChannelImportCommands {

// File > Import Channels from Data File...: asks for another data file, which of its channels
// to take and where to place them, and takes them into the channel table as one step.
void importFromDataFile(const CommandContext &context);

} // namespace ChannelImportCommands

} // namespace vx48
