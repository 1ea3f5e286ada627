#pragma once

#include "Command.h"

namespace vx48::cli {

// The channel list commands: export-csv and import-csv, in the generic CSV form other radio
// programmers exchange.
const CommandTable &csvCommands();

} // namespace vx48::cli
