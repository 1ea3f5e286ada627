#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx48 {
class MemoryImage;
}

namespace vx48::cli {

struct Command;

// A command line that parsed: the command and its arguments.
class Invocation
{
public:
    Invocation(const Command &command, const QCommandLineParser &parser)
        : m_command(command)
        , m_parser(parser)
    {
    }

    // The input file at index (0 for the first).
    QString input(int index = 0) const { return m_parser.positionalArguments().value(index); }
    QString output() const { return m_parser.value(QStringLiteral("output")); }
    bool isSet(const char *name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    QString value(const char *name) const { return m_parser.value(QString::fromLatin1(name)); }

    // Prints the reason with a pointer to the command's help; returns ExitUsage.
    int usageError(const QString &reason) const;

private:
    const Command &m_command;
    const QCommandLineParser &m_parser;
};

// One command of the tool: its word, help texts, options and the function that runs it.
struct Command
{
    QString name;
    QString synopsis;
    QString summary;
    int inputCount; // how many input files follow the command word
    QList<QCommandLineOption> options;
    int (*run)(const Invocation &);
    // When the options given change it: how many input files follow (instead of inputCount).
    int (*inputCountFor)(const QCommandLineParser &) = nullptr;

    bool hasOption(const char *name) const;
};

using CommandTable = std::vector<Command>;

// "-o, --output FILE"
QCommandLineOption outputOption(const QString &valueName, const QString &description);
// An option --name that takes a value.
QCommandLineOption valueOption(const char *name, const QString &valueName, const QString &description);

// The largest count a command takes (of radios, for instance).
inline constexpr int MaxCount = 9999;
// A count 1..MaxCount written in digits only; nullopt otherwise.
std::optional<int> parseCount(const QString &text);

// One line per command (synopsis and summary) for the program's usage text.
QString commandsUsage(const CommandTable &table);

const Command *findCommand(const CommandTable &table, const QString &word);

// Parses the arguments after the command word, answers --help, checks the arguments and runs
// the command; returns the exit status.
int runCommand(const Command &command, const QStringList &arguments);

// Prints the reason as one line; returns ExitFailure.
int failure(const QString &reason);

// The image held by a data file; prints why there is none (naming the file when asked, for a
// command that reads more than one).
enum class NameFile { No, Yes };
std::optional<MemoryImage> readDataFile(const QString &path, NameFile nameFile = NameFile::No);

// Writes the image as a data file; prints why it could not and returns ExitFailure then.
int writeDataFile(const QString &path, const MemoryImage &image);

} // namespace vx48::cli
