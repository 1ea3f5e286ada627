/*
 * Carries out the edit commands on the channel table and shows the lists of what could not be
 * taken. Paste and delete build an edit and hand it to pushEdit, which is what undo and redo work
 * on, instead of changing cells themselves. Refusals pass from reportRefusals through
 * showRefusedLines to showLines, which other commands also call directly.
 */
#include "gui/edit/EditCommands.h"

#include "core/channels/ChannelClipboard.h"
#include "core/state/AppState.h"
#include "core/text/MessageText.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commands/CommandContext.h"
#include "gui/widgets/Prompter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QUndoStack>

#include <algorithm>
#include <iterator>

namespace vx48::EditCommands {

namespace {

// Lines of the refusals shown in the message itself; all of them (up to many) are behind its
// details button.
constexpr qsizetype ShownRefusals = 10;
// Bounds the details as well, for each part: of 1200 lines, 1000 are listed, followed by "…".
constexpr qsizetype DetailedRefusals = 1000;
// The longest line a message shows: a message box lays out long lines slowly.
constexpr qsizetype LongestLine = 300;

// The first count lines, each printable and at most LongestLine characters, and "…" for the rest.
QStringList boundedLines(const QStringList &lines, qsizetype count)
{
    QStringList bounded;
    // A long line is cut before it is made printable, so only its first 300 characters are
    // processed.
    for (const QString &line : lines.mid(0, count)) {
        bounded.append(line.size() > LongestLine ? MessageText::printable(QStringView(line).left(LongestLine)) + u'…'
                                                 : MessageText::printable(line));
    }
    if (lines.size() > count)
        bounded.append(QStringLiteral("…"));
    return bounded;
}

void reportRefusals(const CommandContext &context, const QList<ChannelClipboard::Refusal> &refused)
{
    QStringList lines;
    for (const auto &refusal : refused)
        lines.append(ChannelClipboard::describe(context.cells, refusal));
    showRefusedLines(context, context.state.text(TextId::CellsNotPasted), lines);
}

} // namespace

void undo(const CommandContext &context)
{
    context.undoStack.undo();
}

void redo(const CommandContext &context)
{
    context.undoStack.redo();
}

void copy(const CommandContext &context)
{
    QGuiApplication::clipboard()->setText(ChannelClipboard::copyRows(context.cells, context.channels.selectedRows()));
}

void cut(const CommandContext &context)
{
    // The copy must come first, since it reads the cells that deleteRows empties.
    copy(context);
    deleteRows(context);
}

void paste(const CommandContext &context)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const auto pasted = ChannelClipboard::paste(
        context.cells, context.image, context.channels.CurrentCell().row, text, context.state.limits());
    // Pushed even when some cells were refused: what could be taken goes in, and the message tells
    // about the rest.
    context.channels.pushEdit(pasted.edit);
    if (!pasted.refused.isEmpty())
        reportRefusals(context, pasted.refused);
}

void deleteRows(const CommandContext &context)
{
    context.channels.pushEdit(ChannelRowsEdit::clear(context.cells, context.channels.selectedRows()));
}

void showRefusedLines(const CommandContext &context, const QString &headline, const QStringList &lines)
{
    showLines(context, {{headline, lines}});
}

void showLines(const CommandContext &context, const QList<LinesUnder> &parts)
{
    QList<LinesUnder> shown;
    // Callers may pass parts without lines; if no part has any, no message appears.
    std::copy_if(parts.cbegin(), parts.cend(), std::back_inserter(shown),
        [](const LinesUnder &part) { return !part.lines.isEmpty(); });
    if (shown.isEmpty())
        return;
    QStringList text;
    QStringList details;
    // Parts of 12 and 3 lines give a message of headline, 10 lines, "…", blank line, headline and
    // 3 lines; the details hold both headlines and all 15 lines. A single part has no headline in
    // its details.
    for (const LinesUnder &part : std::as_const(shown)) {
        if (!text.isEmpty())
            text.append(QString()); // a blank line between the parts
        text.append(part.headline);
        text.append(boundedLines(part.lines, ShownRefusals));
        // The headlines tell the parts apart once there are several.
        if (shown.size() > 1)
            details.append(part.headline);
        details.append(boundedLines(part.lines, DetailedRefusals));
    }
    context.prompter.ask(&context.window,
        {QMessageBox::Warning, ProductName, text.join(u'\n'), QMessageBox::Ok, QMessageBox::NoButton,
            details.join(u'\n')});
}

} // namespace vx48::EditCommands
