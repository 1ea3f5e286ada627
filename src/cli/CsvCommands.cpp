#include "CsvCommands.h"

#include "Command.h"
#include "Console.h"

#include "app/TextId.h"
#include "app/TextTable.h"
#include "channels/ChannelCsvExchange.h"
#include "channels/ChannelTable.h"
#include "datafile/BoundedFileReader.h"
#include "datafile/SafeFileWriter.h"
#include "image/MemoryImage.h"

#include <optional>

namespace vx48::cli {

namespace {

constexpr char IntoName[] = "into";
constexpr char SkipBadName[] = "skip-bad";
constexpr int English = 0;

// The bytes of a channel list file; prints why there are none.
std::optional<QByteArray> readCsvFile(const QString &path)
{
    QByteArray bytes;
    QString error;
    switch (readFileAtMost(path, ChannelCsvExchange::MaxFileSize, &bytes, &error)) {
    case BoundedReadStatus::Ok:
        return bytes;
    case BoundedReadStatus::TooLarge:
        printError(TextTable::builtIn().text(TextId::IncorrectFileType, English));
        return std::nullopt;
    case BoundedReadStatus::Failed:
        printError(QStringLiteral("cannot read %1: %2").arg(path, error));
        return std::nullopt;
    }
    return std::nullopt;
}

int runExport(const Invocation &call)
{
    const auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    QString error;
    if (!writeFileSafely(call.output(), ChannelCsvExchange::exportCsv(*image), &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(call.output(), error));
    return ExitSuccess;
}

int runImport(const Invocation &call)
{
    const QString basePath = call.value(IntoName);
    if (basePath.isEmpty())
        return call.usageError(QStringLiteral("missing data file to import into (--into)"));
    const auto csv = readCsvFile(call.input());
    if (!csv)
        return ExitFailure;
    auto image = readDataFile(basePath);
    if (!image)
        return ExitFailure;

    ChannelTable table;
    table.LoadChannelTable(*image);
    const ChannelCsvExchange::Import imported = ChannelCsvExchange::importCsv(*csv, table, *image, FrequencyLimits{});
    if (!imported.error.isEmpty())
        return failure(QStringLiteral("%1: %2").arg(call.input(), imported.error));
    for (const auto &refusal : imported.refused)
        printError(QStringLiteral("%1: %2").arg(call.input(), ChannelCsvExchange::describe(refusal, English)));
    if (!imported.refused.isEmpty() && !call.isSet(SkipBadName)) {
        return failure(QStringLiteral("nothing written: %1 row(s) refused (--skip-bad writes the others)")
                           .arg(imported.refused.size()));
    }

    imported.edit.redo(table);
    // Only the channels the file names are stored: the others keep their bytes exactly.
    for (const int channel : imported.channels)
        table.storeRow(*image, channel);
    return writeDataFile(call.output(), *image);
}

} // namespace

const CommandTable &csvCommands()
{
    static const CommandTable table{
        {QStringLiteral("export-csv"), QStringLiteral("export-csv IN.dat -o OUT.csv"),
            QStringLiteral("Write the programmed channels of a data file as a generic CSV channel list."), 1,
            {outputOption(QStringLiteral("OUT.csv"), QStringLiteral("The CSV file to write."))}, runExport},
        {QStringLiteral("import-csv"), QStringLiteral("import-csv IN.csv --into BASE.dat [--skip-bad] -o OUT.dat"),
            QStringLiteral("Replace the channels a generic CSV channel list names in a data file."), 1,
            {valueOption(IntoName, QStringLiteral("BASE.dat"),
                 QStringLiteral("The data file whose other channels and settings are kept.")),
                QCommandLineOption(QString::fromLatin1(SkipBadName),
                    QStringLiteral("Write the rows that can be taken even when others are refused.")),
                outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))},
            runImport},
    };
    return table;
}

} // namespace vx48::cli
