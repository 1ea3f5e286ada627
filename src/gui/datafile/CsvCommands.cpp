#include "datafile/CsvCommands.h"

#include "app/AppState.h"
#include "app/CommandContext.h"
#include "app/ProductName.h"
#include "app/Prompter.h"
#include "app/TextId.h"
#include "channels/ChannelCsvExchange.h"
#include "channels/ChannelForm.h"
#include "datafile/BoundedFileReader.h"
#include "datafile/SafeFileWriter.h"
#include "edit/EditCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace vx48::CsvCommands {

namespace {

// The data file's name with the CSV suffix, beside it.
QString presetName(const QString &dataFileName)
{
    const QFileInfo data(dataFileName);
    const QString name = data.completeBaseName() + QStringLiteral(".csv");
    return data.path() == u"." ? name : QDir(data.path()).filePath(name);
}

} // namespace

void importCsv(const CommandContext &context)
{
    const QString path = context.prompter.openFileName(&context.window, context.state.text(TextId::CsvFileFilter));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    switch (readFileAtMost(path, ChannelCsvExchange::MaxFileSize, &bytes, &error)) {
    case BoundedReadStatus::Failed:
        context.warn(context.state.text(TextId::FileCannotBeRead).arg(error));
        return;
    case BoundedReadStatus::TooLarge:
        context.warn(context.state.text(TextId::IncorrectFileType));
        return;
    case BoundedReadStatus::Ok:
        break;
    }

    const ChannelCsvExchange::Import imported
        = ChannelCsvExchange::importCsv(bytes, context.cells, context.image, context.state.limits());
    if (!imported.error.isEmpty()) {
        context.warn(imported.error);
        return;
    }
    context.channels.pushEdit(imported.edit);
    if (!imported.channels.isEmpty())
        context.showChannels();
    context.report(TextId::StatusImported, {QString::number(imported.channels.size()), QFileInfo(path).fileName()});
    if (imported.refused.isEmpty())
        return;
    QStringList lines;
    for (const auto &refusal : imported.refused)
        lines.append(ChannelCsvExchange::describe(refusal, context.state.LanguageIndex));
    EditCommands::showRefusedLines(context, context.state.text(TextId::CsvRowsNotTaken), lines);
}

void exportCsv(const CommandContext &context)
{
    const QString path = context.prompter.saveFileName(
        &context.window, presetName(context.state.FileName), context.state.text(TextId::CsvFileFilter));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeFileSafely(path, ChannelCsvExchange::exportCsv(context.cells, context.image), &error)) {
        context.warn(error);
        return;
    }
    context.report(TextId::StatusExported, {QFileInfo(path).fileName()});
}

} // namespace vx48::CsvCommands
