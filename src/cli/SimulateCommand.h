#pragma once

#include "Command.h"

namespace vx48::cli {

// The simulate command: a virtual radio on a pseudo-terminal, reached through a symbolic link,
// served until the program is interrupted or terminated.
const CommandTable &simulateCommands();

} // namespace vx48::cli
