#pragma once

#include "core/serial/PortMap.h"
#include "core/text/TextId.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSerialPortInfo;

namespace vx48 {

// A serial device as the system lists it, with what it tells about a USB adapter.
struct SerialDeviceInfo
{
    QString path;
    QString manufacturer;
    QString product;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;

    static SerialDeviceInfo fromSystem(const QSerialPortInfo &info);
};

// What the system tells about a device path without opening it: opening a terminal device can
// change its modem lines, which a connected radio may take as a signal.
struct DeviceFacts
{
    bool known = true; // false where the system tells none of this (not Unix)
    int statError = 0; // errno of looking the path up (links followed); 0: it exists
    bool isCharacterDevice = false;
    int accessError = 0; // errno of asking for read and write access; 0: granted
    bool isOwner = false; // the user owns the device
    QString group; // the device's group by name; empty when it has no name
    bool groupMayReadWrite = false; // the group's read and write permissions are both set
    bool inGroup = false; // this process has the device's group
    bool inGroupAtNextLogin = false; // the group database lists the user in the device's group
    qint64 lockPid = 0; // a running process that holds a lock file of the device; 0: none
    QString lockProgram; // that process's name, when known
};

enum class PortAccess { Ok, Missing, PermissionDenied, NotSerial, InUse, Unknown };

struct PortVerdict
{
    PortAccess access = PortAccess::Unknown;
    QString reason; // for the user: "ok", "missing", "permission denied: not in group dialout", ...
    // The reason as a text of the table with its arguments, so that it can be told in either
    // language (reasonIn); none for "ok".
    std::optional<TextId> text;
    QStringList args;

    // Two verdicts are the same when they say the same in English.
    friend bool operator==(const PortVerdict &a, const PortVerdict &b)
    {
        return a.access == b.access && a.reason == b.reason;
    }
};

// The verdict's reason in a language: its text with its arguments, else its reason as it is.
QString reasonIn(const PortVerdict &verdict, int languageIndex);

// Looks the device up: its kind, owner, group and permissions, the user's groups, and the lock
// files serial programs leave while they hold a device (LCK..ttyUSB0 in /var/lock and the other
// usual folders). A program that holds the device without a lock file is not seen.
DeviceFacts deviceFacts(const QString &path);

// The first problem the facts show, in this order: missing, no permission, not a terminal
// device, in use; else ok. A permission problem names the group to join when the device's group
// may read and write it and the process is not in that group, and says so when the user is
// listed in the group already but this login started before.
PortVerdict judgeDevice(const DeviceFacts &facts);

// One port number and the device it stands for.
struct PortReportRow
{
    int number = 0; // 1..20
    QString path; // empty: the number stands for no device
    SerialDeviceInfo device; // what the system lists for the path; only the path when it is not listed
    PortVerdict verdict; // left unknown for a number without a device
};

using DeviceCheck = std::function<PortVerdict(const QString &path)>;

// Every port number 1..20 in order: its device in map, the system's description of that device
// (found by its path, or by the file both paths lead to), and the verdict of check.
QList<PortReportRow> portReport(const PortMap &map, const QList<SerialDeviceInfo> &devices, const DeviceCheck &check);

// The same for the port map the program uses: the settings file, then the serial ports the system
// lists now, each judged by its facts.
QList<PortReportRow> portReport(const QString &settingsPath);

} // namespace vx48
