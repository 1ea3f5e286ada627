#include "app/PortMap.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace vx48 {

namespace {

using namespace std::chrono_literals;

const QString SettingsGroup = QStringLiteral("PortMap");
constexpr QByteArrayView ProbeCommand = "ATI1\r";
constexpr qint32 ProbeBaudRate = 19200;
// How long the probe string may take to reach the driver.
constexpr auto WriteLimit = 100ms;
// How long every probed port stays open after its probe string was handed over.
constexpr auto HoldOpen = 200ms;

QString matchingName(const QStringList &existing, const QString &name)
{
    for (const QString &candidate : existing) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

// The length of the run of digits starting at from.
qsizetype digitRun(const QString &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end - from;
}

// Compares two runs of digits by their value; leading zeros do not count.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Natural order: runs of digits compare by value, so ttyS2 comes before ttyS10.
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype runA = digitRun(a, i);
        const qsizetype runB = digitRun(b, j);
        if (runA > 0 && runB > 0) {
            if (const int order = compareNumbers(QStringView(a).mid(i, runA), QStringView(b).mid(j, runB)))
                return order < 0;
            i += runA;
            j += runB;
        } else {
            if (a.at(i) != b.at(j))
                return a.at(i) < b.at(j);
            ++i;
            ++j;
        }
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b; // equal in value ("ttyS01" and "ttyS1"): keep a strict order
}

bool systemPortLess(const SystemPort &a, const SystemPort &b)
{
    if (a.isUsb != b.isUsb)
        return a.isUsb;
    return naturalLess(a.path, b.path);
}

// The file a path finally stands for; empty when it does not exist.
QString canonicalPath(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool isNamed(const SystemPort &port, const QStringList &namedPaths, const QStringList &namedFiles)
{
    if (namedPaths.contains(port.path))
        return true;
    const QString file = canonicalPath(port.path);
    return !file.isEmpty() && namedFiles.contains(file);
}

// A pseudo-terminal refuses the modem-line calls with UnsupportedOperationError; that is no
// failure of the port.
bool isHealthy(const QSerialPort &port)
{
    return port.error() == QSerialPort::NoError || port.error() == QSerialPort::UnsupportedOperationError;
}

// Opens the device at 19200,N,8,1 (write only: the probe never reads) and queues the probe
// string. Null when that fails.
std::unique_ptr<QSerialPort> startProbe(const QString &path)
{
    auto port = std::make_unique<QSerialPort>(path);
    port->setBaudRate(ProbeBaudRate);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::WriteOnly))
        return nullptr;
    if (port->write(ProbeCommand.data(), ProbeCommand.size()) != ProbeCommand.size() || !isHealthy(*port))
        return nullptr;
    return port;
}

// Hands the queued probe string to the driver before the deadline.
bool finishWrite(QSerialPort &port, const QDeadlineTimer &deadline)
{
    while (port.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!port.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    return port.bytesToWrite() == 0 && isHealthy(port);
}

bool finishProbe(std::unique_ptr<QSerialPort> port)
{
    if (!port)
        return false;
    port->close();
    return isHealthy(*port);
}

// Probes every device at once: all open, all written, one shared wait, all closed.
QList<bool> probeDevices(const QStringList &paths)
{
    std::vector<std::unique_ptr<QSerialPort>> ports;
    ports.reserve(paths.size());
    for (const QString &path : paths)
        ports.push_back(startProbe(path));

    const QDeadlineTimer writeDeadline(WriteLimit);
    for (auto &port : ports) {
        if (port && !finishWrite(*port, writeDeadline))
            port.reset();
    }
    if (std::any_of(ports.cbegin(), ports.cend(), [](const auto &port) { return port != nullptr; }))
        QThread::msleep(std::chrono::milliseconds(HoldOpen).count());

    QList<bool> results;
    results.reserve(paths.size());
    for (auto &port : ports)
        results.append(finishProbe(std::move(port)));
    return results;
}

} // namespace

PortMap PortMap::fromSettings(const QString &settingsPath)
{
    return assign(settingsPaths(settingsPath), systemPorts());
}

PortMap::Paths PortMap::settingsPaths(const QString &settingsPath)
{
    Paths paths;
    if (!QFileInfo(settingsPath).isFile())
        return paths;
    QSettings settings(settingsPath, QSettings::IniFormat);
    const QString group = matchingName(settings.childGroups(), SettingsGroup);
    if (settings.status() != QSettings::NoError || group.isEmpty())
        return paths;
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    for (int port = 1; port <= PortCount; ++port) {
        const QString key = matchingName(keys, QStringLiteral("COM%1").arg(port));
        const QVariant value = key.isEmpty() ? QVariant() : settings.value(key);
        if (value.typeId() == QMetaType::QString)
            paths[port - 1] = value.toString().trimmed();
    }
    return paths;
}

QList<SystemPort> PortMap::systemPorts()
{
    QList<SystemPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.systemLocation(), info.hasVendorIdentifier()});
    return ports;
}

PortMap PortMap::assign(const Paths &named, QList<SystemPort> system)
{
    QStringList namedPaths;
    QStringList namedFiles;
    for (const QString &path : named) {
        if (path.isEmpty())
            continue;
        namedPaths.append(path);
        if (const QString file = canonicalPath(path); !file.isEmpty())
            namedFiles.append(file);
    }
    system.removeIf([&](const SystemPort &port) { return isNamed(port, namedPaths, namedFiles); });
    std::stable_sort(system.begin(), system.end(), systemPortLess);

    PortMap map;
    auto next = system.cbegin();
    for (int index = 0; index < PortCount; ++index) {
        if (!named[index].isEmpty())
            map.m_paths[index] = named[index];
        else if (next != system.cend())
            map.m_paths[index] = (next++)->path;
    }
    return map;
}

QString PortMap::devicePath(int port) const
{
    return port >= 1 && port <= PortCount ? m_paths[port - 1] : QString();
}

void PortMap::setDevicePath(int port, const QString &path)
{
    if (port >= 1 && port <= PortCount)
        m_paths[port - 1] = path;
}

std::array<bool, PortMap::PortCount> probePorts(const PortMap &map)
{
    QStringList devices;
    for (int port = 1; port <= PortMap::PortCount; ++port) {
        const QString path = map.devicePath(port);
        if (!path.isEmpty() && !devices.contains(path))
            devices.append(path);
    }
    const QList<bool> probed = probeDevices(devices);

    std::array<bool, PortMap::PortCount> results{};
    for (int port = 1; port <= PortMap::PortCount; ++port) {
        const qsizetype device = devices.indexOf(map.devicePath(port));
        results[port - 1] = device >= 0 && probed.at(device);
    }
    return results;
}

bool CheckPort(const QString &devicePath)
{
    return !devicePath.isEmpty() && probeDevices({devicePath}).constFirst();
}

} // namespace vx48
