#include "datafile/FileCommands.h"

#include "app/AppState.h"
#include "app/CommandContext.h"
#include "app/Prompter.h"
#include "app/RecentFiles.h"
#include "datafile/DataFile.h"
#include "image/MemoryImage.h"

#include <QFileInfo>
#include <QMainWindow>

namespace vx48::FileCommands {

namespace {

const QString ProductName = QStringLiteral("Tamel VX48");

} // namespace

void NewData(const CommandContext &context)
{
    const auto answer = context.prompter.ask(&context.window,
        {QMessageBox::Warning, QStringLiteral("Alert!"), context.state.text(1322),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer == QMessageBox::Cancel)
        return;
    InitMemoryImage(context.image);
    context.imageReplaced();
}

void OpenData(const CommandContext &context)
{
    if (!mayDiscardImage(context))
        return;
    const QString path = context.prompter.openFileName(&context.window, QString::fromLatin1(DataFile::Filter));
    if (!path.isEmpty())
        openDataFile(context, path);
}

bool mayDiscardImage(const CommandContext &context)
{
    if (!context.state.IsModified(context.image))
        return true;
    const auto answer = context.prompter.ask(&context.window,
        {QMessageBox::Warning, ProductName, context.state.text(1320),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer == QMessageBox::Cancel)
        return false;
    // Opening would discard the edits the user asked to keep, so a failed save stops here.
    return answer != QMessageBox::Yes || SaveData(context);
}

void openDataFileAsking(const CommandContext &context, const QString &path)
{
    if (!QFileInfo::exists(path)) {
        RecentFiles(context.regKeys).remove(path);
        context.prompter.ask(&context.window, {QMessageBox::Warning, ProductName, context.state.text(1823).arg(path)});
        return;
    }
    if (mayDiscardImage(context))
        openDataFile(context, path);
}

void openDataFile(const CommandContext &context, const QString &path)
{
    switch (DataFile::read(path, context.image)) {
    case DataFile::ReadStatus::Unreadable:
        return;
    case DataFile::ReadStatus::IncorrectType:
        context.prompter.ask(
            &context.window, {QMessageBox::Critical, QStringLiteral("Error"), context.state.text(1319)});
        return;
    case DataFile::ReadStatus::Ok:
        break;
    }
    context.state.InitLimits();
    context.imageReplaced();
    context.state.SaveSnapshot(context.image);
    context.state.FileName = path;
    context.updateTitle();
    RecentFiles(context.regKeys).add(path);
}

bool SaveData(const CommandContext &context)
{
    if (context.state.FileName == QLatin1String("Untitled.dat"))
        return SaveDataAs(context);
    return WriteDataFile(context);
}

bool SaveDataAs(const CommandContext &context)
{
    const QString path
        = context.prompter.saveFileName(&context.window, context.state.FileName, QString::fromLatin1(DataFile::Filter));
    if (path.isEmpty())
        return false;
    context.state.FileName = path;
    return WriteDataFile(context);
}

bool WriteDataFile(const CommandContext &context)
{
    QString error;
    if (!DataFile::write(context.state.FileName, context.image, &error)) {
        context.prompter.ask(&context.window, {QMessageBox::Warning, ProductName, error});
        return false;
    }
    context.updateTitle();
    RecentFiles(context.regKeys).add(context.state.FileName);
    return true;
}

} // namespace vx48::FileCommands
