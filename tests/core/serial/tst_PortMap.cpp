/*
 * Checks how PortMap gives devices to its 20 port numbers and how the probe behaves on a port. The
 * map tests compare whole lists of paths, built from names in the settings and from a list of
 * system ports. The probe tests use pseudo-terminals: watchProbe() runs the probe on its own
 * thread while the test polls the master sides and notes the bytes, the line settings and the
 * times. From these the tests judge the command sent, how long the port stayed open and whether
 * several ports were probed together.
 */
#include "TestSupport.h"
#include "core/serial/PortMap.h"
#include "core/serial/PortProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

using namespace vx48;
using namespace vx48::test;

// Lets a list of SystemPort be a column of test data. The macro has to stand outside all
// namespaces.
Q_DECLARE_METATYPE(vx48::SystemPort)

namespace {

const QByteArray ProbeCommand = QByteArrayLiteral("ATI1\r");
// The shortest time a probe must keep the port open, in milliseconds.
constexpr qint64 HoldOpenMs = 200;
// Allowance for this test noticing the probe string late (thread wake-up), never for the program.
constexpr qint64 WakeUpAllowanceMs = 50;

// A pseudo-terminal: the test keeps the master side; the code under test opens the device side.
class TestPty
{
public:
    // Each failing step returns with m_path still empty, and that is what isValid() reports. The
    // path is set last, so a valid object has passed every step.
    TestPty()
        : m_master(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        termios tio{};
        if (::tcgetattr(m_master, &tio) != 0)
            return;
        ::cfmakeraw(&tio);
        // Raw mode passes bytes through unchanged. Without it the terminal could turn the carriage
        // return of the command into a newline or echo what the master writes.
        if (::tcsetattr(m_master, TCSANOW, &tio) != 0)
            return;
        if (const char *name = ::ptsname(m_master))
            m_path = QString::fromLocal8Bit(name);
    }
    ~TestPty()
    {
        // The master can be open although a later step failed, so closing depends on the
        // descriptor and not on isValid().
        if (m_master >= 0)
            ::close(m_master);
    }
    // A copy would close the same descriptor a second time.
    TestPty(const TestPty &) = delete;
    TestPty &operator=(const TestPty &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    const QString &path() const { return m_path; }
    int master() const { return m_master; }

private:
    int m_master;
    QString m_path;
};

// What the master side of a pseudo-terminal saw while a probe ran.
struct Observation
{
    QByteArray received;
    qint64 firstByteAt = -1; // ms since the probe started
    qint64 closedAt = -1; // ms since the probe started: the device side closed after sending
    // Read through the master, which shows the settings the probe has made on the device side.
    termios lineWhileOpen{}; // the line settings when the first byte arrived
};

// Takes what arrived at one master; returns whether anything new happened.
bool takeEvents(const pollfd &fd, Observation &seen, const QElapsedTimer &clock)
{
    bool news = false;
    if (fd.revents & POLLIN) {
        char buffer[64];
        // Up to 64 bytes are taken in one pass. Anything left keeps the descriptor readable, so
        // the next poll reports it again.
        const ssize_t count = ::read(fd.fd, buffer, sizeof buffer);
        if (count > 0) {
            // Time and line settings are noted for the first bytes only, while the device side is
            // expected to be open still.
            if (seen.received.isEmpty()) {
                seen.firstByteAt = clock.elapsed();
                ::tcgetattr(fd.fd, &seen.lineWhileOpen);
            }
            seen.received.append(buffer, count);
            news = true;
        }
    }
    // Before the device side is first opened the master reports a hang-up as well.
    if ((fd.revents & POLLHUP) && !seen.received.isEmpty() && seen.closedAt < 0) {
        // Only the first hang-up after data is noted. Later polls go on reporting it, and they
        // must not move the time.
        seen.closedAt = clock.elapsed();
        news = true;
    }
    return news;
}

// Runs probe on a thread of its own and watches the masters until it has ended.
QList<Observation> watchProbe(const std::vector<const TestPty *> &ptys, std::function<void()> probe)
{
    // One entry for each pseudo-terminal, in the same order as ptys.
    QList<Observation> seen(qsizetype(ptys.size()));
    std::unique_ptr<QThread> thread(QThread::create(std::move(probe)));
    QElapsedTimer clock;
    // Started before the thread, so every time measured includes the thread's start and can only
    // be later than the probe's own.
    clock.start();
    thread->start();
    bool ended = false;
    while (!ended) {
        ended = thread->isFinished(); // one more pass after the probe has ended
        std::vector<pollfd> fds;
        for (const TestPty *pty : ptys)
            fds.push_back({pty->master(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), 5);
        bool news = false;
        // takeEvents() stands left of the or, so it runs for each master; the other way round,
        // news from one would skip the rest.
        for (size_t i = 0; i < fds.size(); ++i)
            news = takeEvents(fds[i], seen[qsizetype(i)], clock) || news;
        // A hang-up makes poll() return at once instead of waiting its 5 ms, so without this pause
        // the loop would spin until the device side is opened.
        if (!news)
            QThread::msleep(1);
    }
    // After this the probe's thread is over, so the caller can read the variables the probe has
    // written.
    thread->wait();
    return seen;
}

// A failed comparison leaves only this helper. The test is marked as failed, but the caller
// carries on.
void verifyProbeLine(const Observation &seen)
{
    QCOMPARE(seen.received, ProbeCommand);
    const termios &line = seen.lineWhileOpen;
    // A Linux pseudo-terminal always reports 8 data bits and no parity, so only the speed, the
    // stop bits and the flow control tell here.
    QCOMPARE(::cfgetospeed(&line), speed_t(B19200));
    // A cleared CSTOPB means one stop bit, a cleared CRTSCTS no hardware flow control.
    QCOMPARE(line.c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t(0));
}

// The flag is what puts these ports ahead of the built-in ones when numbers are given out.
SystemPort usb(const QString &path)
{
    return {path, true};
}

SystemPort builtIn(const QString &path)
{
    return {path, false};
}

// "3=/dev/x" entries name port 3.
PortMap::Paths namedPaths(const QStringList &entries)
{
    // Ports count from 1 and the array from 0, so 3=/dev/x fills index 2. Each entry needs an
    // equals sign and a number from 1 to 20; nothing here checks that.
    PortMap::Paths paths;
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        paths[entry.left(equals).toInt() - 1] = entry.mid(equals + 1);
    }
    return paths;
}

QStringList pathsOf(const PortMap &map)
{
    QStringList paths;
    for (int port = 1; port <= PortMap::PortCount; ++port)
        paths.append(map.devicePath(port));
    return paths;
}

// The expected 20 paths: the given ones first, then empty ones, and last for port 20.
QStringList padded(QStringList paths, const QString &last = {})
{
    // For one path and a last one the result is that path, 18 empty ones and the last. A list that
    // is full already gets no padding.
    while (paths.size() < PortMap::PortCount)
        paths.append(QString());
    if (!last.isEmpty())
        paths.last() = last;
    return paths;
}

} // namespace

// The assign and settings tests need no port that works; the probe tests open pseudo-terminals or
// paths that must fail.
class TestPortMap : public QObject
{
    Q_OBJECT

private slots:
    void assign_data();
    void assign();
    void assignSkipsLinksToNamedDevices();
    void devicePathOutOfRange();

