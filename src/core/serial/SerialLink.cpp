/*
 * Opens serial lines to the radio, reopens lost ones and tells how much output is still on its
 * way. A line opener makes a new port at each call and leaves its set-up to openSerialPort(),
 * which explains a failure in words for the user. The port object itself remembers its name and
 * settings, and reopening relies on that.
 */
#include "core/serial/SerialLink.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace vx48 {

namespace {

QString permissionHint(const QString &path)
{
#ifdef Q_OS_LINUX
    QString group = QFileInfo(path).group();
    // Advice to join root would give far too much, so dialout, the usual group for serial devices
    // on many Linux systems, is named instead. It also serves when the group is not known.
    if (group.isEmpty() || group == u"root")
        group = QStringLiteral("dialout");
    return QCoreApplication::translate("SerialLink",
        "Serial devices are open to the members of the group \"%1\": "
        "add your user to it (sudo usermod -aG %1 $USER) and log in again.")
        .arg(group);
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace

bool openSerialPort(QSerialPort &port, const QString &path, const SerialSettings &settings, QString *reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = QCoreApplication::translate("SerialLink", "No serial device is assigned to this port number.");
        return false;
    }
#ifdef Q_OS_UNIX
    // A name without a folder would be taken from /dev; a path is meant as the user wrote it.
    port.setPortName(path.contains(u'/') ? QFileInfo(path).absoluteFilePath() : path);
#else
    port.setPortName(path);
#endif
    // Set while the port is closed; QSerialPort keeps these values and applies them on opening.
    port.setBaudRate(settings.baudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(settings.stopBits);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (port.open(QIODevice::ReadWrite))
        return true;
    if (reason) {
        *reason = QStringLiteral("%1: %2").arg(path, port.errorString());
        if (port.error() == QSerialPort::PermissionError)
            *reason += QLatin1Char('\n') + permissionHint(path);
    }
    return false;
}

LineOpener serialLineOpener(const QString &path, const SerialSettings &settings)
{
    // Captures copies, so the opener may outlive the arguments. When opening fails, the new port
    // is destroyed on return.
    return [path, settings](QString *reason) -> std::unique_ptr<QIODevice> {
        auto port = std::make_unique<QSerialPort>();
        if (!openSerialPort(*port, path, settings, reason))
            return nullptr;
        return port;
    };
}

bool reopenIfLost(QSerialPort &port)
{
    if (port.isOpen() && port.error() != QSerialPort::ResourceError)
        return true;
    port.close();
    // Needed after close(), which on a port that is already closed sets an error itself.
    port.clearError();
    return port.open(QIODevice::ReadWrite);
}

qint64 pendingOutput(QIODevice &device)
{
    // Adds two stages: with 12 bytes in Qt's buffer and 30 in the driver the result is 42. For
    // other devices, or when the driver gives no count, only Qt's part counts.
    qint64 pending = device.bytesToWrite();
#ifdef Q_OS_UNIX
    auto *port = qobject_cast<QSerialPort *>(&device);
    if (port && port->isOpen()) {
        int queued = 0;
        if (::ioctl(port->handle(), TIOCOUTQ, &queued) == 0 && queued > 0)
            pending += queued;
    }
#endif
    return pending;
}

} // namespace vx48
