#include "FileCommands.h"

#include "Console.h"

#include "app/TextTable.h"
#include "channels/ChannelCsv.h"
#include "datafile/DataFile.h"
#include "datafile/SafeFileWriter.h"
#include "image/BandByte.h"
#include "image/MemoryImage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace vx48::cli {

namespace {

constexpr char OutputName[] = "output";
constexpr char BandName[] = "band";
constexpr char LangName[] = "lang";

// Bit 0 of this byte tells the model: 0 VHF (band codes 0..3), 1 UHF (band codes 4..12).

constexpr int TextIncorrectFileType = 1319;

struct Command;

// A command line that parsed: the command and its arguments.
class Invocation
{
public:
    Invocation(const Command &command, const QCommandLineParser &parser) : m_command(command), m_parser(parser) {}

    QString input() const { return m_parser.positionalArguments().value(0); }
    QString output() const { return m_parser.value(QString::fromLatin1(OutputName)); }
    bool isSet(const char *name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    QString value(const char *name) const { return m_parser.value(QString::fromLatin1(name)); }

    int usageError(const QString &reason) const;

private:
    const Command &m_command;
    const QCommandLineParser &m_parser;
};

struct Command
{
    QString name;
    QString synopsis;
    QString summary;
    bool takesInput;
    QList<QCommandLineOption> options;
    int (*run)(const Invocation &);

    bool hasOption(const char *name) const
    {
        return std::any_of(options.cbegin(), options.cend(), [name](const QCommandLineOption &option) {
            return option.names().contains(QString::fromLatin1(name));
        });
    }
};

int usageError(const Command &command, const QString &reason)
{
    printError(
        QStringLiteral("%1 (see \"%2 %3 --help\")").arg(reason, QString::fromLatin1(ProgramName), command.name));
    return ExitUsage;
}

int Invocation::usageError(const QString &reason) const
{
    return cli::usageError(m_command, reason);
}

int failure(const QString &reason)
{
    printError(reason);
    return ExitFailure;
}

// Digits only: no sign, blanks or base prefix.
std::optional<int> parseBandCode(const QString &text)
{
    const bool digits = !text.isEmpty() && text.size() <= 2
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return std::nullopt;
    const int code = text.toInt();
    return code <= HighestBandCode ? std::optional(code) : std::nullopt;
}


std::optional<int> parseLanguage(const QString &text)
{
    if (text == u"en")
        return 0;
    if (text == u"zh")
        return 1;
    return std::nullopt;
}

// The image held by a data file; prints why there is none.
std::optional<MemoryImage> readDataFile(const QString &path)
{
    MemoryImage image;
    QString error;
    switch (DataFile::read(path, image, &error)) {
    case DataFile::ReadStatus::Ok:
        return image;
    case DataFile::ReadStatus::Unreadable:
        printError(QStringLiteral("cannot read %1: %2").arg(path, error));
        return std::nullopt;
    case DataFile::ReadStatus::IncorrectType:
        printError(TextTable::builtIn().text(TextIncorrectFileType, 0));
        return std::nullopt;
    }
    return std::nullopt;
}

// The image held by a raw image file of exactly MemoryImage::Size bytes; prints why there is none.
std::optional<MemoryImage> readRawImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // One byte more than an image tells a larger file without reading all of it.
    const QByteArray bytes = file.read(MemoryImage::Size + 1);
    if (file.error() != QFileDevice::NoError) {
        printError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    MemoryImage image;
    if (!image.assign(bytes)) {
        // A pipe or a device has no size to tell.
        printError(file.isSequential()
                       ? QStringLiteral("%1 is not %2 bytes long like a memory image").arg(path).arg(MemoryImage::Size)
                       : QStringLiteral("%1 is %2 bytes long; a memory image is %3 bytes")
                             .arg(path)
                             .arg(file.size())
                             .arg(MemoryImage::Size));
        return std::nullopt;
    }
    return image;
}

int writeDataFile(const QString &path, const MemoryImage &image)
{
    QString error;
    if (!DataFile::write(path, image, &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(path, error));
    return ExitSuccess;
}

int writeRawImage(const QString &path, const MemoryImage &image)
{
    const QByteArray bytes = image.toByteArray();
    QString error;
    if (!writeFileSafely(path, bytes, &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(path, error));
    return ExitSuccess;
}

int runNew(const Invocation &call)
{
    MemoryImage image;
    InitMemoryImage(image);
    if (call.isSet(BandName)) {
        const QString text = call.value(BandName);
        const auto code = parseBandCode(text);
        if (!code)
            return call.usageError(
                QStringLiteral("--band takes a band code 0..%1, not \"%2\"").arg(HighestBandCode).arg(text));
        writeBandCode(image, *code);
    }
    return writeDataFile(call.output(), image);
}

int runUnpack(const Invocation &call)
{
    const auto image = readDataFile(call.input());
    return image ? writeRawImage(call.output(), *image) : ExitFailure;
}

int runPack(const Invocation &call)
{
    const auto image = readRawImage(call.input());
    return image ? writeDataFile(call.output(), *image) : ExitFailure;
}

int runChannels(const Invocation &call)
{
    int languageIndex = 0;
    if (call.isSet(LangName)) {
        const QString text = call.value(LangName);
        const auto parsed = parseLanguage(text);
        if (!parsed)
            return call.usageError(QStringLiteral("--lang takes en or zh, not \"%1\"").arg(text));
        languageIndex = *parsed;
    }
    const auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    if (!writeStdout(channelTableCsv(*image, languageIndex)))
        return failure(QStringLiteral("cannot write to standard output"));
    return ExitSuccess;
}

QCommandLineOption outputOption(const QString &valueName, const QString &description)
{
    return QCommandLineOption({QStringLiteral("o"), QString::fromLatin1(OutputName)}, description, valueName);
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
}

const std::vector<Command> &commands()
{
    static const std::vector<Command> table{
        {QStringLiteral("new"),
         QStringLiteral("new [--band N] -o OUT.dat"),
         QStringLiteral("Write the data file of a fresh memory image."),
         false,
         {QCommandLineOption(QString::fromLatin1(BandName),
                             QStringLiteral("Set the band byte and the model bit for band code N (0..12)."),
                             QStringLiteral("N")),
          outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))},
         runNew},
        {QStringLiteral("unpack"),
         QStringLiteral("unpack IN.dat -o OUT.bin"),
         QStringLiteral("Write the 4096-byte memory image held by a data file."),
         true,
         {outputOption(QStringLiteral("OUT.bin"), QStringLiteral("The memory image file to write."))},
         runUnpack},
        {QStringLiteral("pack"),
         QStringLiteral("pack IN.bin -o OUT.dat"),
         QStringLiteral("Write a data file holding a raw 4096-byte memory image."),
         true,
         {outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))},
         runPack},
        {QStringLiteral("channels"),
         QStringLiteral("channels IN.dat [--lang en|zh]"),
         QStringLiteral("Print the channel table of a data file as CSV."),
         true,
         {QCommandLineOption(QString::fromLatin1(LangName),
                             QStringLiteral("Language of the texts: en (the default) or zh."),
                             QStringLiteral("en|zh"))},
         runChannels},
    };
    return table;
}

