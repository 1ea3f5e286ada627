/*
 * Judges whether serial devices can be used, and fills a table with one row per port number. The
 * facts about a path are gathered first and judged afterwards: deviceFacts() asks the system, and
 * judgeDevice() works on the resulting struct alone, so it can be run on facts filled in by hand.
 * portReport() with a settings path builds the port map and the device list, then hands both to
 * the other overload with those two steps chained as its check. A verdict carries a text and its
 * arguments, from which reasonIn() makes the sentence in the wanted language. Outside Unix the
 * facts stay unknown and so does the verdict.
 */
#include "core/serial/PortReport.h"

#include "core/text/TextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>
#endif

namespace vx48 {

namespace {

#ifdef Q_OS_UNIX

// Where serial programs leave their lock files (Qt's serial port among them). The first that
// exists is the one they use, but a lock in any of them means the device is held.
const QStringList LockFolders{
    QStringLiteral("/var/lock"),
    QStringLiteral("/run/lock"),
    QStringLiteral("/var/lock/lockdev"),
    QStringLiteral("/etc/locks"),
    QStringLiteral("/var/spool/locks"),
    QStringLiteral("/var/spool/uucp"),
    QStringLiteral("/tmp"),
    QStringLiteral("/var/tmp"),
};
// The most bytes read from a lock file or a /proc name, so a big file that happens to have a
// lock's name costs little.
constexpr qint64 LockFileLimit = 256;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3, "LCK.._tmp_port" for /tmp/port.
QString lockFileName(const QString &path)
{
    QString name = path.startsWith(QStringLiteral("/dev/")) ? path.mid(5) : path;
    name.replace(u'/', u'_');
    return QStringLiteral("LCK..") + name;
}

bool isRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM also means that
    // it exists, but belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Prefers the name the kernel gives and falls back to the lock file, for instance where there is
// no /proc. The result is empty when neither has a name; judgeDevice() then reports the process
// number alone.
QString programName(qint64 pid, const QList<QByteArray> &lockLines)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromLocal8Bit(comm.read(LockFileLimit)).trimmed();
        if (!name.isEmpty())
            return name;
    }
    // Qt's lock files name the program on their second line.
    return lockLines.size() > 1 ? QString::fromLocal8Bit(lockLines[1]).trimmed() : QString();
}

// A lock file names its holder's process number on its first line (in text; binary lock files
// of very old programs are not read). A lock whose process has ended holds nothing.
void findLock(const QString &path, DeviceFacts &facts)
{
    // A program may have named its lock after a link or after the file behind it. If /dev/radio
    // links to /dev/ttyUSB0, both LCK..radio and LCK..ttyUSB0 are looked for. The second name is
    // left out when the path does not exist or gives the same name.
    QStringList names{lockFileName(path)};
    const QString file = QFileInfo(path).canonicalFilePath();
    if (!file.isEmpty() && !names.contains(lockFileName(file)))
        names.append(lockFileName(file));
    for (const QString &folder : LockFolders) {
        for (const QString &name : names) {
            QFile lock(folder + u'/' + name);
            if (!lock.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> lines = lock.read(LockFileLimit).split('\n');
            bool isNumber = false;
            // The number may be padded with blanks, so "      4242" gives 4242. Text that is no
            // number leaves isNumber false.
            const qint64 pid = lines.value(0).trimmed().toLongLong(&isNumber);
            // Zero and negative numbers must not reach kill(), which takes them as process groups
            // and not as one process.
            if (isNumber && pid > 0 && isRunning(pid)) {
                facts.lockPid = pid;
                facts.lockProgram = programName(pid, lines);
                return;
            }
        }
    }
}

QString groupName(gid_t gid)
{
    // 4096 bytes is a first guess. ERANGE means the entry did not fit, and the buffer doubles to
    // 8192, 16384 and so on. The entry's strings lie in this buffer, so the name is copied out
    // before it goes.
    std::vector<char> buffer(4096);
    group entry{};
    group *found = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString();
}

bool processHasGroup(gid_t gid)
{
    // The effective group is tested by itself because getgroups() need not include it.
    if (::getegid() == gid)
        return true;
    // A first call with size 0 only counts the groups, and the second fills the list. With no
    // groups the second call is skipped, since size 0 would count again. A failure (-1) becomes an
    // empty list.
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    const int filled = groups.empty() ? 0 : ::getgroups(int(groups.size()), groups.data());
    groups.resize(std::size_t(std::max(filled, 0)));
    return std::find(groups.cbegin(), groups.cend(), gid) != groups.cend();
}

// The group database may list the user in a group this process does not have yet: groups are
// given at login.
bool userListedInGroup(gid_t gid)
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd *found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found)
        return false;
    // The user's primary group stands in the user's own entry.
    if (found->pw_gid == gid)
        return true;
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    // A list too short for the user's groups reports how long it must be.
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        // Growing to at least double ends the loop even on a system that leaves count unchanged.
        // With 64 places and 70 groups the list grows to 128.
        groups.resize(std::size_t(std::max(count, int(groups.size()) * 2)));
        count = int(groups.size());
    }
    // Cuts the unused places, which hold 0 and would otherwise match group 0.
    groups.resize(std::size_t(count));
    return std::find(groups.cbegin(), groups.cend(), gid) != groups.cend();
}

