#pragma once

namespace vx48 {

struct CommandContext;

// The main window's own commands: model and band, About, printing.
namespace AppCommands {

// Closes the memory map first (asking about its edits); a changed band then makes a fresh image for
// it, which the channel window shows.
void openModel(const CommandContext &context);
void openAbout(const CommandContext &context);
// The print dialog, then the programmed channels on the chosen printer (or PDF file).
void printData(const CommandContext &context);
void printPreview(const CommandContext &context);

} // namespace AppCommands

} // namespace vx48
