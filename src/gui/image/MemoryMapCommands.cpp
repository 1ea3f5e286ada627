/*
 * Opens the memory map as a window that does not block the main one, and closes it again before
 * the image is replaced. No pointer to it is kept: both commands look for it among the main
 * window's children, so it must be created with that window as its parent.
 */
#include "gui/image/MemoryMapCommands.h"

#include "core/channels/ChannelRowsEdit.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commands/CommandContext.h"
#include "gui/image/frmMemoryMap.h"
#include "gui/widgets/Prompter.h"

#include <QMainWindow>

namespace vx48::MemoryMapCommands {

namespace {

// The memory map of the main window that is open; a closed one may wait for its deletion.
frmMemoryMap *openWindow(const CommandContext &context)
{
    const auto windows = context.window.findChildren<frmMemoryMap *>(QString(), Qt::FindDirectChildrenOnly);
    for (frmMemoryMap *window : windows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

void openMemoryMap(const CommandContext &context)
{
    frmMemoryMap *window = openWindow(context);
    if (!window) {
        window = new frmMemoryMap(context.image, context.state.LanguageIndex, &context.window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The lambda runs long after this call, so it captures the objects themselves and not
        // context.
        ChannelForm &channels = context.channels;
        ChannelTable &cells = context.cells;
        MemoryImage &image = context.image;
        // storeAndClose writes the image before it accepts, so reloadChanged already reads the new
        // bytes.
        QObject::connect(window, &QDialog::accepted, &channels,
            [&channels, &cells, &image] { channels.pushEdit(ChannelRowsEdit::reloadChanged(cells, image)); });
        window->show();
    }
    window->raise();
    window->activateWindow();
}

bool closeMemoryMap(const CommandContext &context)
{
    frmMemoryMap *window = openWindow(context);
    if (!window)
        return true;
    // Nothing would be lost, so the map closes without a question and without writing to the
    // image.
    if (!window->hasUnappliedEdits()) {
        window->reject();
        return true;
    }
    const auto answer = context.prompter.ask(&context.window,
        {QMessageBox::Warning, ProductName, context.state.text(TextId::ApplyMemoryMapEdits),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer == QMessageBox::Cancel)
        return false;
    // Accepting runs the handler connected in openMemoryMap, so the channel table is up to date
    // before the caller goes on.
    if (answer == QMessageBox::Yes)
        window->storeAndClose();
    else
        window->reject();
    return true;
}

} // namespace vx48::MemoryMapCommands