#endif // Q_OS_UNIX

bool samePort(const QString &path, const SerialDeviceInfo &device)
{
    if (device.path == path)
        return true;
    // canonicalFilePath() is empty for a path that does not exist. Without the test for empty, two
    // different missing devices would count as the same.
    const QString file = QFileInfo(path).canonicalFilePath();
    return !file.isEmpty() && file == QFileInfo(device.path).canonicalFilePath();
}

} // namespace

SerialDeviceInfo SerialDeviceInfo::fromSystem(const QSerialPortInfo &info)
{
    SerialDeviceInfo device;
    device.path = info.systemLocation();
    device.manufacturer = info.manufacturer().trimmed();
    device.product = info.description().trimmed();
    // An absent identifier reads as 0, so it stays unset here to keep it apart from a real number.
    if (info.hasVendorIdentifier())
        device.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier())
        device.productId = info.productIdentifier();
    return device;
}

DeviceFacts deviceFacts(const QString &path)
{
    DeviceFacts facts;
#ifdef Q_OS_UNIX
    // A serial port opens a name without a folder from /dev.
    const QString file = path.contains(u'/') ? path : QStringLiteral("/dev/") + path;
    const QByteArray name = QFile::encodeName(file);
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat status
    {
    };
    if (::stat(name.constData(), &status) != 0) {
        // errno is taken before another call can change it. The other facts keep their defaults,
        // which is why judgeDevice() must look at statError before them.
        facts.statError = errno;
        return facts;
    }
    facts.isCharacterDevice = S_ISCHR(status.st_mode);
    if (::access(name.constData(), R_OK | W_OK) != 0)
        facts.accessError = errno;
    facts.isOwner = status.st_uid == ::geteuid();
    facts.group = groupName(status.st_gid);
    facts.groupMayReadWrite = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    facts.inGroup = processHasGroup(status.st_gid);
    // The group database is asked only when the process lacks the group.
    facts.inGroupAtNextLogin = facts.inGroup || userListedInGroup(status.st_gid);
    // Takes the path with its folder, so that "ttyUSB0" and "/dev/ttyUSB0" lead to the same lock
    // name.
    findLock(file, facts);
#else
    Q_UNUSED(path);
    facts.known = false;
#endif
    return facts;
}

namespace {

// A verdict whose reason is a text of the table: its English is the reason.
PortVerdict verdict(PortAccess access, TextId text, const QStringList &args = {})
{
    PortVerdict judged{access, {}, text, args};
    // Index 0 is English, the language in which verdicts are compared.
    judged.reason = reasonIn(judged, 0);
    return judged;
}

} // namespace

QString reasonIn(const PortVerdict &verdict, int languageIndex)
{
    if (!verdict.text)
        return verdict.reason;
    QString reason = TextTable::builtIn().text(*verdict.text, languageIndex);
    switch (verdict.args.size()) {
    case 0:
        return reason;
    case 1:
        return reason.arg(verdict.args[0]);
    default:
        // Both arguments go in at one pass. Two chained calls could replace a "%1" that is part of
        // a program's name.
        return reason.arg(verdict.args[0], verdict.args[1]);
    }
}

