/*
 * Implements the commands that move channels between data files and CSV lists. An export reads one
 * image and writes its list. Both imports load the base file's image into a ChannelTable, let the
 * core work out a ChannelImport::Result against it, print the notes, and give up or hand the
 * result to writeImported. That function is the only place where the table and image are changed
 * by an import, so a refusal before it leaves no output behind. The messages go to standard error.
 */
#include "CsvCommands.h"

#include "Command.h"
#include "Console.h"

#include "core/channels/ChannelCsvExchange.h"
#include "core/channels/ChannelTable.h"
#include "core/channels/ChannelsFromDataFile.h"
#include "core/datafile/BoundedFileReader.h"
#include "core/datafile/SafeFileWriter.h"
#include "core/image/MemoryImage.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <optional>

namespace vx48::cli {

namespace {

// The option table and the run functions share these names. "into" is also listed among the input
// options in Command.cpp, which is how the base file gets compared with the output path; renaming
// it here alone would lose that.
constexpr char IntoName[] = "into";
constexpr char SkipBadName[] = "skip-bad";
constexpr char ChannelsName[] = "channels";
constexpr char AtName[] = "at";
constexpr int English = 0;
// The refused rows named on standard error one by one; the others are counted.
constexpr qsizetype PrintedRefusals = 100;

// The bytes of a channel list file; prints why there are none.
std::optional<QByteArray> readCsvFile(const QString &path)
{
    QByteArray bytes;
    QString error;
    // The size limit is applied while reading, so an oversized file is refused without being
    // parsed.
    switch (readFileAtMost(path, ChannelCsvExchange::MaxFileSize, &bytes, &error)) {
    case BoundedReadStatus::Ok:
        return bytes;
    // Too large a file is reported as one of the wrong type, with neither its size nor its path.
    case BoundedReadStatus::TooLarge:
        printError(TextTable::builtIn().text(TextId::IncorrectFileType, English));
        return std::nullopt;
    case BoundedReadStatus::Failed:
        printError(QStringLiteral("cannot read %1: %2").arg(path, error));
        return std::nullopt;
    }
    return std::nullopt;
}

// Prints the warnings and the summary line of an import from input.
void printImportNotes(const QString &input, const ChannelImport::Result &imported)
{
    for (const auto &warning : imported.warnings)
        printError(QStringLiteral("warning: %1: %2").arg(input, ChannelImport::describe(warning, English)));
    // The summary is no error, but printError keeps it on standard error along with the warnings.
    printError(QStringLiteral("%1: %2").arg(input, ChannelImport::summary(imported, English)));
}

// Stores the channels taken into image and writes it as the data file path.
int writeImported(const ChannelImport::Result &imported, ChannelTable &table, MemoryImage &image, const QString &path)
{
    // Must come before the loop: storeRow takes the rows from the table, which has the imported
    // values only after the edit is applied.
    imported.edit.redo(table);
    // Only the channels taken are stored: the others keep their bytes exactly.
    for (const int channel : imported.channels)
        table.storeRow(image, channel);
    return writeDataFile(path, image);
}

int runExport(const Invocation &call)
{
    const auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    // The image is complete by now, so a data file that cannot be read never costs an existing CSV
    // file.
    QString error;
    if (!writeFileSafely(call.output(), ChannelCsvExchange::exportCsv(*image), &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(call.output(), error));
    return ExitSuccess;
}

int runImport(const Invocation &call)
{
    // The general checks insist only on -o, so a missing or empty --into is caught here, before
    // any file is read.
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
    // The table has to hold the base file's channels before the import, which works against both
    // the table and the image.
    table.LoadChannelTable(*image);
    // No radio is involved here to report its bands, so default limits are passed.
    const ChannelCsvExchange::Import imported = ChannelCsvExchange::importCsv(*csv, table, *image, FrequencyLimits{});
    // An error concerns the list as a whole and ends the command, even with --skip-bad; refused
    // rows are dealt with separately below.
    if (!imported.error.isEmpty())
        return failure(QStringLiteral("%1: %2").arg(call.input(), imported.error));
    const QStringList refusals = ChannelImport::describeRefusals(imported, English);
    for (const QString &line : refusals.mid(0, PrintedRefusals))
        printError(QStringLiteral("%1: %2").arg(call.input(), line));
    // With 250 refused rows, 100 are printed and this line reports the other 150; with exactly 100
    // it is left out.
    if (imported.refusedCount() > PrintedRefusals) {
        printError(QStringLiteral("%1: and %2 more row(s) refused, not listed")
                       .arg(call.input())
                       .arg(imported.refusedCount() - PrintedRefusals));
    }
    // Printed before the decision to write, so the warnings and the summary also appear when the
    // command then fails.
    printImportNotes(call.input(), imported);
    // By default the import is all or nothing: one refused row among ten keeps the other nine from
    // being written, unless --skip-bad is given.
    if (imported.refusedCount() > 0 && !call.isSet(SkipBadName)) {
        return failure(QStringLiteral("nothing written: %1 row(s) refused (--skip-bad writes the others)")
                           .arg(imported.refusedCount()));
    }
    // Reached when --skip-bad left no row over or the list had none to take. Failing here avoids
    // writing a mere copy of the base file as if something had been imported.
    if (imported.channels.isEmpty())
        return failure(QStringLiteral("nothing written: no row of %1 could be taken").arg(call.input()));
    return writeImported(imported, table, *image, call.output());
}

int runImportChannels(const Invocation &call)
{
    const QString basePath = call.value(IntoName);
    if (basePath.isEmpty())
        return call.usageError(QStringLiteral("missing data file to import into (--into)"));
    // Without --channels the default range stands, which the help describes as all channels.
    ChannelsFromDataFile::Range range;
    if (call.isSet(ChannelsName)) {
        const auto given = ChannelsFromDataFile::parseRange(call.value(ChannelsName));
        if (!given)
            return call.usageError(QStringLiteral("--channels takes a channel or a range such as 1-16"));
        // Replaces the whole range including its at member, so --at has to be applied afterwards
        // or it would be lost.
        range = *given;
    }
    if (call.isSet(AtName)) {
        // Accepts 1 to 9999 in plain digits, so "--at 0" is a usage error.
        const auto at = parseCount(call.value(AtName));
        if (!at)
            return call.usageError(QStringLiteral("--at takes a channel number"));
        range.at = *at;
    }
    // Two data files are read in this command, so a wrong type must be reported with the path to
    // tell which one is meant.
    const auto other = readDataFile(call.input(), NameFile::Yes);
    if (!other)
        return ExitFailure;
    auto image = readDataFile(basePath, NameFile::Yes);
    if (!image)
        return ExitFailure;

    ChannelTable table;
    table.LoadChannelTable(*image);
    // The channels come from other; table and image both belong to the base file.
    const ChannelImport::Result imported = ChannelsFromDataFile::importChannels(*other, table, *image, range);
    if (!imported.error.isEmpty())
        return failure(imported.error);
    printImportNotes(call.input(), imported);
    // Empty channels are left out, so a valid range can still yield nothing; that counts as a
    // failure and no output is written.
    if (imported.channels.isEmpty()) {
        return failure(QStringLiteral("nothing written: channels %1-%2 of %3 are all empty")
                           .arg(range.first)
                           .arg(range.last)
                           .arg(call.input()));
    }
    return writeImported(imported, table, *image, call.output());
}

} // namespace

const CommandTable &csvCommands()
{
    // Built on the first call and kept until the program ends, so pointers from findCommand into
    // it stay valid. The 1 in each entry counts only the file after the command word; the base
    // file comes through --into. inputCountFor stays null, so that count is fixed.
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
        {QStringLiteral("import-channels"),
            QStringLiteral("import-channels OTHER.dat --into BASE.dat [--channels A-B] [--at N] -o OUT.dat"),
            QStringLiteral("Take channels of another data file into a data file."), 1,
            {valueOption(IntoName, QStringLiteral("BASE.dat"),
                 QStringLiteral("The data file whose other channels and settings are kept.")),
                valueOption(ChannelsName, QStringLiteral("A-B"),
                    QStringLiteral("The channels of OTHER.dat to take (all of them by default); empty ones are "
                                   "left out.")),
                valueOption(AtName, QStringLiteral("N"),
                    QStringLiteral("The channel the first of them goes to (by default where it is).")),
                outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))},
            runImportChannels},
    };
    return table;
}

} // namespace vx48::cli
