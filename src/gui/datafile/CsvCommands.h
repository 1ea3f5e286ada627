#pragma once

namespace vx48 {

struct CommandContext;

// Import CSV and Export CSV: channel lists in the generic CSV form other radio programmers read
// and write.
namespace CsvCommands {

// Takes the rows of a chosen CSV file into the channel table as one step of the undo history and
// lists the rows it could not take.
void importCsv(const CommandContext &context);
// Writes the programmed channels of the table into a chosen CSV file.
void exportCsv(const CommandContext &context);

} // namespace CsvCommands

} // namespace vx48
