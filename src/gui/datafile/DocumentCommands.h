#pragma once

namespace vx48 {

struct CommandContext;

// Import Radio Document and Export Radio Document: the whole radio as a YAML document.
namespace DocumentCommands {

// Replaces the image with the radio a chosen document describes, asking first about unsaved
// changes as Open does; the channels change as one step of the undo history. Refused values are
// listed and change nothing.
void importDocument(const CommandContext &context);
// Writes the image into a chosen document.
void exportDocument(const CommandContext &context);

} // namespace DocumentCommands

} // namespace vx48
