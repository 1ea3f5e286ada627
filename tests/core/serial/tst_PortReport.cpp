/*
 * Checks how the facts about a device path become a verdict, and how verdicts become the rows of a
 * port report. Table rows feed hand-made DeviceFacts to judgeDevice(), so refusals and locks that
 * are hard to stage need no real device; other tests let deviceFacts() look at real files,
 * pseudo-terminals and lock files. The last test puts a function of its own in place of the check
 * and looks at which paths are asked and how the rows are filled. Files go into a temporary
 * folder, except for the lock files, which must lie where serial programs look.
 */
#include "core/serial/PortReport.h"

#include "TestSupport.h"
#include "core/serial/PseudoTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace vx48;

Q_DECLARE_METATYPE(vx48::DeviceFacts)
Q_DECLARE_METATYPE(vx48::PortAccess)

namespace {

// A terminal device the user may read and write, held by nobody.
DeviceFacts usableDevice()
{
    // Fields not set here (the error numbers, the lock, known) keep the values of a new
    // DeviceFacts; the row "usable" expects Ok from exactly this mix.
    DeviceFacts facts;
    facts.isCharacterDevice = true;
    facts.isOwner = false;
    facts.group = QStringLiteral("dialout");
    facts.groupMayReadWrite = true;
    facts.inGroup = true;
    facts.inGroupAtNextLogin = true;
    return facts;
}

// Each row changes only what it is about, on its own copy of the usable device, so a verdict other
// than Ok comes from that change alone.
DeviceFacts with(const std::function<void(DeviceFacts &)> &change)
{
    DeviceFacts facts = usableDevice();
    change(facts);
    return facts;
}

// Not a member of the device's group, now or at the next login.
void outsideGroup(DeviceFacts &facts)
{
    // The refusal is the access error; the two flags choose the advice. With them cleared the
    // reason names dialout, with them set ("refused inside the group") it stays at "permission
    // denied".
    facts.accessError = EACCES;
    facts.inGroup = false;
    facts.inGroupAtNextLogin = false;
}

bool isRoot()
{
    return ::geteuid() == 0;
}

// The number of a process that has ended.
qint64 endedProcess()
{
    // The child ends at once and the parent collects it; without waitpid() it would stay a zombie,
    // whose number still counts as a process. _exit() leaves out the exit handlers and buffered
    // output inherited from the test.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QString groupNameOf(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString();
}

} // namespace

// Qt Test calls the _data partner of a slot first and then the slot once per table row, with
// init() and cleanup() around each of these runs.
class tst_PortReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void judgesFacts_data();
    void judgesFacts();
    void tellsVerdictsInChinese_data();
    void tellsVerdictsInChinese();
    void factsOfPaths_data();
    void factsOfPaths();
    void groupOfDevice_data();
    void groupOfDevice();
    void serialPortHoldsLock();
    void lockFiles_data();
    void lockFiles();
    void reportRows();

private:
    // An optional can be emptied and filled again between runs; destroying the QTemporaryDir in it
    // deletes the folder with its files.
    std::optional<QTemporaryDir> m_dir;
};

void tst_PortReport::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void tst_PortReport::cleanup()
{
    m_dir.reset();
}

