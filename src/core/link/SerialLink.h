#pragma once

#include <QSerialPort>
#include <QString>

namespace vx48 {

struct SerialSettings
{
    qint32 baudRate = 2400;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// The clone protocol's line: 2400,N,8,1.
inline constexpr SerialSettings CloneLine{2400, QSerialPort::OneStop};

// Opens port on the device at path with 8 data bits, no parity, no flow control and raw bytes.
// False with a reason for the user in *reason (the system's words, and on a permission problem
// the group that grants access).
bool openSerialPort(QSerialPort &port, const QString &path, const SerialSettings &settings, QString *reason);

// Before a retry: reopens a port whose device went away (closed, or failed with a resource
// error such as an unplugged adapter). True when the port is open afterwards.
bool reopenIfLost(QSerialPort &port);

} // namespace vx48