    void settingsPaths_data();
    void settingsPaths();
    void settingsTakePrecedence_data();
    void settingsTakePrecedence();

    void checkPortSendsProbeAndHoldsPortOpen();
    void checkPortReadsNothing();
    void checkPortFails_data();
    void checkPortFails();
    void checkPortFailsOnPortInUse();
    void probePortsProbesAllAtOnce();
};

void TestPortMap::assign_data()
{
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QList<SystemPort>>("system");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing") << QStringList() << QList<SystemPort>() << padded({});
    QTest::newRow("named only") << QStringList{"2=/dev/ttyUSB3", "20=/dev/ttyS4"} << QList<SystemPort>()
                                << padded({QString(), "/dev/ttyUSB3"}, "/dev/ttyS4");
    // USB ports come before built-in ones, and inside each group the numbers in the names count as
    // numbers: ttyUSB2 comes before ttyUSB10, which plain text order would reverse.
    QTest::newRow("usb first, natural order")
        << QStringList()
        << QList<SystemPort>{builtIn("/dev/ttyS10"), usb("/dev/ttyUSB1"), builtIn("/dev/ttyS2"), usb("/dev/ttyUSB10"),
               usb("/dev/ttyACM0"), usb("/dev/ttyUSB2")}
        << padded({"/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS2", "/dev/ttyS10"});
    // Ports 1 and 3 are named, so the system's devices go to 2, 4 and 5, with the USB one first.
    QTest::newRow("system fills the numbers not named")
        << QStringList{"1=/dev/cable", "3=/tmp/pty"}
        << QList<SystemPort>{builtIn("/dev/ttyS0"), usb("/dev/ttyUSB0"), builtIn("/dev/ttyS1")}
        << padded({"/dev/cable", "/dev/ttyUSB0", "/tmp/pty", "/dev/ttyS0", "/dev/ttyS1"});
    // ttyUSB0 belongs to port 4 by name and is left out of the filling, so port 1 gets ttyUSB1 and
    // ports 2 and 3 stay empty.
    QTest::newRow("named device not repeated")
        << QStringList{"4=/dev/ttyUSB0"} << QList<SystemPort>{usb("/dev/ttyUSB1"), usb("/dev/ttyUSB0")}
        << padded({"/dev/ttyUSB1", QString(), QString(), "/dev/ttyUSB0"});
    QTest::newRow("empty name leaves the number to the system")
        << QStringList{"1="} << QList<SystemPort>{builtIn("/dev/ttyS0")} << padded({"/dev/ttyS0"});

    // 25 devices meet 19 free numbers, as port 20 is named. ttyS0 to ttyS18 take ports 1 to 19,
    // and the last six get no number.
    QList<SystemPort> many;
    QStringList firstNineteen;
    for (int i = 0; i < 25; ++i) {
        many.append(builtIn(QStringLiteral("/dev/ttyS%1").arg(i)));
        if (i < 19)
            firstNineteen.append(QStringLiteral("/dev/ttyS%1").arg(i));
    }
    QTest::newRow("more devices than numbers")
        << QStringList{"20=/dev/ttyUSB0"} << many << firstNineteen + QStringList{"/dev/ttyUSB0"};
}

void TestPortMap::assign()
{
    QFETCH(QStringList, named);
    QFETCH(QList<SystemPort>, system);
    QFETCH(QStringList, expected);

    QCOMPARE(pathsOf(PortMap::assign(namedPaths(named), system)), expected);
}

void TestPortMap::assignSkipsLinksToNamedDevices()
{
    // The settings may name a device by a link (/dev/serial/by-id/...) that the system lists
    // under its own name, or the other way round.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString device = dir.filePath("ttyUSB0");
    const QString link = dir.filePath("by-id-cable");
    const QString other = dir.filePath("ttyUSB1");
    // Plain files serve as devices here, since only the paths and the link between them matter.
    QVERIFY(writeFile(device, {}));
    QVERIFY(writeFile(other, {}));
    QVERIFY(QFile::link(device, link));

    const QList<SystemPort> system{usb(device), usb(other)};
    // The link leads to ttyUSB0, so that device is taken already and only ttyUSB1 is left for port
    // 1. The path is kept as it was named, not replaced by the link's target.
    QCOMPARE(pathsOf(PortMap::assign(namedPaths({"5=" + link}), system)),
        padded({other, QString(), QString(), QString(), link}));

    const QList<SystemPort> linkListed{usb(link), usb(other)};
    QCOMPARE(pathsOf(PortMap::assign(namedPaths({"2=" + device}), linkListed)), padded({other, device}));
}

void TestPortMap::devicePathOutOfRange()
{
    PortMap map = PortMap::assign(namedPaths({"1=/dev/a", "20=/dev/b"}), {});
    // These would be the indexes -2, -1 and 20 of an array that ends at 19. Setting must change
    // nothing and reading must give an empty path.
    for (int port : {-1, 0, 21}) {
        map.setDevicePath(port, QStringLiteral("/dev/wrong"));
        QCOMPARE(map.devicePath(port), QString());
    }
    QCOMPARE(pathsOf(map), padded({"/dev/a"}, "/dev/b"));
    map.setDevicePath(7, QStringLiteral("/dev/c"));
    QCOMPARE(map.devicePath(7), QStringLiteral("/dev/c"));
}

void TestPortMap::settingsPaths_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first and last") << QByteArray("[PortMap]\nCOM1=/dev/ttyUSB0\nCOM20=/dev/pts/7\n")
                                    << padded({"/dev/ttyUSB0"}, "/dev/pts/7");
    QTest::newRow("empty key names nothing")
        << QByteArray("[PortMap]\nCOM1=\nCOM2=/dev/ttyS1\n") << padded({QString(), "/dev/ttyS1"});
    QTest::newRow("names match in any case")
        << QByteArray("[portmap]\ncom3=/dev/ttyACM0\n") << padded({QString(), QString(), "/dev/ttyACM0"});
    // COM0 and COM21 lie just outside the range and COM has no number. None of them may disturb
    // COM2.
    QTest::newRow("numbers out of range ignored")
        << QByteArray("[PortMap]\nCOM0=/dev/a\nCOM21=/dev/b\nCOM=/dev/c\nCOM2=/dev/d\n")
        << padded({QString(), "/dev/d"});
    QTest::newRow("other groups ignored") << QByteArray("[Other]\nCOM1=/dev/a\n[PortMap]\nCOM4=/dev/b\n")
                                          << padded({QString(), QString(), QString(), "/dev/b"});
    // The unquoted comma makes the value a list, so port 1 stays without a name.
    QTest::newRow("a list is no path") << QByteArray("[PortMap]\nCOM1=/dev/a, /dev/b\nCOM2=/dev/c\n")
                                       << padded({QString(), "/dev/c"});
    QTest::newRow("no group") << QByteArray("[General]\nCOM1=/dev/a\n") << padded({});
    QTest::newRow("empty file") << QByteArray() << padded({});
}