// ENOENT and ENOTDIR both count as missing. EACCES means one thing in statError, where a folder on
// the path is closed, and another in accessError, where the device itself is refused.
void tst_PortReport::judgesFacts_data()
{
    QTest::addColumn<DeviceFacts>("facts");
    QTest::addColumn<PortAccess>("access");
    QTest::addColumn<QString>("reason");

    QTest::newRow("usable") << usableDevice() << PortAccess::Ok << "ok";
    QTest::newRow("missing") << with([](DeviceFacts &f) { f.statError = ENOENT; }) << PortAccess::Missing << "missing";
    QTest::newRow("below a file") << with([](DeviceFacts &f) { f.statError = ENOTDIR; }) << PortAccess::Missing
                                  << "missing";
    QTest::newRow("closed folder") << with([](DeviceFacts &f) { f.statError = EACCES; }) << PortAccess::PermissionDenied
                                   << "permission denied: a folder on its path is closed";
    QTest::newRow("not in group dialout")
        << with(outsideGroup) << PortAccess::PermissionDenied << "permission denied: not in group dialout";
    QTest::newRow("group uucp") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.group = QStringLiteral("uucp");
    }) << PortAccess::PermissionDenied
                                << "permission denied: not in group uucp";
    // A process has the groups it was given at login. Here the group database already lists the
    // user but the session does not, so the advice is to log in again, not to join.
    QTest::newRow("joined the group, not logged in again") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.inGroupAtNextLogin = true;
    }) << PortAccess::PermissionDenied << "permission denied: in group dialout only after logging in again";
    // Joining the group would not help: no group to name.
    QTest::newRow("group may not write") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.groupMayReadWrite = false;
    }) << PortAccess::PermissionDenied << "permission denied";
    QTest::newRow("group without a name") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.group.clear();
    }) << PortAccess::PermissionDenied << "permission denied";
    // For the owner the system applies the owner's permission bits, not the group's, so joining
    // the group would change nothing and the reason names none.
    QTest::newRow("owner without permission") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.isOwner = true;
    }) << PortAccess::PermissionDenied << "permission denied";
    // In the group, still refused (an access list, a security module): no advice that cannot help.
    QTest::newRow("refused inside the group")
        << with([](DeviceFacts &f) { f.accessError = EACCES; }) << PortAccess::PermissionDenied << "permission denied";
    // An error other than a refusal is not put down to permissions. The expected text comes from
    // strerror() too, because its wording depends on the system and its language.
    QTest::newRow("read-only file system") << with([](DeviceFacts &f) { f.accessError = EROFS; }) << PortAccess::Unknown
                                           << QString::fromLocal8Bit(std::strerror(EROFS));
    QTest::newRow("regular file") << with([](DeviceFacts &f) { f.isCharacterDevice = false; }) << PortAccess::NotSerial
                                  << "not a serial device";
    QTest::newRow("in use") << with([](DeviceFacts &f) {
        f.lockPid = 4321;
        f.lockProgram = QStringLiteral("minicom");
    }) << PortAccess::InUse << "in use by process 4321 (minicom)";
    QTest::newRow("in use, program unknown")
        << with([](DeviceFacts &f) { f.lockPid = 4321; }) << PortAccess::InUse << "in use by process 4321";
    // The first problem is told: without permission the lock does not matter yet.
    QTest::newRow("no permission and in use") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.lockPid = 4321;
    }) << PortAccess::PermissionDenied << "permission denied: not in group dialout";
    // Everything else in these facts reads as usable, so known must be looked at before Ok is
    // given.
    QTest::newRow("not known") << with([](DeviceFacts &f) { f.known = false; }) << PortAccess::Unknown
                               << "not checked on this system";
}

void tst_PortReport::judgesFacts()
{
    QFETCH(DeviceFacts, facts);
    QFETCH(PortAccess, access);
    QFETCH(QString, reason);
    // The extra parentheses keep the comma inside the braces from splitting the arguments of the
    // macro.
    QCOMPARE(judgeDevice(facts), (PortVerdict{access, reason}));
}

void tst_PortReport::tellsVerdictsInChinese_data()
{
    QTest::addColumn<DeviceFacts>("facts");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("missing") << with([](DeviceFacts &f) { f.statError = ENOENT; }) << QStringLiteral("设备不存在");
    QTest::newRow("closed folder") << with([](DeviceFacts &f) { f.statError = EACCES; })
                                   << QStringLiteral("没有访问权限：路径上的某个文件夹不允许进入");
    QTest::newRow("not in group dialout") << with(outsideGroup) << QStringLiteral("没有访问权限：不属于 dialout 组");
    QTest::newRow("joined the group, not logged in again") << with([](DeviceFacts &f) {
        outsideGroup(f);
        f.inGroupAtNextLogin = true;
    }) << QStringLiteral("没有访问权限：重新登录后才属于 dialout 组");
    QTest::newRow("refused inside the group")
        << with([](DeviceFacts &f) { f.accessError = EACCES; }) << QStringLiteral("没有访问权限");
    QTest::newRow("read-only file system")
        << with([](DeviceFacts &f) { f.accessError = EROFS; })
        << QStringLiteral("系统错误：") + QString::fromLocal8Bit(std::strerror(EROFS));
    QTest::newRow("regular file") << with([](DeviceFacts &f) { f.isCharacterDevice = false; })
                                  << QStringLiteral("不是串口设备");
    QTest::newRow("in use") << with([](DeviceFacts &f) {
        f.lockPid = 4321;
        f.lockProgram = QStringLiteral("minicom");
    }) << QStringLiteral("已被进程 4321（minicom）占用");
    QTest::newRow("in use, program unknown")
        << with([](DeviceFacts &f) { f.lockPid = 4321; }) << QStringLiteral("已被进程 4321 占用");
    QTest::newRow("not known") << with([](DeviceFacts &f) { f.known = false; }) << QStringLiteral("此系统上无法检查");
}

// A verdict is told in Chinese as a whole, with the names it holds (a group, a program) as they
// are; in English it is the reason the command line prints.
void tst_PortReport::tellsVerdictsInChinese()
{
    QFETCH(DeviceFacts, facts);
    QFETCH(QString, chinese);
    const PortVerdict verdict = judgeDevice(facts);
    // Language 1 is Chinese and 0 is English. Both texts come from the one verdict, without the
    // facts it was made from.
    QCOMPARE(reasonIn(verdict, 1), chinese);
    QCOMPARE(reasonIn(verdict, 0), verdict.reason);
}

