/*
 * Installs the build once into a temporary folder and tests the result from there: which files
 * exist, whether the layout is found from the program's folder, whether the command line tool
 * runs, and whether desktop entry, manual pages and udev rules hold what they should.
 * initTestCase() must succeed first, since the other tests read what it put under m_stage, through
 * installed(). External programs go through run(), which folds a failed start, a timeout and a
 * crash into exit code -1. Checks that need a tool the system lacks are skipped.
 */
#include "gui/commandbar/CommandLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

namespace {

struct Run
{
    // Stays -1 when the program did not end normally; err then holds QProcess's error text instead
    // of the program's output.
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    // An empty environment means the child inherits this process's; a given one replaces it whole,
    // so a caller has to start from the system environment.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The limit is two minutes. waitForFinished() also returns false when the program could not be
    // started, and a crash shows only in exitStatus().
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, process.errorString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of a help text after its heading line (e.g. "Options:") up to the next blank line.
QStringList helpSection(const QString &help, const QString &heading)
{
    const QStringList lines = help.split(u'\n');
    // The heading has to be a whole line. If it is absent, start is -1 and the loop's start >= 0
    // test leaves the section empty.
    const qsizetype start = lines.indexOf(heading);
    QStringList section;
    // Entries start two spaces in; a text that did not fit beside its entry follows further in.
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].trimmed().isEmpty(); ++i) {
        // Three leading spaces mark a continuation: "  read  Reads" is kept as "read  Reads",
        // while a line indented further is dropped.
        if (!lines[i].startsWith(QLatin1String("   ")))
            section.append(lines[i].trimmed());
    }
    return section;
}

// The words a manual page sets as tags of its paragraphs (the line after each .TP), without
// the font changes, in the page's own text.
QStringList tagWords(const QString &page)
{
    // Matches font escapes such as \fB, a leading .B or .BR request, and quotes. From
    // \fB\-\-port\fR \fIname\fR there remains \-\-port name, then --port name, and the first word
    // is --port.
    static const QRegularExpression fonts(QStringLiteral("\\\\f[BIRP]|^\\.[BIR]{1,2} |\""));
    QStringList words;
    const QStringList lines = page.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == u".TP")
            words.append(QString(lines[i + 1])
                             .remove(fonts)
                             .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                             .section(u' ', 0, 0));
    }
    return words;
}

} // namespace

// Installs the build as a package would (prefix /usr, into a staging folder) and checks what a
// user of the installed program gets.
class tst_Install : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsFiles_data();
    void installsFiles();
    void installedProgramFindsItsLayout();
    void installedCliRuns();
    void desktopEntryIsValid();
    void manPagesRenderCleanly_data();
    void manPagesRenderCleanly();
    void cliManPageDocumentsEveryCommandAndOption();
    void udevRuleOpensEachCableAdapter_data();
    void udevRuleOpensEachCableAdapter();

private:
    QString installed(const QString &path) const { return m_stage.filePath(QStringLiteral("usr/") + path); }

    QTemporaryDir m_stage;
};

void tst_Install::initTestCase()
{
    QVERIFY(m_stage.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix, so the files land in m_stage/usr although the
    // prefix given is /usr.
    environment.insert(QStringLiteral("DESTDIR"), m_stage.path());
    const Run install = run(QStringLiteral(CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(VX48_BUILD_DIR), QStringLiteral("--prefix"),
            QStringLiteral("/usr")},
        environment);
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void tst_Install::installsFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << "bin/vx48" << true;
    QTest::newRow("command line") << "bin/vx48-cli" << true;
    QTest::newRow("layout") << "share/vx48/VX48.tbr" << false;
    QTest::newRow("desktop entry") << "share/applications/vx48.desktop" << false;
    QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/vx48.svg" << false;
    QTest::newRow("udev rule") << "lib/udev/rules.d/60-vx48-cable.rules" << false;
    QTest::newRow("manual vx48") << "share/man/man1/vx48.1" << false;
    QTest::newRow("manual vx48-cli") << "share/man/man1/vx48-cli.1" << false;
}

void tst_Install::installsFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QVERIFY(file.size() > 0);
    // Compared both ways: the two programs must be executable, and data files such as the layout
    // must not be.
    QCOMPARE(file.isExecutable(), executable);
}

void tst_Install::installedProgramFindsItsLayout()
{
    const QStringList paths = CommandLayout::searchPaths(installed(QStringLiteral("bin")));
    QVERIFY(paths.contains(installed(QStringLiteral("share/vx48/VX48.tbr"))));
    QString reason;
    const CommandLayout layout = CommandLayout::loadFirstFound(paths, &reason);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QVERIFY(layout.band(QStringLiteral("tlbAction")));
}

