/*
 * Decides which serial device each port number stands for. fromSettings reads the paths the
 * settings file names, lists the system's ports and hands both to assign, which keeps the named
 * paths and fills the gaps from the sorted list. The result is a plain table of paths: it does not
 * follow devices that come or go later, and an empty path marks a number without a device.
 */
#include "core/serial/PortMap.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>

#include <algorithm>

namespace vx48 {

namespace {

const QString SettingsGroup = QStringLiteral("PortMap");

// Gives back the spelling found in the file, so that a group written [portmap] is then opened
// under that very name. The first match wins when several differ only in case.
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
    // The last digit is kept, so "000" becomes "0" and not an empty run. Without leading zeros the
    // longer run is the larger number, and runs of equal length compare as text; no conversion is
    // made, so long runs cannot overflow.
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
    // For ttyS2 and ttyS10 the four letters match one by one, then the runs "2" and "10" compare
    // by value and decide. Two indexes are needed because equal numbers may differ in length, as
    // 01 and 1 do.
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
    // Compares what is left, not the whole lengths, which leading zeros would distort; the text
    // that ran out first comes first.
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
    // Catches a named link: with /dev/serial/by-id/x pointing to /dev/ttyUSB0, the paths differ
    // but the final file is the same. An empty result means the file does not exist and must match
    // nothing.
    const QString file = canonicalPath(port.path);
    return !file.isEmpty() && namedFiles.contains(file);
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
        // An unquoted comma makes the value a list, so COM3=/dev/a,/dev/b leaves port 3 to the
        // system's ports.
        if (value.typeId() == QMetaType::QString)
            paths[port - 1] = value.toString().trimmed();
    }
    return paths;
}

QList<SystemPort> PortMap::systemPorts()
{
    return systemPorts(QSerialPortInfo::availablePorts());
}

QList<SystemPort> PortMap::systemPorts(const QList<QSerialPortInfo> &listed)
{
    QList<SystemPort> ports;
    for (const QSerialPortInfo &info : listed)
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
    // Named devices go before any number is filled, so a low free number cannot take a device that
    // a higher one names.
    system.removeIf([&](const SystemPort &port) { return isNamed(port, namedPaths, namedFiles); });
    std::stable_sort(system.begin(), system.end(), systemPortLess);

    PortMap map;
    auto next = system.cbegin();
    // With COM2 named /dev/ttyS0 and the system listing ttyS0, ttyS1 and ttyUSB0, port 1 takes
    // ttyUSB0, port 2 its named path and port 3 ttyS1. Numbers left when the list runs out stay
    // empty.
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

} // namespace vx48