void tst_PortReport::factsOfPaths_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<PortAccess>("access");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << PortAccess::Missing << "missing";
    // Uses a regular file as if it were a folder, for which stat() fails with ENOTDIR.
    QTest::newRow("below a file") << "file/below" << PortAccess::Missing << "missing";
    QTest::newRow("regular file") << "file" << PortAccess::NotSerial << "not a serial device";
    // This target is refused and also no device, so the row shows that refused access is told
    // first. No group is named: the user owns the file, and its group may not read it either.
    QTest::newRow("file without permission") << "closed" << PortAccess::PermissionDenied << "permission denied";
    QTest::newRow("pseudo-terminal") << "pty" << PortAccess::Ok << "ok";
    // A serial port opens a name without a folder from /dev.
    QTest::newRow("name without folder") << "null" << PortAccess::Ok << "ok";
}

void tst_PortReport::factsOfPaths()
{
    QFETCH(QString, target);
    QFETCH(PortAccess, access);
    QFETCH(QString, reason);
    if (target == u"closed" && isRoot())
        QSKIP("the superuser may read and write any file");

    QVERIFY(test::writeFile(m_dir->filePath("file"), "x"));
    QVERIFY(test::writeFile(m_dir->filePath("closed"), "x"));
    // Permissions are taken away only after writing, as the file could not be filled afterwards.
    QVERIFY(QFile::setPermissions(m_dir->filePath("closed"), {}));
    PseudoTerminal pty;
    QVERIFY(pty.open());
    // "null" is passed on without a folder and has to end at /dev/null, a character device; the
    // other plain names lie in the temporary folder.
    const QString path = target == u"pty" ? pty.slavePath() : target == u"null" ? target : m_dir->filePath(target);

    QCOMPARE(judgeDevice(deviceFacts(path)), (PortVerdict{access, reason}));
}

void tst_PortReport::groupOfDevice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("groupMayReadWrite");
    QTest::newRow("0660") << 0660 << true;
    // Reading alone is not enough: 0640 lets the group read but not write and counts as no.
    QTest::newRow("0640") << 0640 << false;
    QTest::newRow("0600") << 0600 << false;
}

