/*
 * Carries a command line from its command word to an exit status. findCommand picks the table
 * entry, and runCommand parses the arguments against that entry's options, answers --help, checks
 * the input count and the output paths, and only then calls the entry's run function with an
 * Invocation. The checks consult the command's own option list, so declaring an option is enough
 * to have it checked. A check returns its reason as a string, empty when there is no objection,
 * and runCommand turns it into a status. The data file helpers print their own errors, so run
 * functions just pass the status on.
 */
#include "Command.h"

#include "Console.h"

#include "core/datafile/DataFile.h"
#include "core/datafile/OutputPath.h"
#include "core/image/MemoryImage.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <algorithm>

namespace vx48::cli {

namespace {

// Must stay the same word that Invocation::output() asks the parser for.
constexpr char OutputName[] = "output";

// The options through which commands name the files they write, and how each is written.
struct OutputOption
{
    const char *name;
    OutputPath::Use use;
};
constexpr OutputOption OutputOptions[] = {
    {OutputName, OutputPath::Use::Replace},
    {"save", OutputPath::Use::Replace},
    {"trace", OutputPath::Use::Append},
    {"log", OutputPath::Use::Append},
};
// The options that name files a command reads, besides its input files.
constexpr const char *InputOptions[] = {"into", "image"};

// Kept out of Command::options, so helpText and runCommand each add it themselves and hasOption
// does not see it.
QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
}

int usageError(const Command &command, const QString &reason)
{
    // One arg() call fills all three places in a single pass, so a "%2" typed by the user and
    // quoted in the reason stays as it is.
    printError(QStringLiteral("%1 (see \"%2 %3 --help\")").arg(reason, QString::fromLatin1(ProgramName), command.name));
    return ExitUsage;
}

QString optionLabel(const QCommandLineOption &option)
{
    QStringList names;
    // One-letter names get one dash and longer ones two, as in "-o, --output OUT.csv".
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString label = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        label += u' ' + option.valueName();
    return label;
}

// Two-column lines: each label padded to the widest, then its text. A label too long for the
// first column has a line of its own, its text on the next line in the second column, so that
// one long synopsis does not push every text off the screen.
QString columns(const std::vector<std::pair<QString, QString>> &rows)
{
    constexpr qsizetype MaxLabelWidth = 44;
    // Stays 0 when every label is over the limit; each then gets a line of its own.
    qsizetype width = 0;
    for (const auto &row : rows) {
        if (row.first.size() <= MaxLabelWidth)
            width = std::max(width, row.first.size());
    }
    QString text;
    for (const auto &[label, description] : rows) {
        // Labels within the limit are never wider than width, so only the overlong ones come here.
        // With labels of 28 and 57 characters width is 28, and both texts start after 32 columns:
        // 2 + (28 + 2) below, 28 + 4 here.
        if (label.size() > width)
            text += QStringLiteral("  ") + label + u'\n' + QString(width + 4, u' ') + description + u'\n';
        else
            text += QStringLiteral("  ") + label.leftJustified(width + 2) + description + u'\n';
    }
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
    // The function wins over the fixed number when a command has one, since its options may change
    // how many files it needs.
    const qsizetype expected = command.inputCountFor ? command.inputCountFor(parser) : command.inputCount;
    if (positional.size() < expected)
        return expected > 1 ? QStringLiteral("%1 input files needed").arg(expected)
                            : QStringLiteral("missing input file");
    // Index expected is the first argument too many: with one file expected and "a b c" given, b
    // is named.
    if (positional.size() > expected)
        return QStringLiteral("unexpected argument \"%1\"").arg(positional.at(expected));
    for (const QCommandLineOption &option : command.options) {
        // value() would return just the last one given and silently drop the others. A switch
        // takes no value, so repeating it passes.
        if (parser.values(option).size() > 1)
            return QStringLiteral("--%1 given more than once").arg(option.names().constLast());
    }
    // Applies only to commands that declare the option; an empty value counts as missing too.
    if (command.hasOption(OutputName) && parser.value(QString::fromLatin1(OutputName)).isEmpty())
        return QStringLiteral("missing output file (-o)");
    return {};
}

// Gathers the positional files and those named through options, so that outputProblem can hold the
// output paths against everything the command reads.
QStringList inputFiles(const Command &command, const QCommandLineParser &parser)
{
    QStringList inputs = parser.positionalArguments();
    for (const char *name : InputOptions) {
        if (command.hasOption(name) && parser.isSet(QString::fromLatin1(name)))
            inputs.append(parser.value(QString::fromLatin1(name)));
    }
    return inputs;
}

// Why an output file of the command line may not be written (OutputPath.h), naming its option;
// empty when every one may. Checked before the command runs, so nothing is sent or written then.
QString outputProblem(const Command &command, const QCommandLineParser &parser)
{
    // The pointers lead into the constant table above and also serve as identity when an output is
    // told apart from the others.
    std::vector<std::pair<const OutputOption *, QString>> outputs;
    for (const OutputOption &option : OutputOptions) {
        // The parser warns when asked about an option it was not given, hence hasOption first.
        const QString path
            = command.hasOption(option.name) ? parser.value(QString::fromLatin1(option.name)) : QString();
        if (!path.isEmpty())
            outputs.emplace_back(&option, path);
    }
    const QStringList inputs = inputFiles(command, parser);
    for (const auto &[option, path] : outputs) {
        QStringList others;
        for (const auto &other : outputs) {
            // Compares the option, not the path: with "-o a.dat --save a.dat" the check of -o
            // still receives a.dat among the others, while a path is never held against its own
            // entry.
            if (other.first != option)
                others.append(other.second);
        }
        if (const auto refusal = OutputPath::check(path, option->use, inputs, others)) {
            const QString name = qstrcmp(option->name, OutputName) == 0
                ? QStringLiteral("-o")
                : QStringLiteral("--%1").arg(QString::fromLatin1(option->name));
            return QStringLiteral("%1: %2").arg(name, refusal->text(0));
        }
    }
    return {};
}

} // namespace

