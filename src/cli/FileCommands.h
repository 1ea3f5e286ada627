#pragma once

#include "Command.h"

namespace vx48::cli {

// The file commands: new, unpack, pack and channels.
const CommandTable &fileCommands();

} // namespace vx48::cli