void tst_PortReport::groupOfDevice()
{
    QFETCH(int, mode);
    QFETCH(bool, groupMayReadWrite);
    // A plain file has an owner, a group and a mode like a device node, and making it needs no
    // superuser rights.
    const QString path = m_dir->filePath("device");
    QVERIFY(test::writeFile(path, "x"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const DeviceFacts facts = deviceFacts(path);
    QCOMPARE(facts.statError, 0);
    QCOMPARE(facts.isCharacterDevice, false);
    QVERIFY(facts.isOwner);
    // A new file normally takes the effective group of the process that makes it, so the user is
    // sure to be in it. A folder with the set-group-ID bit would hand on its own group instead.
    QCOMPARE(facts.group, groupNameOf(::getegid()));
    QCOMPARE(facts.groupMayReadWrite, groupMayReadWrite);
    QVERIFY(facts.inGroup);
    QVERIFY(facts.inGroupAtNextLogin);
}

// A serial port leaves a lock file while it holds the device; the check finds it without opening.
void tst_PortReport::serialPortHoldsLock()
{
    PseudoTerminal pty;
    QVERIFY(pty.open());
    // QSerialPort writes the lock file itself on opening, so this covers a real name and form,
    // where lockFiles() writes them by hand.
    QSerialPort port(pty.slavePath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));

    const DeviceFacts held = deviceFacts(pty.slavePath());
    QCOMPARE(held.lockPid, QCoreApplication::applicationPid());
    QCOMPARE(held.lockProgram, QStringLiteral("tst_PortReport"));
    QCOMPARE(judgeDevice(held).access, PortAccess::InUse);

    port.close();
    QCOMPARE(deviceFacts(pty.slavePath()).lockPid, 0);
    QCOMPARE(judgeDevice(deviceFacts(pty.slavePath())), (PortVerdict{PortAccess::Ok, "ok"}));
}

void tst_PortReport::lockFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("held");
    // The test's own process is the one sure to be running while the rows are checked.
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    // Ten characters, filled with blanks on the left: process 4321 gives six blanks and 4321, then
    // the line end.
    QTest::newRow("UUCP form") << self.rightJustified(10, ' ') + '\n' << true;
    // The program named here is not this one, which shows whether lockProgram is taken from the
    // file or from the running process.
    QTest::newRow("Qt form") << self + "\nminicom\nhost\n" << true;
    QTest::newRow("ended process") << QByteArray::number(endedProcess()) + '\n' << false;
    QTest::newRow("no number") << QByteArray("lock\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_PortReport::lockFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, held);
    PseudoTerminal pty;
    QVERIFY(pty.open());
    QVERIFY(pty.slavePath().startsWith(QStringLiteral("/dev/pts/")));
    // /tmp is one of the folders serial programs keep lock files in.
    const QString lock = QStringLiteral("/tmp/LCK..pts_") + pty.slavePath().mid(9);
    // A lock already there belongs to another program. The test stops before the guard exists, so
    // that file is neither overwritten nor removed.
    QVERIFY(!QFile::exists(lock));
    // Set up before the write, because a failing QVERIFY or QCOMPARE returns at once and the lock
    // must go even then.
    const auto removeLock = qScopeGuard([&lock] { QFile::remove(lock); });
    QVERIFY(test::writeFile(lock, content));

    const DeviceFacts facts = deviceFacts(pty.slavePath());
    QCOMPARE(facts.lockPid, held ? QCoreApplication::applicationPid() : 0);
    if (held)
        QCOMPARE(facts.lockProgram, QStringLiteral("tst_PortReport")); // the running program, not the file's word
}

void tst_PortReport::reportRows()
{
    // COM2 names a link to a listed device: the row shows the path as named, with the device's description.
    const QString device = m_dir->filePath("ttyACM0");
    const QString link = m_dir->filePath("radio");
    QVERIFY(test::writeFile(device, "x"));
    QVERIFY(QFile::link(device, link));
    PortMap::Paths named;
    // The index counts from 0: 1 is COM2 and 4 is COM5.
    named[1] = link;
    named[4] = QStringLiteral("/dev/not-listed");
    // Listed devices fill the free places. ttyUSB0, marked true, gets COM1 ahead of ttyS0, which
    // gets COM3; ttyACM0 gets no second place, since COM2 already reaches it through the link;
    // COM4 stays empty.
    const PortMap map = PortMap::assign(
        named, {{QStringLiteral("/dev/ttyS0"), false}, {QStringLiteral("/dev/ttyUSB0"), true}, {device, true}});
    SerialDeviceInfo ftdi{
        QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"), 0x0403, 0x6001};
    SerialDeviceInfo acm{device, QString(), QStringLiteral("USB Serial"), 0x2341, std::nullopt};
    QStringList checked;
    // This check records the path and answers with a text made from it, so no device is touched
    // and each verdict can be traced to its row.
    const QList<PortReportRow> rows = portReport(map, {ftdi, acm}, [&checked](const QString &path) {
        checked.append(path);
        return PortVerdict{PortAccess::Ok, QStringLiteral("checked ") + path};
    });

    QCOMPARE(rows.size(), PortMap::PortCount);
    for (int k = 0; k < rows.size(); ++k)
        QCOMPARE(rows[k].number, k + 1);
    const QStringList paths{QStringLiteral("/dev/ttyUSB0"), link, QStringLiteral("/dev/ttyS0"), QString(),
        QStringLiteral("/dev/not-listed")};
    // Four calls for five places: COM4 has no path and is not asked about. The others come in port
    // order, COM2 with the link and not its target.
    QCOMPARE(checked, (QStringList{paths[0], paths[1], paths[2], paths[4]}));
    for (int k = 0; k < rows.size(); ++k) {
        const PortReportRow &row = rows[k];
        // value(k) gives an empty string past the end of the list, so ports after COM5 are
        // expected to be empty.
        QCOMPARE(row.path, paths.value(k));
        QCOMPARE(row.device.path, paths.value(k));
        QCOMPARE(row.verdict.reason, row.path.isEmpty() ? QString() : QStringLiteral("checked ") + row.path);
    }
    QCOMPARE(rows[0].device.manufacturer, ftdi.manufacturer);
    QCOMPARE(rows[0].device.product, ftdi.product);
    QCOMPARE(rows[0].device.vendorId, std::optional<quint16>(0x0403));
    QCOMPARE(rows[0].device.productId, std::optional<quint16>(0x6001));
    QCOMPARE(rows[1].device.product, acm.product);
    QCOMPARE(rows[1].device.vendorId, std::optional<quint16>(0x2341));
    QVERIFY(!rows[1].device.productId);
    // Index 2 is /dev/ttyS0 and 4 is /dev/not-listed; neither has a SerialDeviceInfo, so their
    // rows know the path and nothing more.
    for (const int k : {2, 4}) {
        QCOMPARE(rows[k].device.product, QString());
        QVERIFY(!rows[k].device.vendorId);
    }
}

// A QCoreApplication is enough here and needs no display. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_PortReport)
#include "tst_PortReport.moc"
