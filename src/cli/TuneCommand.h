#pragma once

#include "Command.h"

namespace vx48::cli {

// The tune command: reads one of the radio's tuning values in test mode, sets it live and
// stores it.
const CommandTable &tuneCommands();

} // namespace vx48::cli
