#pragma once

#include "Command.h"

namespace vx48::cli {

// The diff command: the differences of two data files by meaning, then by raw bytes.
const CommandTable &diffCommands();

} // namespace vx48::cli
