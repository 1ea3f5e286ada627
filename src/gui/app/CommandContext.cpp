#include "app/CommandContext.h"

#include "app/AppState.h"
#include "channels/ChannelForm.h"

#include <QMainWindow>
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

} // namespace vx48

namespace vx48 {

void CommandContext::showChannels() const
{
    if (showChannelWindow)
        showChannelWindow();
}

} // namespace vx48