const Command *findCommand(const QString &word)
{
    const auto &table = commands();
    const auto found = std::find_if(table.cbegin(), table.cend(), [&word](const Command &command) {
        return command.name == word;
    });
    return found == table.cend() ? nullptr : &*found;
}

QString optionLabel(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString label = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        label += u' ' + option.valueName();
    return label;
}

// Two-column lines: each label padded to the widest, then its text.
QString columns(const std::vector<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    QString text;
    for (const auto &[label, description] : rows)
        text += QStringLiteral("  ") + label.leftJustified(width + 2) + description + u'\n';
    return text;
}

QString helpText(const Command &command)
{
    std::vector<std::pair<QString, QString>> rows;
    for (const QCommandLineOption &option : command.options)
        rows.emplace_back(optionLabel(option), option.description());
    const QCommandLineOption help = helpOption();
    rows.emplace_back(optionLabel(help), help.description());
    return QStringLiteral("Usage: %1 %2\n\n%3\n\nOptions:\n")
               .arg(QString::fromLatin1(ProgramName), command.synopsis, command.summary)
        + columns(rows);
}

// Why the arguments of a parsed command line do not fit the command; empty when they do.
QString argumentProblem(const Command &command, const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    const qsizetype expected = command.takesInput ? 1 : 0;
    if (positional.size() < expected)
        return QStringLiteral("missing input file");
    if (positional.size() > expected)
        return QStringLiteral("unexpected argument \"%1\"").arg(positional.at(expected));
    for (const QCommandLineOption &option : command.options) {
        if (parser.values(option).size() > 1)
            return QStringLiteral("--%1 given more than once").arg(option.names().constLast());
    }
    if (command.hasOption(OutputName) && parser.value(QString::fromLatin1(OutputName)).isEmpty())
        return QStringLiteral("missing output file (-o)");
    return {};
}

} // namespace

QString fileCommandsUsage()
{
    std::vector<std::pair<QString, QString>> rows;
    for (const Command &command : commands())
        rows.emplace_back(command.synopsis, command.summary);
    return columns(rows);
}

bool isFileCommand(const QString &word)
{
    return findCommand(word) != nullptr;
}

int runFileCommand(const QStringList &arguments)
{
    const Command *command = findCommand(arguments.value(0));
    if (!command) {
        printError(QStringLiteral("unknown command \"%1\"").arg(arguments.value(0)));
        return ExitUsage;
    }
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    parser.addOptions(command->options);
    // parse() skips its first argument as the program's name; here that is the command word.
    if (!parser.parse(arguments))
        return usageError(*command, parser.errorText());
    if (parser.isSet(help))
        return writeStdout(helpText(*command).toUtf8()) ? ExitSuccess : ExitFailure;
    if (const QString problem = argumentProblem(*command, parser); !problem.isEmpty())
        return usageError(*command, problem);
    return command->run(Invocation(*command, parser));
}

} // namespace vx48::cli
