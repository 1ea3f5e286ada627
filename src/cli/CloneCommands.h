#pragma once

#include "Command.h"

namespace vx48::cli {

// The clone commands: read and write a radio over a serial device.
const CommandTable &cloneCommands();

} // namespace vx48::cli
