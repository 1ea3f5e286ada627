/*
 * Turns what the system knows about one port into a report row, and such rows into messages for
 * the user. diagnosePort gathers the facts anew at each call, while the text functions work only
 * from the row they are given. portProblem supplies the reason used by both openFailure and
 * connectionDetails, and each of them puts its own fallback in place of an empty one.
 */
#include "core/serial/PortDiagnosis.h"

#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QStringList>

namespace vx48 {

namespace {

QString text(TextId id, int languageIndex)
{
    return TextTable::builtIn().text(id, languageIndex);
}

QString hexId(quint16 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QChar(u'0'));
}

} // namespace

PortReportRow diagnosePort(int number, const QString &path)
{
    // The map holds this one number only, so the path passed in is judged whatever the settings
    // name now.
    PortMap map;
    map.setDevicePath(number, path);
    QList<SerialDeviceInfo> devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(SerialDeviceInfo::fromSystem(info));
    // The transfer's own lock on the device is no other program's use of it.
    return portReport(map, devices, [](const QString &device) {
        // The lock is cleared only when its process is this one; a lock held by another process
        // still counts in the verdict.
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
    if (row.path.isEmpty())
        return text(TextId::NoDevice, languageIndex);
    if (row.verdict.access == PortAccess::Ok)
        return {};
    return reasonIn(row.verdict, languageIndex);
}

QString openFailure(const PortReportRow &row, const QString &openError, int languageIndex)
{
    const QString port = text(TextId::PortPrefix, languageIndex) + QString::number(row.number);
    if (row.path.isEmpty())
        return text(TextId::PortWithoutDevice, languageIndex).arg(port);
    const QString problem = portProblem(row, languageIndex);
    // One arg call fills all places in a single pass, so a percent sign in the path or the reason
    // is not taken for a place marker.
    return text(TextId::PortNotOpened, languageIndex).arg(port, row.path, problem.isEmpty() ? openError : problem);
}

QString connectionDetails(const PortReportRow &row, int languageIndex)
{
    QString device = row.path.isEmpty() ? text(TextId::NoDevice, languageIndex) : row.path;
    const QString description = deviceDescription(row.device);
    const QString problem = portProblem(row, languageIndex);
    // Also added after the "no device" text if the row has a description without a path.
    if (!description.isEmpty())
        device += QStringLiteral(" (%1)").arg(description);
    return QStringList{
        text(TextId::ConnectionPortLine, languageIndex).arg(row.number),
        text(TextId::ConnectionDeviceLine, languageIndex).arg(device),
        text(TextId::ConnectionReasonLine, languageIndex)
            .arg(problem.isEmpty() ? text(TextId::ConnectionNoAnswer, languageIndex) : problem),
    }
        .join(u'\n');
}

} // namespace vx48
