#pragma once

#include "Command.h"

namespace vx48::cli {

// The radio document commands: export-yaml and import-yaml, the whole radio as a YAML document.
const CommandTable &documentCommands();

} // namespace vx48::cli
