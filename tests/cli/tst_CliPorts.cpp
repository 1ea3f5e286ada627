/*
 * Runs the ports command of vx48-cli and checks the list it prints, in which numbers COM1 to COM20
 * stand for serial devices. A test writes a port map into a temporary configuration folder, run()
 * points the program at that folder and splits its output into lines, and columnsOf() cuts a line
 * into its fields. The map has to be written before run(). Serial ports of the host may show up in
 * the list too, so the tests allow for rows they did not set up.
 */
#include "TestSupport.h"
#include "core/serial/PseudoTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

#include <algorithm>
#include <map>
#include <optional>

using namespace vx48;

namespace {

struct Result
{
    int exitCode = -1; // -1 when the program did not start or did not end normally
    QStringList lines;
    QByteArray err;
};

// The columns of a line of the list: number, device path, adapter, verdict.
QStringList columnsOf(const QString &line)
{
    // Two or more spaces part the columns, so single spaces inside a field survive: "COM3  /dev/x
    // -  not a serial device" gives four fields, the last one whole.
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    return line.split(gap);
}

bool isRoot()
{
    // The effective user decides about file access, so this is the identity that matters for the
    // permission row.
    return ::geteuid() == 0;
}

#ifdef Q_OS_LINUX
// Counts the times a file is opened, by anyone.
class OpenWatch
{
public:
    // Non-blocking, so that opens() can read until nothing is left instead of waiting for the next
    // event. Close-on-exec keeps the descriptor out of the vx48-cli child.
    explicit OpenWatch(const QString &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // Check this before relying on a count: without a working watch opens() returns 0, which looks
    // the same as a file left alone.
    bool isWatching() const { return m_watching; }

    // Reading takes the events out of the queue, so each call counts the opens since the previous
    // call, not since construction.
    int opens() const
    {
        // The buffer is read through inotify_event pointers below and therefore needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        for (ssize_t size; (size = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                count += (event->mask & IN_OPEN) ? 1 : 0;
                // Events vary in length: a fixed header followed by len bytes of name. With a
                // 16-byte header and no name, two events fill 32 bytes and are found at offsets 0
                // and 16.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int m_fd;
    bool m_watching = false;
};
#endif

} // namespace

class tst_CliPorts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namedDeviceRow_data();
    void namedDeviceRow();
    void listsOnlyNumbersWithDevice();
    void allListsEveryNumber();
    void leavesTheDeviceAlone();
    void saysWhenNoNumberHasDevice();

private:
    Result run(const QStringList &arguments) const;
    bool writePortMap(const std::map<int, QString> &paths) const;

    std::optional<QTemporaryDir> m_dir;
    std::optional<PseudoTerminal> m_pty;
};

void tst_CliPorts::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_pty.emplace();
    QVERIFY(m_pty->open());
}

void tst_CliPorts::cleanup()
{
    m_pty.reset();
    m_dir.reset();
}

Result tst_CliPorts::run(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same folder in which writePortMap() puts vx48/vx48.ini. This also keeps the user's own
    // port map out of the test.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VX48_CLI), QStringList{"ports"} + arguments);
    Result result;
    // Covers a program that cannot be started, one that runs past a minute and one that crashes.
    // All three leave exit code -1 and no lines.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    // Splitting "a\nb\n" gives "a", "b" and an empty string, which is dropped so that the size
    // equals the number of lines. Even empty output splits into one entry, so constLast() has
    // something to return.
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (result.lines.constLast().isEmpty())
        result.lines.removeLast();
    result.err = process.readAllStandardError();
    return result;
}

bool tst_CliPorts::writePortMap(const std::map<int, QString> &paths) const
{
    QByteArray ini = "[PortMap]\n";
    // The pair {3, "/dev/x"} becomes the line "COM3=/dev/x". The map type allows one path for each
    // number.
    for (const auto &[number, path] : paths)
        ini += "COM" + QByteArray::number(number) + '=' + path.toUtf8() + '\n';
    // The folder must exist before the file can be written; mkpath() also succeeds when it is
    // already there.
    return QDir(m_dir->path()).mkpath("vx48") && test::writeFile(m_dir->filePath("vx48/vx48.ini"), ini);
}

void tst_CliPorts::namedDeviceRow_data()
{
    // Either a word for the pseudo-terminal ("pty", "busy") or the name of a file in the temporary
    // folder. "missing" is a name that the test never creates.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("pseudo-terminal") << "pty"
                                     << "ok";
    QTest::newRow("missing path") << "missing"
                                  << "missing";
    QTest::newRow("regular file") << "file"
                                  << "not a serial device";
    QTest::newRow("file without permission") << "closed"
                                             << "permission denied";
    // The test itself holds the terminal open in this row, so its own process number and name are
    // expected.
    QTest::newRow("pseudo-terminal in use")
        << "busy" << QStringLiteral("in use by process %1 (tst_CliPorts)").arg(QCoreApplication::applicationPid());
}

