#pragma once

namespace vx48 {

struct CommandContext;

// The radio settings windows: function settings, key assignment, nonstandard tones.
namespace SettingsCommands {

void openFunctionSettings(const CommandContext &context);
void openKeyAssignment(const CommandContext &context);
// OK stores the table and the channel table shows the image again (a new start of its undo
// history), since its tone cells depend on the table.
void openNonstandardTones(const CommandContext &context);

} // namespace SettingsCommands

} // namespace vx48
