#pragma once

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

} // namespace FileCommands

} // namespace vx48
