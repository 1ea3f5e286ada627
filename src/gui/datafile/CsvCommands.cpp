#include "datafile/CsvCommands.h"

#include "app/AppState.h"
#include "app/CommandContext.h"
#include "app/TextId.h"
#include "channels/ChannelCsvExchange.h"
#include "channels/ChannelForm.h"
#include "datafile/ExchangeFile.h"
#include "edit/EditCommands.h"

#include <QFileInfo>

namespace vx48::CsvCommands {

void importCsv(const CommandContext &context)
{
    QString path;
    const std::optional<QByteArray> bytes
        = ExchangeFile::chooseAndRead(context, TextId::CsvFileFilter, ChannelCsvExchange::MaxFileSize, &path);
    if (!bytes)
        return;

    const ChannelCsvExchange::Import imported
        = ChannelCsvExchange::importCsv(*bytes, context.cells, context.image, context.state.limits());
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
    const QString path = ExchangeFile::chooseAndWrite(context, TextId::CsvFileFilter, QStringLiteral(".csv"),
        [&context] { return ChannelCsvExchange::exportCsv(context.cells, context.image); });
    if (path.isEmpty())
        return;
    context.report(TextId::StatusExported, {QFileInfo(path).fileName()});
}

} // namespace vx48::CsvCommands