void TestPortMap::settingsPaths()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("vx48.ini");
    QVERIFY(writeFile(path, ini));

    const PortMap::Paths paths = PortMap::settingsPaths(path);
    QCOMPARE(QStringList(paths.cbegin(), paths.cend()), expected);
    // A missing file gives the same result as an empty one: no port is named.
    QCOMPARE(PortMap::settingsPaths(dir.filePath("missing.ini")), PortMap::Paths());
}

void TestPortMap::settingsTakePrecedence_data()
{
    QTest::addColumn<int>("namedCount");

    QTest::newRow("every number named") << PortMap::PortCount;
    QTest::newRow("some numbers named") << 3;
}

void TestPortMap::settingsTakePrecedence()
{
    QFETCH(int, namedCount);

    // The system's list is whatever this machine has; the named numbers must not depend on it.
    const QList<SystemPort> system = PortMap::systemPorts();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray ini("[PortMap]\n");
    PortMap::Paths named;
    // With three names the ports are 2, 4 and 6; with all twenty they are 1 to 20.
    for (int i = 0; i < namedCount; ++i) {
        // Every other number, so system ports have gaps to fill when not all are named.
        const int port = namedCount == PortMap::PortCount ? i + 1 : 2 * i + 2;
        // Uses the machine's own ports where it has some, so that named devices also appear in the
        // system's list. With fewer ports than names the same device is named more than once.
        named[port - 1]
            = system.isEmpty() ? dir.filePath(QStringLiteral("tty%1").arg(port)) : system.at(i % system.size()).path;
        ini += "COM" + QByteArray::number(port) + '=' + named[port - 1].toUtf8() + '\n';
    }
    const QString path = dir.filePath("vx48.ini");
    QVERIFY(writeFile(path, ini));

    const PortMap map = PortMap::fromSettings(path);
    for (int port = 1; port <= PortMap::PortCount; ++port) {
        if (!named[port - 1].isEmpty())
            QCOMPARE(map.devicePath(port), named[port - 1]);
    }
    // The unnamed numbers depend on the machine, so they are compared with a direct assign() of
    // the same names and ports.
    QCOMPARE(pathsOf(map), pathsOf(PortMap::assign(named, system)));
}

