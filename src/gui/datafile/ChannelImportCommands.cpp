/*
 * Brings channels from another data file into the current channel table. The file is read into an
 * image of its own, the dialog offers the channels programmed there, and the range chosen is
 * imported and handed to takeImport(). Cancelling or failing at an earlier step returns before
 * takeImport() is reached.
 */
#include "gui/datafile/ChannelImportCommands.h"

#include "core/channels/ChannelTable.h"
#include "core/channels/ChannelsFromDataFile.h"
#include "core/datafile/DataFile.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"
#include "gui/commands/CommandContext.h"
#include "gui/datafile/ImportReport.h"
#include "gui/datafile/frmImportChannels.h"
#include "gui/widgets/Prompter.h"

#include <QFileInfo>
#include <QMainWindow>

namespace vx48::ChannelImportCommands {

namespace {

// The image of the data file at path; a message says why there is none.
std::optional<MemoryImage> readOtherFile(const CommandContext &context, const QString &path)
{
    MemoryImage other;
    QString error;
    switch (DataFile::read(path, other, &error)) {
    case DataFile::ReadStatus::Ok:
        return other;
    case DataFile::ReadStatus::Unreadable:
        context.warn(context.state.text(TextId::FileCannotBeRead).arg(error));
        return std::nullopt;
    case DataFile::ReadStatus::IncorrectType:
        // Asks the prompter directly because warn() is fixed to the warning icon and the program's
        // name as title.
        context.prompter.ask(&context.window,
            {QMessageBox::Critical, QStringLiteral("Error"), context.state.text(TextId::IncorrectFileType)});
        return std::nullopt;
    }
    // Reached only for a status that none of the cases handles.
    return std::nullopt;
}

// Loads the image into a temporary table, so the cells being edited in the context are not
// touched. Channels count from 1 up to and including channelCount().
QList<int> programmedChannels(const MemoryImage &image)
{
    ChannelTable table;
    table.LoadChannelTable(image);
    QList<int> programmed;
    for (int channel = 1; channel <= table.channelCount(); ++channel) {
        if (!table.isRowEmpty(channel))
            programmed.append(channel);
    }
    return programmed;
}

} // namespace

void importFromDataFile(const CommandContext &context)
{
    const QString path = context.prompter.openFileName(&context.window, QString::fromLatin1(DataFile::Filter));
    if (path.isEmpty())
        return;
    const std::optional<MemoryImage> other = readOtherFile(context, path);
    if (!other)
        return;
    const QString fileName = QFileInfo(path).fileName();
    frmImportChannels dialog(context.state, fileName, programmedChannels(*other), &context.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ChannelImport::Result imported
        = ChannelsFromDataFile::importChannels(*other, context.cells, context.image, dialog.range());
    // The refused import is reported and dropped without reaching takeImport().
    if (!imported.error.isEmpty()) {
        context.warn(imported.error);
        return;
    }
    takeImport(context, imported, fileName);
}

} // namespace vx48::ChannelImportCommands
