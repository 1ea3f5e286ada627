#pragma once

#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace vx48 {

struct SerialSettings
{
    qint32 baudRate = 2400;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // A byte on the line: a start bit, 8 data bits and the stop bits.
    int bitsPerByte() const { return stopBits == QSerialPort::TwoStop ? 11 : 10; }
    // The time count bytes take on the line, rounded up to whole nanoseconds.
    qint64 lineTimeNs(qint64 count) const
    {
        constexpr qint64 NsPerSecond = 1'000'000'000;
        return baudRate > 0 ? (count * bitsPerByte() * NsPerSecond + baudRate - 1) / baudRate : 0;
    }
    // The same in whole milliseconds, rounded up.
    int lineTimeMs(qint64 count) const { return int((lineTimeNs(count) + 999'999) / 1'000'000); }
};

// The clone protocol's line: 2400,N,8,1.
inline constexpr SerialSettings CloneLine{2400, QSerialPort::OneStop};
// The test mode's line: 2400,N,8,2.
inline constexpr SerialSettings TestModeLine{2400, QSerialPort::TwoStop};

// Opens port on the device at path with 8 data bits, no parity, no flow control and raw bytes.
// False with a reason for the user in *reason (the system's words, and on a permission problem
// the group that grants access).
bool openSerialPort(QSerialPort &port, const QString &path, const SerialSettings &settings, QString *reason);

// Opens a line to the radio: the device, open, or null with a reason for the user in *reason.
using LineOpener = std::function<std::unique_ptr<QIODevice>(QString *reason)>;

// A serial port on the device at path, opened by openSerialPort at every call.
LineOpener serialLineOpener(const QString &path, const SerialSettings &settings);

// Before a retry: reopens a port whose device went away (closed, or failed with a resource
// error such as an unplugged adapter). True when the port is open afterwards.
bool reopenIfLost(QSerialPort &port);

// Bytes written to device that have not left it yet: those still buffered by Qt and, for a
// serial port, those still queued in the system's driver. Bytes inside a USB adapter or a UART's
// own buffer are not counted.
qint64 pendingOutput(QIODevice &device);

} // namespace vx48