void TestPortMap::checkPortSendsProbeAndHoldsPortOpen()
{
    const TestPty pty;
    QVERIFY(pty.isValid());

    // Written on the probe's thread and read only after watchProbe() has waited for that thread.
    bool result = false;
    const QList<Observation> seen = watchProbe({&pty}, [&] { result = CheckPort(pty.path()); });

    QVERIFY(result);
    verifyProbeLine(seen.at(0));
    // Checked first, so that a device that was never closed is reported as such and not as a time
    // of -1.
    QVERIFY2(seen.at(0).closedAt >= 0, "the device was not closed");
    QVERIFY2(seen.at(0).closedAt >= HoldOpenMs, qPrintable(QString::number(seen.at(0).closedAt)));
    // A first byte noticed late makes this span look shorter than it was. With the allowance it
    // has to reach 200 - 50 = 150 ms.
    const qint64 openAfterSending = seen.at(0).closedAt - seen.at(0).firstByteAt;
    QVERIFY2(openAfterSending >= HoldOpenMs - WakeUpAllowanceMs, qPrintable(QString::number(openAfterSending)));

    // Closed for good: a second probe opens it again.
    QVERIFY(CheckPort(pty.path()));
}

void TestPortMap::checkPortReadsNothing()
{
    const TestPty pty;
    QVERIFY(pty.isValid());
    // A second handle on the device side keeps its input queue alive across the probe.
    const int device = ::open(pty.path().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(device >= 0);
    const auto closeDevice = qScopeGuard([device] { ::close(device); });
    // Put in the queue before the probe, so the bytes are waiting for the whole time the port is
    // open.
    const QByteArray answer = QByteArrayLiteral("OK\r\n");
    QCOMPARE(::write(pty.master(), answer.constData(), answer.size()), ssize_t(answer.size()));

    QVERIFY(CheckPort(pty.path()));

    int waiting = -1;
    // Counts the unread bytes without taking them. All four must still be there, so the probe may
    // neither read its input nor discard it.
    QCOMPARE(::ioctl(device, FIONREAD, &waiting), 0);
    QCOMPARE(waiting, int(answer.size()));
}

void TestPortMap::checkPortFails_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("missing device") << "ttyMissing";
    QTest::newRow("regular file") << "plain.txt";
    QTest::newRow("directory") << "folder";
    // Leads to an empty path in the test; joined to the folder, an empty name would give the
    // folder itself, which is a row of its own.
    QTest::newRow("empty path") << QString();
}

