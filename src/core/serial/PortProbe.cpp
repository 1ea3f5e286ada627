#include "core/serial/PortProbe.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace vx48 {

namespace {

using namespace std::chrono_literals;

constexpr QByteArrayView ProbeCommand = "ATI1\r";
constexpr qint32 ProbeBaudRate = 19200;
// How long the probe string may take to reach the driver.
constexpr auto WriteLimit = 100ms;
// How long every probed port stays open after its probe string was handed over.
constexpr auto HoldOpen = 200ms;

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
