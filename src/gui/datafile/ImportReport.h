#pragma once

#include "core/channels/ChannelImport.h"

#include <QString>

namespace vx48 {

struct CommandContext;

// Takes the channels an import read into the channel table as one step of Edit > Undo and shows
// the first of them, says in
// the status bar what was taken from fileName (and how many rows were refused and warnings
// given), and lists the refusals and warnings in one message.
void takeImport(const CommandContext &context, const ChannelImport::Result &imported, const QString &fileName);

} // namespace vx48