PortVerdict judgeDevice(const DeviceFacts &facts)
{
    // Must come first: unknown facts have isCharacterDevice false and would otherwise be judged as
    // not serial.
    if (!facts.known)
        return verdict(PortAccess::Unknown, TextId::ConnectionNotChecked);
#ifdef Q_OS_UNIX
    // ENOTDIR means that a part of the path that should be a folder is a file.
    if (facts.statError == ENOENT || facts.statError == ENOTDIR)
        return verdict(PortAccess::Missing, TextId::ConnectionMissing);
    // Here a folder on the way to the device may not be entered; the device's own permissions were
    // not reached.
    if (facts.statError == EACCES)
        return verdict(PortAccess::PermissionDenied, TextId::VerdictFolderClosed);
    if (facts.statError != 0)
        return verdict(PortAccess::Unknown, TextId::VerdictSystemError, {systemReason(facts.statError)});
    if (facts.accessError == EACCES || facts.accessError == EPERM) {
        // Unix applies the owner's permissions to the owner and ignores the group's, so joining
        // the group would not help an owner. For a device of root and dialout with mode 0660, a
        // user outside dialout gets the text that names dialout.
        const bool groupWouldGrant = !facts.isOwner && facts.groupMayReadWrite && !facts.group.isEmpty();
        if (groupWouldGrant && !facts.inGroup) {
            return verdict(PortAccess::PermissionDenied,
                facts.inGroupAtNextLogin ? TextId::VerdictGroupAfterLogin : TextId::VerdictNotInGroup, {facts.group});
        }
        return verdict(PortAccess::PermissionDenied, TextId::ConnectionPermissionDenied);
    }
    if (facts.accessError != 0)
        return verdict(PortAccess::Unknown, TextId::VerdictSystemError, {systemReason(facts.accessError)});
#endif
    if (!facts.isCharacterDevice)
        return verdict(PortAccess::NotSerial, TextId::ConnectionNotSerial);
    if (facts.lockPid > 0) {
        const QString pid = QString::number(facts.lockPid);
        if (facts.lockProgram.isEmpty())
            return verdict(PortAccess::InUse, TextId::ConnectionInUse, {pid});
        return verdict(PortAccess::InUse, TextId::VerdictInUseByProgram, {pid, facts.lockProgram});
    }
    // Has no text, so reasonIn() gives "ok" in every language.
    return {PortAccess::Ok, QStringLiteral("ok")};
}

QList<PortReportRow> portReport(const PortMap &map, const QList<SerialDeviceInfo> &devices, const DeviceCheck &check)
{
    QList<PortReportRow> rows;
    for (int number = 1; number <= PortMap::PortCount; ++number) {
        PortReportRow row;
        row.number = number;
        row.path = map.devicePath(number);
        // A number without a device is not checked, but still gets its row, so row i belongs to
        // number i + 1.
        if (!row.path.isEmpty()) {
            const auto listed = std::find_if(devices.cbegin(), devices.cend(),
                [&row](const SerialDeviceInfo &device) { return samePort(row.path, device); });
            if (listed != devices.cend())
                row.device = *listed;
            // Set after the copy, since the listed path may differ when the map names a link. It
            // also fills in the path of a device the system does not list.
            row.device.path = row.path;
            row.verdict = check(row.path);
        }
        rows.append(row);
    }
    return rows;
}

QList<PortReportRow> portReport(const QString &settingsPath)
{
    // Listed once for both the map and the descriptions, so that a device plugged in meanwhile
    // cannot appear in just one of them.
    const QList<QSerialPortInfo> listed = QSerialPortInfo::availablePorts();
    const PortMap map = PortMap::assign(PortMap::settingsPaths(settingsPath), PortMap::systemPorts(listed));
    QList<SerialDeviceInfo> devices;
    for (const QSerialPortInfo &info : listed)
        devices.append(SerialDeviceInfo::fromSystem(info));
    return portReport(map, devices, [](const QString &path) { return judgeDevice(deviceFacts(path)); });
}

} // namespace vx48
