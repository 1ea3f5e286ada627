#include "image/MemoryMapCommands.h"

#include "app/CommandContext.h"
#include "channels/ChannelForm.h"
#include "channels/ChannelRowsEdit.h"
#include "image/frmMemoryMap.h"

#include <QMainWindow>

namespace vx48::MemoryMapCommands {

void openMemoryMap(const CommandContext &context)
{
    auto *window = new frmMemoryMap(context.image, &context.window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ChannelForm &channels = context.channels;
    ChannelTable &cells = context.cells;
    MemoryImage &image = context.image;
    QObject::connect(window, &QDialog::accepted, &channels,
        [&channels, &cells, &image] { channels.pushEdit(ChannelRowsEdit::reloadChanged(cells, image)); });
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vx48::MemoryMapCommands
