#include "datafile/DocumentCommands.h"

#include "app/AppState.h"
#include "app/CommandContext.h"
#include "app/ProductName.h"
#include "app/Prompter.h"
#include "app/TextId.h"
#include "channels/ChannelForm.h"
#include "channels/ChannelRowsEdit.h"
#include "datafile/BoundedFileReader.h"
#include "datafile/FileCommands.h"
#include "datafile/SafeFileWriter.h"
#include "document/RadioDocument.h"
#include "edit/EditCommands.h"
#include "image/MemoryMapCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace vx48::DocumentCommands {

namespace {

// The data file's name with the document suffix, beside it.
QString presetName(const QString &dataFileName)
{
    const QFileInfo data(dataFileName);
    const QString name = data.completeBaseName() + QStringLiteral(".yaml");
    return data.path() == u"." ? name : QDir(data.path()).filePath(name);
}

QString writer()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QCoreApplication::applicationName()
                             : QCoreApplication::applicationName() + u' ' + version;
}

} // namespace

void importDocument(const CommandContext &context)
{
    if (!MemoryMapCommands::closeMemoryMap(context) || !FileCommands::mayDiscardImage(context))
        return;
    const QString path = context.prompter.openFileName(&context.window, context.state.text(TextId::DocumentFileFilter));
    if (path.isEmpty())
        return;
    QByteArray yaml;
    QString error;
    switch (readFileAtMost(path, RadioDocument::MaxFileSize, &yaml, &error)) {
    case BoundedReadStatus::Failed:
        context.warn(context.state.text(TextId::FileCannotBeRead).arg(error));
        return;
    case BoundedReadStatus::TooLarge:
        context.warn(context.state.text(TextId::IncorrectFileType));
        return;
    case BoundedReadStatus::Ok:
        break;
    }

    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    if (!imported.image) {
        QStringList lines;
        for (const RadioDocument::Refusal &refusal : imported.refused)
            lines.append(refusal.text());
        EditCommands::showRefusedLines(context, context.state.text(TextId::DocumentValuesRefused), lines);
        return;
    }
    context.image = *imported.image;
    // The channel table follows the new image in one step that Undo takes back.
    context.channels.pushEdit(ChannelRowsEdit::reloadChanged(context.cells, context.image));
    context.showChannels();
    context.report(TextId::StatusDocumentImported, {QFileInfo(path).fileName()});
}

void exportDocument(const CommandContext &context)
{
    const QString path = context.prompter.saveFileName(
        &context.window, presetName(context.state.FileName), context.state.text(TextId::DocumentFileFilter));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeFileSafely(path, RadioDocument::toYaml(context.image, writer()), &error)) {
        context.warn(error);
        return;
    }
    context.report(TextId::StatusDocumentExported, {QFileInfo(path).fileName()});
}

} // namespace vx48::DocumentCommands
