#pragma once

namespace vx48 {

struct CommandContext;

// Reading and writing the radio, the choice of its port, and its test mode.
namespace CloneCommands {

// A transfer with the radio on the port of PortNumber.
void ReadRadio(const CommandContext &context);
void WriteRadio(const CommandContext &context);
// The open image written into several radios in turn, after the write question; Verify is asked
// in the window, preset from the settings, which keep what it was left at.
void writeSeveralRadios(const CommandContext &context);
// Reads the radio and shows how it differs from the open image; nothing is written or replaced.
void compareWithRadio(const CommandContext &context);
// The port dialog; true when a port was chosen.
bool choosePort(const CommandContext &context);
// The test mode window on the port of PortNumber, modal; nothing when the TestModeIdent setting
// is not valid (a message says so).
void openTestMode(const CommandContext &context);

} // namespace CloneCommands

} // namespace vx48
