#pragma once

namespace vx48 {

struct CommandContext;

// Reading and writing the radio, and the choice of its port.
namespace CloneCommands {

// A transfer with the radio on the port of PortNumber.
void ReadRadio(const CommandContext &context);
void WriteRadio(const CommandContext &context);
// The port dialog; true when a port was chosen.
bool choosePort(const CommandContext &context);

} // namespace CloneCommands

} // namespace vx48