void tst_Install::installedCliRuns()
{
    const Run version = run(installed(QStringLiteral("bin/vx48-cli")), {QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QVERIFY2(version.out.startsWith(QStringLiteral("vx48-cli ")), qPrintable(version.out + version.err));
}

void tst_Install::desktopEntryIsValid()
{
    const QString entry = installed(QStringLiteral("share/applications/vx48.desktop"));
    const QString text = readText(entry);
    // The icon it names is the one installed in the theme.
    const QString icon = QRegularExpression(QStringLiteral("^Icon=(.+)$"), QRegularExpression::MultilineOption)
                             .match(text)
                             .captured(1);
    // A line Icon=vx48 would give vx48 and ask for vx48.svg; without an Icon line the capture is
    // empty and the test fails here.
    QVERIFY(!icon.isEmpty());
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));

    // Looked up after the icon check because QSKIP leaves the test function, and the icon check
    // needs no tool.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    const Run check = run(validator, {entry});
    QCOMPARE(check.exitCode, 0);
    // Hints and warnings count too.
    QVERIFY2(check.out.isEmpty() && check.err.isEmpty(), qPrintable(check.out + check.err));
}

void tst_Install::manPagesRenderCleanly_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("vx48") << "share/man/man1/vx48.1";
    QTest::newRow("vx48-cli") << "share/man/man1/vx48-cli.1";
}

void tst_Install::manPagesRenderCleanly()
{
    QFETCH(QString, page);
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        QSKIP("groff is not installed (Debian package groff-base)");
    // -ww turns on all warnings and -z drops the formatted page, so what appears on standard error
    // is a complaint, which fails the test even with exit code 0.
    const Run render
        = run(groff, {QStringLiteral("-ww"), QStringLiteral("-z"), QStringLiteral("-man"), installed(page)});
    QCOMPARE(render.exitCode, 0);
    QVERIFY2(render.err.isEmpty(), qPrintable(render.err));
}

// Every command of "vx48-cli --help" has a paragraph in the manual page, and every option of
// "vx48-cli COMMAND --help" is named there.
void tst_Install::cliManPageDocumentsEveryCommandAndOption()
{
    const QString cli = installed(QStringLiteral("bin/vx48-cli"));
    const QString page = readText(installed(QStringLiteral("share/man/man1/vx48-cli.1")));
    const QString pageText = QString(page).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QStringList tags = tagWords(page);

    const QStringList commands = helpSection(run(cli, {QStringLiteral("--help")}).out, QStringLiteral("Commands:"));
    QVERIFY(!commands.isEmpty());
    // Takes the long name: "-p, --port <name>" gives --port. An entry without a long name gives an
    // empty string and fails the check below.
    static const QRegularExpression optionName(QStringLiteral("^(?:-\\w, )?(--[\\w-]+)"));
    for (const QString &line : commands) {
        const QString command = line.section(u' ', 0, 0);
        QVERIFY2(tags.contains(command), qPrintable(QStringLiteral("command %1").arg(command)));
        const Run help = run(cli, {command, QStringLiteral("--help")});
        const QStringList options = helpSection(help.out, QStringLiteral("Options:"));
        QVERIFY2(!options.isEmpty(), qPrintable(command));
        for (const QString &option : options) {
            const QString name = optionName.match(option).captured(1);
            // The lookarounds keep a longer option from standing in for a shorter one: --in is not
            // found in --input or --in-file. The name holds only word characters and hyphens, so
            // it needs no escaping in the pattern.
            const QRegularExpression named(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(name));
            QVERIFY2(
                !name.isEmpty() && pageText.contains(named), qPrintable(QStringLiteral("%1 %2").arg(command, option)));
        }
    }
}

void tst_Install::udevRuleOpensEachCableAdapter_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::newRow("CH340") << "1a86"
                           << "7523";
    QTest::newRow("PL2303") << "067b"
                            << "2303";
    QTest::newRow("FTDI FT232R") << "0403"
                                 << "6001";
    QTest::newRow("FTDI FT230X") << "0403"
                                 << "6015";
    QTest::newRow("CP210x") << "10c4"
                            << "ea60";
}

void tst_Install::udevRuleOpensEachCableAdapter()
{
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    const QStringList rules = readText(installed(QStringLiteral("lib/udev/rules.d/60-vx48-cable.rules"))).split(u'\n');
    // Vendor and product must stand in one line, in this order and spacing, so 0403 with 6001 and
    // 0403 with 6015 each need their own match.
    const QString device = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"").arg(vendor, product);
    const auto rule = std::find_if(rules.cbegin(), rules.cend(),
        [&](const QString &line) { return !line.startsWith(u'#') && line.contains(device); });
    // Has to pass before rule is dereferenced below; on failure QVERIFY2 returns from the test.
    QVERIFY2(rule != rules.cend(), qPrintable(device));
    // All four have to be in the line that matched. Mode 0660 with group dialout lets group
    // members read and write the port, and the uaccess tag lets logind grant access to the user at
    // the seat.
    for (const char *assignment : {"SUBSYSTEM==\"tty\"", "MODE=\"0660\"", "GROUP=\"dialout\"", "TAG+=\"uaccess\""})
        QVERIFY2(rule->contains(QLatin1String(assignment)), assignment);
}

// Creates no GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(tst_Install)
#include "tst_Install.moc"
