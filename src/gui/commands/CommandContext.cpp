/*
 * Provides the small steps that commands share: a copy of the image with the cell edits stored in
 * it, the refresh after a replacement, and messages to the user. The methods can be const because
 * they change the objects referred to, not the references.
 */
#include "gui/commands/CommandContext.h"

#include "core/channels/ChannelTable.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commands/StatusNote.h"
#include "gui/widgets/Prompter.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QUndoStack>

namespace vx48 {

MemoryImage CommandContext::currentImage() const
{
    MemoryImage stored = image;
    cells.SaveCHData(stored);
    return stored;
}

void CommandContext::imageReplaced() const
{
    channels.RefreshChannel();
    // The steps on the stack were made against the image that is now gone.
    undoStack.clear();
}

void CommandContext::updateTitle() const
{
    window.setWindowTitle(state.GetCaption());
}

void CommandContext::showChannels() const
{
    // The callback may be unset, and calling an empty std::function throws.
    if (showChannelWindow)
        showChannelWindow();
}

void CommandContext::warn(const QString &text) const
{
    prompter.ask(&window, {QMessageBox::Warning, ProductName, text});
}

void CommandContext::report(TextId text, const QStringList &args, int ms) const
{
    StatusNote::tell(*window.statusBar(), state, text, args, ms);
}

} // namespace vx48
