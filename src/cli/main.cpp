#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const Usage =
    "Usage: vx48-cli <command> [options]\n"
    "\n"
    "Works on Tamel VX48 memory images and data files from scripts.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help.\n"
    "  -v, --version  Show the program's version.\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx48-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        err << Usage;
        return 2;
    }
    const QString &command = args.first();
    if (command == u"-h" || command == u"--help") {
        out << Usage;
        return 0;
    }
    if (command == u"-v" || command == u"--version") {
        out << "vx48-cli " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    err << "vx48-cli: unknown command \"" << command << "\" (see vx48-cli --help)\n";
    return 2;
}
