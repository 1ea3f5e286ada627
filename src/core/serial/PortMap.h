#pragma once

#include "core/state/AppState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QSerialPortInfo;

namespace vx48 {

// A serial port as the system lists it.
struct SystemPort
{
    QString path; // device path, e.g. /dev/ttyUSB0
    bool isUsb = false; // a USB adapter (it has a USB vendor identifier)
};

// The serial device each port number COM1..COM20 stands for. A number named in the settings
// file ([PortMap] COM1=/dev/ttyUSB0) takes that device; the other numbers take the serial ports
// the system lists, USB adapters first, in order.
class PortMap
{
public:
    static constexpr int PortCount = vx48::PortCount;
    using Paths = std::array<QString, PortCount>; // index 0 is port 1

    // From the settings file, then the system's serial ports.
    static PortMap fromSettings(const QString &settingsPath);

    // The devices the settings file names: group [PortMap], keys COM1..COM20 (group and key
    // names match case-insensitively). An empty or missing key, or a value that is not a single
    // string, names nothing. A missing or unreadable file names nothing.
    static Paths settingsPaths(const QString &settingsPath);

    // The serial ports the system lists now. Pseudo-terminals are never among them.
    static QList<SystemPort> systemPorts();
    // The same from a list the system gave.
    static QList<SystemPort> systemPorts(const QList<QSerialPortInfo> &listed);

    // Numbers named in `named` take their path. The other numbers, lowest first, take the system
    // ports: USB adapters first, then the rest, each group in natural order of the path
    // (ttyS2 before ttyS10). A system port that is the same device as a named path (the same
    // path, or a link to the same file) is skipped, so no device appears twice through the
    // system list.
    static PortMap assign(const Paths &named, QList<SystemPort> system);

    // Device path of port 1..20; empty when the number stands for no device or is out of range.
    QString devicePath(int port) const;
    // Ignored for a port number out of range.
    void setDevicePath(int port, const QString &path);

private:
    Paths m_paths;
};

} // namespace vx48
