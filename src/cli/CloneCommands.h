#pragma once

#include "Command.h"

#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"

#include <optional>

namespace vx48::cli {

// The clone commands: read and write a radio over a serial device.
const CommandTable &cloneCommands();

// --port DEV and --ident XXXXXX, as the clone commands take them.
QCommandLineOption portOption();
QCommandLineOption identOption();

// What a read of the radio brought: its memory and the bands it reported.
struct RadioRead
{
    MemoryImage image;
    BandLimits bands;
};

// Reads the radio on --port (identified by --ident or the setting, traced to --trace), showing
// the progress on standard error, and keeps the usual backup of the read. Otherwise nullopt,
// the reason printed and the exit status in *status.
std::optional<RadioRead> readRadio(const Invocation &call, int *status);

} // namespace vx48::cli
