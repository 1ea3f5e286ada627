/*
 * Lists which serial device stands for each COM number and whether it can be opened. portReport
 * supplies the rows, using the settings file at the default path; runPorts selects rows, lineOf
 * turns each into four texts, and table aligns them for standard output. An empty path in a row
 * means that no device stands for that number.
 */
#include "PortsCommand.h"

#include "Console.h"

#include "core/serial/PortDiagnosis.h"
#include "core/serial/PortReport.h"
#include "core/state/RegKeys.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vx48::cli {

namespace {

constexpr char AllName[] = "all";
const QString NoValue = QStringLiteral("-");

// "FTDI / FT232R USB UART 0403:6001"; "-" when the system tells nothing about the device.
QString deviceText(const SerialDeviceInfo &device)
{
    const QString description = deviceDescription(device);
    return description.isEmpty() ? NoValue : description;
}

using Line = std::array<QString, 4>;

Line lineOf(const PortReportRow &row)
{
    const QString number = QStringLiteral("COM%1").arg(row.number);
    // An unmapped number has no device or verdict worth showing, so fixed texts fill its columns.
    if (row.path.isEmpty())
        return {number, NoValue, NoValue, QStringLiteral("no device")};
    return {number, row.path, deviceText(row.device), row.verdict.reason};
}

// Columns padded to their widest text; the last one is not padded.
QString table(const std::vector<Line> &lines)
{
    // One width fewer than a Line has columns: the last column stays unpadded, which avoids
    // trailing blanks.
    std::array<qsizetype, 3> widths{};
    for (const Line &line : lines) {
        for (std::size_t k = 0; k < widths.size(); ++k)
            widths[k] = std::max(widths[k], line[k].size());
    }
    QString text;
    for (const Line &line : lines) {
        // Two blanks separate the columns. If the widest number is "COM12", the width is 5 and
        // "COM3" is padded to 7 characters.
        for (std::size_t k = 0; k < widths.size(); ++k)
            text += line[k].leftJustified(widths[k] + 2);
        text += line.back() + u'\n';
    }
    return text;
}

int runPorts(const Invocation &call)
{
    const QList<PortReportRow> rows = portReport(RegKeys::defaultFilePath());
    const bool all = call.isSet(AllName);
    std::vector<Line> lines;
    for (const PortReportRow &row : rows) {
        if (all || !row.path.isEmpty())
            lines.push_back(lineOf(row));
    }
    // This looks at all rows, not at the selected lines. With --all and no device mapped, lines is
    // full of "no device" entries, yet the single sentence is printed instead.
    const bool anyMapped
        = std::any_of(rows.cbegin(), rows.cend(), [](const PortReportRow &row) { return !row.path.isEmpty(); });
    const QString text = anyMapped ? table(lines) : QStringLiteral("No serial device stands for COM1..COM20.\n");
    if (!writeStdout(text.toUtf8()))
        return failure(QStringLiteral("cannot write to standard output"));
    // Finding no device is a valid answer and also ends with success; only a failed write does
    // not.
    return ExitSuccess;
}

} // namespace

const CommandTable &portsCommands()
{
    static const CommandTable table{
        {QStringLiteral("ports"), QStringLiteral("ports [--all]"),
            QStringLiteral("List the serial devices COM1..COM20 stand for and whether you may open them."), 0,
            {QCommandLineOption(
                QString::fromLatin1(AllName), QStringLiteral("Also list the numbers that stand for no device."))},
            runPorts},
    };
    return table;
}

} // namespace vx48::cli