// Matches any of an option's names, so "o" and "output" both find the output option.
bool Command::hasOption(const char *name) const
{
    return std::any_of(options.cbegin(), options.cend(),
        [name](const QCommandLineOption &option) { return option.names().contains(QString::fromLatin1(name)); });
}

int Invocation::usageError(const QString &reason) const
{
    // The qualification is needed: a plain usageError would find this member instead of the
    // function above.
    return cli::usageError(m_command, reason);
}

QCommandLineOption valueOption(const char *name, const QString &valueName, const QString &description)
{
    // The value name is what makes the parser expect a value; with an empty one the option would
    // be a mere switch.
    return QCommandLineOption(QString::fromLatin1(name), description, valueName);
}

QCommandLineOption outputOption(const QString &valueName, const QString &description)
{
    // The long name comes last because argumentProblem puts two dashes before the last name.
    return QCommandLineOption({QStringLiteral("o"), QString::fromLatin1(OutputName)}, description, valueName);
}

std::optional<int> parseCount(const QString &text)
{
    // Four digits at most keep toInt() far from overflow and match MaxCount. "007" gives 7, while
    // "+5", " 5" and "10000" are refused.
    const bool digits = !text.isEmpty() && text.size() <= 4
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Text that is not a count becomes 0, which the range check below refuses together with a
    // written "0".
    const int count = digits ? text.toInt() : 0;
    return count >= 1 && count <= MaxCount ? std::optional(count) : std::nullopt;
}

QString commandsUsage(const CommandTable &table)
{
    std::vector<std::pair<QString, QString>> rows;
    for (const Command &command : table)
        rows.emplace_back(command.synopsis, command.summary);
    return columns(rows);
}

const Command *findCommand(const CommandTable &table, const QString &word)
{
    const auto found
        = std::find_if(table.cbegin(), table.cend(), [&word](const Command &command) { return command.name == word; });
    // Points into the table, so it is valid only while the table lives and is not changed.
    return found == table.cend() ? nullptr : &*found;
}

int runCommand(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    parser.addOptions(command.options);
    // parse() skips its first argument as the program's name; here that is the command word.
    if (!parser.parse(arguments))
        return usageError(command, parser.errorText());
    // Comes before the argument checks so that help is available without any files named. A parse
    // error still wins over it.
    if (parser.isSet(help))
        return writeStdout(helpText(command).toUtf8()) ? ExitSuccess : ExitFailure;
    if (const QString problem = argumentProblem(command, parser); !problem.isEmpty())
        return usageError(command, problem);
    // An unusable output path ends with ExitFailure, not ExitUsage, and without the pointer to the
    // help.
    if (const QString problem = outputProblem(command, parser); !problem.isEmpty())
        return failure(problem);
    // The Invocation only refers to the command and to this local parser, so a run function must
    // not keep it after returning.
    return command.run(Invocation(command, parser));
}

int failure(const QString &reason)
{
    printError(reason);
    return ExitFailure;
}

// The image held by a data file; prints why there is none.
std::optional<MemoryImage> readDataFile(const QString &path, NameFile nameFile)
{
    MemoryImage image;
    QString error;
    // The image is handed out only for Ok; after the other results it is dropped, whatever the
    // read left in it.
    switch (DataFile::read(path, image, &error)) {
    case DataFile::ReadStatus::Ok:
        return image;
    case DataFile::ReadStatus::Unreadable:
        printError(QStringLiteral("cannot read %1: %2").arg(path, error));
        return std::nullopt;
    case DataFile::ReadStatus::IncorrectType: {
        const QString reason = TextTable::builtIn().text(TextId::IncorrectFileType, 0);
        // The text for a wrong type does not name the file, so the path is put before it when the
        // command reads several.
        printError(nameFile == NameFile::Yes ? QStringLiteral("%1: %2").arg(path, reason) : reason);
        return std::nullopt;
    }
    }
    // Every case above returns; this covers a value outside the enumeration.
    return std::nullopt;
}

int writeDataFile(const QString &path, const MemoryImage &image)
{
    QString error;
    if (!DataFile::write(path, image, &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(path, error));
    return ExitSuccess;
}

} // namespace vx48::cli
