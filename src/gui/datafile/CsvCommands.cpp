/*
 * Moves channel lists between the channel table and CSV files. Import reads the chosen file's
 * bytes, converts them under the limits of the current state and passes the result to
 * takeImport(); export lets ExchangeFile ask for the path and write.
 */
#include "gui/datafile/CsvCommands.h"

#include "core/channels/ChannelCsvExchange.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"
#include "gui/commands/CommandContext.h"
#include "gui/datafile/ExchangeFile.h"
#include "gui/datafile/ImportReport.h"

#include <QFileInfo>

namespace vx48::CsvCommands {

void importCsv(const CommandContext &context)
{
    QString path;
    const std::optional<QByteArray> bytes
        = ExchangeFile::chooseAndRead(context, TextId::CsvFileFilter, ChannelCsvExchange::MaxFileSize, &path);
    // Without bytes the user cancelled or has already been warned, so nothing more is said.
    if (!bytes)
        return;

    const ChannelCsvExchange::Import imported
        = ChannelCsvExchange::importCsv(*bytes, context.cells, context.image, context.state.limits());
    if (!imported.error.isEmpty()) {
        context.warn(imported.error);
        return;
    }
    takeImport(context, imported, QFileInfo(path).fileName());
}

void exportCsv(const CommandContext &context)
{
    // The CSV text is made inside the function passed here, which runs only once a path has been
    // chosen.
    const QString path = ExchangeFile::chooseAndWrite(context, TextId::ExportCsvTitle, TextId::CsvFileFilter,
        QStringLiteral(".csv"), [&context] { return ChannelCsvExchange::exportCsv(context.cells, context.image); });
    if (path.isEmpty())
        return;
    context.report(TextId::StatusExported, {QFileInfo(path).fileName()});
}

} // namespace vx48::CsvCommands
