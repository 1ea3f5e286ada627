/*
 * Converts between a data file and a YAML document of the whole radio. Export reads the image,
 * renders it and writes the text; import reads the text under a size limit, parses it into an
 * image and writes the data file. Both finish reading and converting before they open the output,
 * so input that cannot be used leaves an existing output file as it was.
 */
#include "DocumentCommands.h"

#include "Command.h"
#include "Console.h"

#include "core/datafile/BoundedFileReader.h"
#include "core/datafile/SafeFileWriter.h"
#include "core/document/RadioDocument.h"
#include "core/image/MemoryImage.h"

#include <QCoreApplication>

namespace vx48::cli {

namespace {

// The refused values named on standard error one by one; the others are counted.
constexpr qsizetype PrintedRefusals = 100;

// The command line speaks English.
constexpr int English = 0;

int runExport(const Invocation &call)
{
    const auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    // The program's name and version, joined by a blank, are handed to toYaml as the writer of the
    // document.
    const QString writer
        = QStringLiteral("%1 %2").arg(QString::fromLatin1(ProgramName), QCoreApplication::applicationVersion());
    QString error;
    if (!writeFileSafely(call.output(), RadioDocument::toYaml(*image, writer), &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(call.output(), error));
    return ExitSuccess;
}

int runImport(const Invocation &call)
{
    QByteArray yaml;
    QString error;
    // The size limit applies while reading, so an oversized file is turned away before the parser
    // sees it. Only the Failed case has a system error text to pass on.
    switch (readFileAtMost(call.input(), RadioDocument::MaxFileSize, &yaml, &error)) {
    case BoundedReadStatus::Ok:
        break;
    case BoundedReadStatus::TooLarge:
        return failure(QStringLiteral("%1 is larger than a radio document can be").arg(call.input()));
    case BoundedReadStatus::Failed:
        return failure(QStringLiteral("cannot read %1: %2").arg(call.input(), error));
    }
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    // A missing image, not a non-empty refusal list, decides that the import failed.
    if (!imported.image) {
        // mid() copes with a list shorter than the limit, so no length check is needed.
        for (const RadioDocument::Refusal &refusal : imported.refused.mid(0, PrintedRefusals))
            printError(QStringLiteral("%1: %2").arg(call.input(), refusal.text(English)));
        // With 130 refused values, 100 are named, this line reports 30 more, and the closing
        // message gives the full 130.
        if (imported.refusedCount() > PrintedRefusals) {
            printError(QStringLiteral("%1: and %2 more value(s) refused, not listed")
                           .arg(call.input())
                           .arg(imported.refusedCount() - PrintedRefusals));
        }
        return failure(QStringLiteral("nothing written: %1 value(s) refused").arg(imported.refusedCount()));
    }
    return writeDataFile(call.output(), *imported.image);
}

} // namespace

const CommandTable &documentCommands()
{
    static const CommandTable table{
        {QStringLiteral("export-yaml"), QStringLiteral("export-yaml IN.dat -o OUT.yaml"),
            QStringLiteral("Write the whole radio of a data file as a YAML document."), 1,
            {outputOption(QStringLiteral("OUT.yaml"), QStringLiteral("The YAML document to write."))}, runExport},
        {QStringLiteral("import-yaml"), QStringLiteral("import-yaml IN.yaml -o OUT.dat"),
            QStringLiteral("Write the data file of the radio a YAML document describes."), 1,
            {outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))}, runImport},
    };
    return table;
}

} // namespace vx48::cli
