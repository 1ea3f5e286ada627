#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vx48 {

struct CommandContext;

// The Edit menu: undo and redo of the channel table, and whole channel rows on the clipboard.
namespace EditCommands {

void undo(const CommandContext &context);
void redo(const CommandContext &context);
// The selected rows (or the current one) as tab-separated text on the clipboard.
void copy(const CommandContext &context);
void cut(const CommandContext &context);
// Tab-separated text from the clipboard into the rows from the current one, as one step.
void paste(const CommandContext &context);
// Empties the selected rows (or the current one).
void deleteRows(const CommandContext &context);

// A warning that lists what an operation on many rows could not take: the headline and the
// first lines in the message, every line behind its details button.
void showRefusedLines(const CommandContext &context, const QString &headline, const QStringList &lines);

// Lines under a headline, one part of a message.
struct LinesUnder
{
    QString headline;
    QStringList lines;
};
// One warning of several such parts (those without lines are left out): the first lines of each
// in the message, every line behind its details button.
void showLines(const CommandContext &context, const QList<LinesUnder> &parts);

} // namespace EditCommands

} // namespace vx48
