/*
 * Entry point of the command line program. It joins the command tables of all families into one,
 * and that table serves both the general help and the lookup of the command word. main() looks
 * only at the first argument: it answers the general options itself and hands everything else to
 * the matching command, whose result becomes the exit status.
 */
#include "CloneCommands.h"
#include "Command.h"
#include "Console.h"
#include "CsvCommands.h"
#include "DiffCommand.h"
#include "DocumentCommands.h"
#include "FileCommands.h"
#include "PortsCommand.h"
#include "SimulateCommand.h"
#include "TuneCommand.h"
#include "core/text/ProductName.h"

#include <QCoreApplication>

namespace {

using vx48::cli::CommandTable;

const CommandTable &allCommands()
{
    // Joined once, on the first call. The families are copied in, so the pointer that
    // findCommand() returns refers to this table, which lives as long as the program.
    static const CommandTable table = [] {
        CommandTable all = vx48::cli::fileCommands();
        for (const auto &family : {vx48::cli::csvCommands(), vx48::cli::documentCommands(), vx48::cli::diffCommands(),
                 vx48::cli::cloneCommands(), vx48::cli::portsCommands(), vx48::cli::tuneCommands(),
                 vx48::cli::simulateCommands()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return table;
}

QString usage()
{
    // arg() applies to the first literal only. The command texts are added afterwards, so a
    // percent sign in them is left alone.
    return QStringLiteral("Usage: vx48-cli <command> [options]\n"
                          "\n"
                          "Works on %1 memory images, data files and radios from scripts.\n"
                          "\n"
                          "Commands:\n")
               .arg(vx48::ProductName)
        + vx48::cli::commandsUsage(allCommands())
        + QStringLiteral("\n"
                         "Options:\n"
                         "  -h, --help     Show this help.\n"
                         "  -v, --version  Show the program's version.\n"
                         "\n"
                         "\"vx48-cli <command> --help\" shows the options of a command.\n");
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace vx48::cli;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

    // Drops the program name, so args starts with the command word.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printError(QStringLiteral("no command given (see \"vx48-cli --help\")"));
        return ExitUsage;
    }
    const QString &word = args.first();
    if (word == u"-h" || word == u"--help")
        return writeStdout(usage().toUtf8()) ? ExitSuccess : ExitFailure;
    if (word == u"-v" || word == u"--version") {
        const QString version = QStringLiteral("vx48-cli %1\n").arg(QCoreApplication::applicationVersion());
        return writeStdout(version.toUtf8()) ? ExitSuccess : ExitFailure;
    }
    // args still contains the command word as its first entry. A --help after the command also
    // arrives here, since only the first word was compared above.
    if (const Command *command = findCommand(allCommands(), word))
        return runCommand(*command, args);
    printError(QStringLiteral("unknown command \"%1\" (see \"vx48-cli --help\")").arg(word));
    return ExitUsage;
}
