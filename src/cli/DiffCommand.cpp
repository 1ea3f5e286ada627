/*
 * Prints the differences between two data files, or between a radio and a data file, and turns the
 * outcome into an exit status. runDiff picks one of two helpers by whether --port is set. Each
 * helper returns the list of differences, or nothing with the exit status left in *status. An
 * empty list is therefore a real answer, "no differences", and not a failure.
 */
#include "DiffCommand.h"

#include "CloneCommands.h"
#include "Console.h"
#include "TraceOption.h"

#include "core/compare/DiffText.h"
#include "core/compare/ImageDiff.h"
#include "core/image/MemoryImage.h"
#include "core/jobs/RadioCheck.h"

#include <optional>

namespace vx48::cli {

namespace {

constexpr char PortName[] = "port";
// The differences are printed in English, whatever the program's language.
constexpr int English = 0;

// The radio on --port compared with the file: the file is read first, so that nothing is sent
// for a file that cannot be compared.
std::optional<QList<ImageDifference>> radioDifferences(const Invocation &call, int *status)
{
    const auto file = readDataFile(call.input(0), NameFile::Yes);
    // With --port an unreadable file gets its own status, so that a script can tell it from the 1
    // that reports differences.
    if (!file) {
        *status = ExitNoRead;
        return std::nullopt;
    }
    const auto read = readRadio(call, status);
    if (!read) {
        // Only the general failure becomes ExitNoRead; a more specific status set by readRadio,
        // such as one for wrong usage, goes out unchanged.
        if (*status == ExitFailure)
            *status = ExitNoRead;
        return std::nullopt;
    }
    return RadioCheck::differences(*file, read->image, read->bands);
}

std::optional<QList<ImageDifference>> fileDifferences(const Invocation &call, int *status)
{
    // Both options concern reading a radio, so without --port they are refused before either file
    // is opened.
    for (const char *name : {"ident", "trace"}) {
        if (call.isSet(name)) {
            *status = call.usageError(QStringLiteral("--%1 goes with --port").arg(QString::fromLatin1(name)));
            return std::nullopt;
        }
    }
    *status = ExitFailure;
    const auto before = readDataFile(call.input(0), NameFile::Yes);
    if (!before)
        return std::nullopt;
    const auto after = readDataFile(call.input(1), NameFile::Yes);
    if (!after)
        return std::nullopt;
    return diffImages(*before, *after);
}

int runDiff(const Invocation &call)
{
    int status = ExitFailure;
    const auto found = call.isSet(PortName) ? radioDifferences(call, &status) : fileDifferences(call, &status);
    if (!found)
        return status;
    const QList<ImageDifference> &differences = *found;
    QString text;
    for (const ImageDifference &difference : differences)
        text += differenceLine(difference, English) + u'\n';
    if (!writeStdout(text.toUtf8()))
        return failure(QStringLiteral("cannot write to standard output"));
    // Differences end with ExitFailure although the command did its work, so scripts can test for
    // equality without reading the text.
    return differences.isEmpty() ? ExitSuccess : ExitFailure;
}

} // namespace

const CommandTable &diffCommands()
{
    // The lambda answers 1 with --port and 2 without, matching what the helpers read: input(0)
    // alone, or input(0) and input(1).
    static const CommandTable table{
        {QStringLiteral("diff"), QStringLiteral("diff A.dat B.dat | diff --port DEV [--trace FILE] FILE.dat"),
            QStringLiteral("Print the differences of two data files by meaning, or of the radio from a data file "
                           "(the radio is read, nothing is written). Exit status 1 when they differ; with --port, "
                           "3 when the file or the radio could not be read."),
            2, {portOption(), identOption(), traceOption()}, runDiff,
            [](const QCommandLineParser &parser) { return parser.isSet(QString::fromLatin1(PortName)) ? 1 : 2; }},
    };
    return table;
}

} // namespace vx48::cli
