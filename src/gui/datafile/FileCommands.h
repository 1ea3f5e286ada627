#pragma once

#include "core/image/MemoryImage.h"

#include <QString>

namespace vx48 {

struct CommandContext;

// New, Open, Save and Save As.
namespace FileCommands {

void NewData(const CommandContext &context);
void OpenData(const CommandContext &context);
// The save commands return whether the file was written.
bool SaveData(const CommandContext &context);
bool SaveDataAs(const CommandContext &context);
bool WriteDataFile(const CommandContext &context);
// Loads the data file at path as Open does once a file is chosen.
void openDataFile(const CommandContext &context, const QString &path);
// Opens the data file at path as Open does, asking first whether to keep unsaved changes (a
// recent file, a dropped file). A file that is gone is said so and taken off the recent files.
void openDataFileAsking(const CommandContext &context, const QString &path);

// Whether a save would write something else than the data last opened, read from the radio,
// saved or started with: the image, or the channel table stored into it, differs from them.
bool hasUnsavedChanges(const CommandContext &context);
// Whether the image may be replaced or the program end: nothing is unsaved, or the user chose to
// save (and it was saved, channel table included) or to discard the changes.
bool mayDiscardImage(const CommandContext &context);

} // namespace FileCommands

} // namespace vx48
