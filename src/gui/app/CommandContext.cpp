/*
 * Carries out the small steps that commands of the main window share, each passed on to the object
 * that owns the matter.
 */
#include "app/CommandContext.h"

#include "app/AppState.h"
#include "app/ProductName.h"
#include "app/Prompter.h"
#include "app/StatusNote.h"
#include "channels/ChannelForm.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QUndoStack>

namespace vx48 {

void CommandContext::imageReplaced() const
{
    channels.RefreshChannel();
    undoStack.clear();
}

void CommandContext::updateTitle() const
{
    window.setWindowTitle(state.GetCaption());
}

void CommandContext::showChannels() const
{
    // Calling an empty std::function throws, so a context without this callback does nothing here.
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