void TestPortMap::checkPortFails()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("plain.txt"), "x"));
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    QVERIFY(!CheckPort(name.isEmpty() ? QString() : dir.filePath(name)));
}

void TestPortMap::checkPortFailsOnPortInUse()
{
    const TestPty pty;
    QVERIFY(pty.isValid());
    // QSerialPort opens a port for exclusive use, so the probe must fail while this one holds it.
    // The probe after close() shows that nothing else was in the way.
    QSerialPort holder(pty.path());
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));

    QVERIFY(!CheckPort(pty.path()));
    holder.close();
    QVERIFY(CheckPort(pty.path()));
}

void TestPortMap::probePortsProbesAllAtOnce()
{
    const TestPty first;
    const TestPty second;
    QVERIFY(first.isValid() && second.isValid());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    PortMap map;
    map.setDevicePath(1, first.path());
    map.setDevicePath(3, second.path());
    map.setDevicePath(5, dir.filePath("ttyMissing"));
    map.setDevicePath(8, first.path()); // the same device under two numbers is probed once

    std::array<bool, PortMap::PortCount> results{};
    const QList<Observation> seen = watchProbe({&first, &second}, [&] { results = probePorts(map); });

    // Indexes 0, 2 and 7 are ports 1, 3 and 8. Port 8 shares the result of port 1, while port 5
    // and the ports without a path stay false.
    std::array<bool, PortMap::PortCount> expected{};
    expected[0] = expected[2] = expected[7] = true;
    QCOMPARE(results, expected);
    for (const Observation &one : seen) {
        // Comparing the received bytes exactly also proves the single probe of the shared device:
        // a second one would have left the command there twice.
        verifyProbeLine(one);
        QVERIFY(one.closedAt >= HoldOpenMs);
    }
    // Both were open at the same time.
    QVERIFY(seen.at(0).firstByteAt < seen.at(1).closedAt);
    // Each port got its first byte before the other closed, so the two open times overlap. Probed
    // in turn, the second would get its first byte only after the first had closed, and one of the
    // two checks would fail.
    QVERIFY(seen.at(1).firstByteAt < seen.at(0).closedAt);
}

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_PortMap.moc"
