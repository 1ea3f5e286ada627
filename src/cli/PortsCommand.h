#pragma once

#include "Command.h"

namespace vx48::cli {

// The ports command: lists the serial devices COM1..COM20 stand for and whether they can be used.
const CommandTable &portsCommands();

} // namespace vx48::cli
