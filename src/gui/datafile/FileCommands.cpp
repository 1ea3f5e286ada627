/*
 * Creates, opens and saves the data held in context.image. New and both ways of opening first
 * close the memory map, then ask about unsaved changes; loading ends in openDataFile and saving in
 * WriteDataFile. Each of those two takes a snapshot of the image once it matches the file, and
 * hasUnsavedChanges compares against that snapshot. A false from a save or from mayDiscardImage
 * tells the caller to stop and keep the image.
 */
#include "gui/datafile/FileCommands.h"

#include "core/channels/ChannelTable.h"
#include "core/datafile/DataFile.h"
#include "core/datafile/OutputPath.h"
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/state/RecentFiles.h"
#include "core/text/Mnemonic.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commands/CommandContext.h"
#include "gui/image/MemoryMapCommands.h"
#include "gui/widgets/Prompter.h"

#include <QFileInfo>
#include <QMainWindow>

namespace vx48::FileCommands {

namespace {

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A data file is never saved over a device, a FIFO or a socket (OutputPath.h); the message says
// why. True when path may be written.
bool maySaveTo(const CommandContext &context, const QString &path)
{
    const auto refusal = OutputPath::check(path, OutputPath::Use::Replace);
    if (!refusal)
        return true;
    context.prompter.ask(
        &context.window, {QMessageBox::Warning, ProductName, refusal->text(context.state.LanguageIndex)});
    return false;
}

} // namespace

void NewData(const CommandContext &context)
{
    // The map goes first: applying its edits changes the image, and the check for unsaved changes
    // must see that. Cancelling either question ends the command before anything is cleared.
    if (!MemoryMapCommands::closeMemoryMap(context) || !mayDiscardImage(context))
        return;
    // Asked even when nothing is unsaved or the user has just saved.
    const auto answer = context.prompter.ask(&context.window,
        {QMessageBox::Warning, QStringLiteral("Alert!"), context.state.text(TextId::AllDataWillBeCleared),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer == QMessageBox::Cancel)
        return;
    InitMemoryImage(context.image);
    context.imageReplaced();
}

void OpenData(const CommandContext &context)
{
    if (!MemoryMapCommands::closeMemoryMap(context) || !mayDiscardImage(context))
        return;
    const QString path = context.prompter.openFileName(&context.window, QString::fromLatin1(DataFile::Filter));
    if (!path.isEmpty())
        openDataFile(context, path);
}

// Both comparisons use the same snapshot. After an edit made in the table but not yet stored, the
// first is false and the second true.
bool hasUnsavedChanges(const CommandContext &context)
{
    // Edits in the channel table reach the image only when it is stored.
    return context.state.IsModified(context.image) || context.state.IsModified(context.currentImage());
}

bool mayDiscardImage(const CommandContext &context)
{
    if (!hasUnsavedChanges(context))
        return true;
    const auto answer = context.prompter.ask(&context.window,
        {QMessageBox::Warning, ProductName, context.state.text(TextId::FileModifiedSaveNow),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer == QMessageBox::Cancel)
        return false;
    // No gives the changes up, so the caller may go on without a save.
    if (answer != QMessageBox::Yes)
        return true;
    // Going on would discard the edits the user asked to keep, so a failed save stops here.
    context.channels.SaveCHData();
    // The write takes context.image, so the table had to be stored first. Data without a file goes
    // through the Save As dialog, and cancelling there also returns false.
    return SaveData(context);
}

void openDataFileAsking(const CommandContext &context, const QString &path)
{
    // Looked up before the map and the changes are touched, so an entry whose file is gone costs
    // the user neither an open map nor a question.
    if (!QFileInfo::exists(path)) {
        RecentFiles(context.regKeys).remove(path);
        context.prompter.ask(&context.window,
            {QMessageBox::Warning, ProductName, context.state.text(TextId::RecentFileNotFound).arg(path)});
        return;
    }
    if (MemoryMapCommands::closeMemoryMap(context) && mayDiscardImage(context))
        openDataFile(context, path);
}

void openDataFile(const CommandContext &context, const QString &path)
{
    // Any status but Ok returns before the file name, snapshot and recent files change.
    switch (DataFile::read(path, context.image)) {
    case DataFile::ReadStatus::Unreadable:
        return;
    case DataFile::ReadStatus::IncorrectType:
        context.prompter.ask(&context.window,
            {QMessageBox::Critical, QStringLiteral("Error"), context.state.text(TextId::IncorrectFileType)});
        return;
    case DataFile::ReadStatus::Ok:
        break;
    }
    context.state.InitLimits();
    context.imageReplaced();
    // The loaded image becomes the reference, so unsaved changes are measured from this file and
    // not from the data before it.
    context.state.SaveSnapshot(context.image);
    context.state.FileName = path;
    context.updateTitle();
    RecentFiles(context.regKeys).add(path);
    context.report(TextId::StatusOpened, {fileNameOf(path)});
}

bool SaveData(const CommandContext &context)
{
    // The whole string is compared: a chosen path such as data/Untitled.dat does not match and is
    // written without asking for a name.
    if (context.state.FileName == QLatin1String("Untitled.dat"))
        return SaveDataAs(context);
    return WriteDataFile(context);
}

bool SaveDataAs(const CommandContext &context)
{
    const QString path
        = context.prompter.saveFileName(&context.window, withoutMnemonic(context.state.text(TextId::SaveAsMenuItem)),
            context.state.FileName, QString::fromLatin1(DataFile::Filter));
    // Checked before FileName changes, so a cancelled dialog or a refused path leaves the current
    // name in force.
    if (path.isEmpty() || !maySaveTo(context, path))
        return false;
    context.state.FileName = path;
    return WriteDataFile(context);
}

bool WriteDataFile(const CommandContext &context)
{
    // SaveData comes here directly, with a name that did not pass through the check in SaveDataAs.
    if (!maySaveTo(context, context.state.FileName))
        return false;
    QString error;
    // A failed write returns before the snapshot, so the changes still count as unsaved.
    if (!DataFile::write(context.state.FileName, context.image, &error)) {
        context.prompter.ask(&context.window, {QMessageBox::Warning, ProductName, error});
        return false;
    }
    // What is on disk now is what later changes are measured against.
    context.state.SaveSnapshot(context.image);
    context.updateTitle();
    RecentFiles(context.regKeys).add(context.state.FileName);
    context.report(TextId::StatusSaved, {fileNameOf(context.state.FileName)});
    return true;
}

} // namespace vx48::FileCommands
