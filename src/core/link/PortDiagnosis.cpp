/*
 * Explains in the user's language why a numbered port gives no connection. diagnosePort() gathers
 * the facts into a row, and the text functions only format that row, so they can be called
 * repeatedly without looking at the device again. connectionDetails() combines the other two texts
 * into the full message.
 */
#include "link/PortDiagnosis.h"

#include "app/TextTable.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QStringList>

namespace vx48 {

namespace {

// Base numbers in the text table; text() picks the language with a separate index.
enum Text {
    NoDevice = 1700,
    PortLine = 1877,
    DeviceLine = 1878,
    ReasonLine = 1879,
    NoAnswer = 1880,
    Missing = 1881,
    PermissionDenied = 1882,
    InUse = 1883,
    NotSerial = 1884,
    NotChecked = 1885,
};

QString text(int base, int languageIndex)
{
    return TextTable::builtIn().text(base, languageIndex);
}

QString hexId(quint16 id)
{
    // Pads to four hexadecimal digits, so 0x403 becomes "0403".
    return QStringLiteral("%1").arg(id, 4, 16, QChar(u'0'));
}

} // namespace

PortReportRow diagnosePort(int number, const QString &path)
{
    // The map gets just this one path, but the report is still indexed by port number: port 1 is
    // entry 0. A number outside the report yields a default row.
    PortMap map;
    map.setDevicePath(number, path);
    QList<SerialDeviceInfo> devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(SerialDeviceInfo::fromSystem(info));
    // The transfer's own lock on the device is no other program's use of it.
    return portReport(map, devices, [](const QString &device) {
        // Only a lock held by this process is cleared, and before the verdict is formed; another
        // program's process number still reaches judgeDevice().
        DeviceFacts facts = deviceFacts(device);
        if (facts.lockPid == QCoreApplication::applicationPid())
            facts.lockPid = 0;
        return judgeDevice(facts);
    }).value(number - 1);
}

QString deviceDescription(const SerialDeviceInfo &device)
{
    QStringList names;
    for (const QString &name : {device.manufacturer, device.product}) {
        if (!name.isEmpty())
            names.append(name);
    }
    QString description = names.join(QStringLiteral(" / "));
    if (device.vendorId || device.productId) {
        const QString ids = (device.vendorId ? hexId(*device.vendorId) : QStringLiteral("????")) + u':'
            + (device.productId ? hexId(*device.productId) : QStringLiteral("????"));
        description = description.isEmpty() ? ids : description + u' ' + ids;
    }
    return description;
}

QString portProblem(const PortReportRow &row, int languageIndex)
{
    // Comes before the verdict, since without a path there is no device to judge.
    if (row.path.isEmpty())
        return text(NoDevice, languageIndex);
    const auto reason
        = [&row, languageIndex](int number) { return text(number, languageIndex).arg(row.verdict.reason); };
    switch (row.verdict.access) {
    case PortAccess::Ok:
        return {};
    case PortAccess::Missing:
        return reason(Missing);
    case PortAccess::PermissionDenied:
        return reason(PermissionDenied);
    case PortAccess::InUse:
        return reason(InUse);
    case PortAccess::NotSerial:
        return reason(NotSerial);
    case PortAccess::Unknown:
        // Leaves the switch for the "not checked" text below, which also covers a value that
        // matches no case.
        break;
    }
    return reason(NotChecked);
}

QString connectionDetails(const PortReportRow &row, int languageIndex)
{
    // Without a path, the device line and the reason line both carry the "no device" text, as
    // portProblem() returns it too.
    QString device = row.path.isEmpty() ? text(NoDevice, languageIndex) : row.path;
    const QString description = deviceDescription(row.device);
    const QString problem = portProblem(row, languageIndex);
    if (!description.isEmpty())
        device += QStringLiteral(" (%1)").arg(description);
    return QStringList{
        text(PortLine, languageIndex).arg(row.number),
        text(DeviceLine, languageIndex).arg(device),
        text(ReasonLine, languageIndex).arg(problem.isEmpty() ? text(NoAnswer, languageIndex) : problem),
    }
        .join(u'\n');
}

} // namespace vx48