void tst_CliPorts::namedDeviceRow()
{
    QFETCH(QString, target);
    QFETCH(QString, verdict);
    if (target == u"closed" && isRoot())
        QSKIP("the superuser may read and write any file");
    QVERIFY(test::writeFile(m_dir->filePath("file"), "x"));
    QVERIFY(test::writeFile(m_dir->filePath("closed"), "x"));
    // Takes all permissions away, so an ordinary user can neither read nor write the file.
    QVERIFY(QFile::setPermissions(m_dir->filePath("closed"), {}));
    const bool isPty = target == u"pty" || target == u"busy";
    const QString path = isPty ? m_pty->slavePath() : m_dir->filePath(target);
    // Opened for "busy" only. It lives until the function returns, so the terminal is still held
    // while the command runs.
    QSerialPort holder(path);
    if (target == u"busy")
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    QVERIFY(writePortMap({{3, path}}));

    const Result result = run({});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // The row is searched for, not taken by position, since ports of the host may stand before it.
    // The space after the number makes the whole number match.
    const auto line = std::find_if(result.lines.cbegin(), result.lines.cend(),
        [](const QString &text) { return text.startsWith(QStringLiteral("COM3 ")); });
    QVERIFY2(line != result.lines.cend(), qPrintable(result.lines.join(u'\n')));
    QCOMPARE(columnsOf(*line), (QStringList{"COM3", path, "-", verdict}));
}

void tst_CliPorts::listsOnlyNumbersWithDevice()
{
    // One number inside the range and the last one, 20. A mapped path that does not exist still
    // counts as a device and must be listed.
    QVERIFY(writePortMap({{7, m_pty->slavePath()}, {20, m_dir->filePath("missing")}}));
    const Result result = run({});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!result.lines.isEmpty());
    int previous = 0;
    QStringList named;
    for (const QString &line : result.lines) {
        const QStringList columns = columnsOf(line);
        QCOMPARE(columns.size(), 4);
        QVERIFY2(columns[0].startsWith(u"COM"), qPrintable(line));
        const int number = columns[0].mid(3).toInt();
        // Strictly rising numbers rule out duplicates as well as disorder. Text that is no number
        // converts to 0 and fails, as previous starts at 0.
        QVERIFY2(number > previous && number <= 20, qPrintable(line));
        previous = number;
        QVERIFY2(columns[1] != u"-", qPrintable(line));
        // Other numbers may belong to ports of the host, so their paths and verdicts are left
        // open.
        if (number == 7 || number == 20)
            named.append(columns[1] + u' ' + columns[3]);
    }
    QCOMPARE(named, (QStringList{m_pty->slavePath() + " ok", m_dir->filePath("missing") + " missing"}));
}

void tst_CliPorts::allListsEveryNumber()
{
    QVERIFY(writePortMap({{3, m_pty->slavePath()}}));
    const Result result = run({"--all"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.lines.size(), 20);
    for (int number = 1; number <= 20; ++number) {
        // With all twenty lines present, COM1 is at index 0 and COM20 at index 19.
        const QStringList columns = columnsOf(result.lines[number - 1]);
        QCOMPARE(columns.value(0), QStringLiteral("COM%1").arg(number));
        if (number == 3)
            QCOMPARE(columns, (QStringList{"COM3", m_pty->slavePath(), "-", "ok"}));
        // A number that the host has filled shows a path and is not checked further; one without a
        // path must have the full empty row.
        if (columns.value(1) == u"-")
            QCOMPARE(columns, (QStringList{columns[0], "-", "-", "no device"}));
    }
}

// Opening a terminal device may move its modem lines, which a radio can take as a signal: the
// list looks at the device without opening it.
void tst_CliPorts::leavesTheDeviceAlone()
{
#ifdef Q_OS_LINUX
    // Number 1 puts the terminal on the first line of the list, where the check below expects it.
    QVERIFY(writePortMap({{1, m_pty->slavePath()}}));
    const OpenWatch watch(m_pty->slavePath());
    QVERIFY(watch.isWatching());
    {
        // Shows that the watch really reports opens, without which the later count of 0 would
        // prove nothing. The inner block closes the port again; left open, it would make the
        // verdict "in use" instead of "ok".
        QSerialPort port(m_pty->slavePath()); // the watch sees an open
        QVERIFY(port.open(QIODevice::ReadWrite));
    }
    // This call also empties the queue, so the count after the command starts from zero.
    QCOMPARE(watch.opens(), 1);

    const Result result = run({});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(columnsOf(result.lines.value(0)), (QStringList{"COM1", m_pty->slavePath(), "-", "ok"}));
    QCOMPARE(watch.opens(), 0);
    // No bytes may have arrived at the other end of the terminal either.
    QCOMPARE(m_pty->readAll(), QByteArray());
#else
    QSKIP("watching a file for opens needs Linux");
#endif
}

void tst_CliPorts::saysWhenNoNumberHasDevice()
{
    // No port map is written here and init() gives a new folder, so ports of the host are what
    // could still fill a number.
    if (!QSerialPortInfo::availablePorts().isEmpty())
        QSKIP("this system lists serial ports, which take the numbers");
    const Result result = run({});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.lines, QStringList{"No serial device stands for COM1..COM20."});
}

QTEST_GUILESS_MAIN(tst_CliPorts)
#include "tst_CliPorts.moc"
