#include "app/CommandContext.h"

#include "app/AppState.h"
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
    if (showChannelWindow)
        showChannelWindow();
}

void CommandContext::report(const QString &text) const
{
    window.statusBar()->showMessage(text, StatusMessageMs);
}

} // namespace vx48
