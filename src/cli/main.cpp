#include "Console.h"
#include "FileCommands.h"

#include <QCoreApplication>

namespace {

QString usage()
{
    return QStringLiteral("Usage: vx48-cli <command> [options]\n"
                          "\n"
                          "Works on Tamel VX48 memory images and data files from scripts.\n"
                          "\n"
                          "Commands:\n")
        + vx48::cli::fileCommandsUsage()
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

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printError(QStringLiteral("no command given (see \"vx48-cli --help\")"));
        return ExitUsage;
    }
    const QString &command = args.first();
    if (command == u"-h" || command == u"--help")
        return writeStdout(usage().toUtf8()) ? ExitSuccess : ExitFailure;
    if (command == u"-v" || command == u"--version") {
        const QString version = QStringLiteral("vx48-cli %1\n").arg(QCoreApplication::applicationVersion());
        return writeStdout(version.toUtf8()) ? ExitSuccess : ExitFailure;
    }
    if (isFileCommand(command))
        return runFileCommand(args);
    printError(QStringLiteral("unknown command \"%1\" (see \"vx48-cli --help\")").arg(command));
    return ExitUsage;
}
