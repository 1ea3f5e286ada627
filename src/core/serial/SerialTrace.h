#pragma once

#include <QBitArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <functional>

namespace vx48 {

// A record of the serial traffic of one session, for diagnosis, appended to a text file:
//
//   # 2026-12-15 09:30:12 read, port /dev/ttyUSB0
//         0 ms > 50 52 4F 47 34 38
//        41 ms < 06 00 00 ...
//       520 ms ! no reply within 500 ms
//
// A header line starts each session; then one line per frame or reply: the milliseconds since
// the session started, the direction (">" sent, "<" received, as seen from the side that writes
// the trace) and the bytes in hex; "!" lines say what happened without bytes (a missing reply,
// bytes thrown away). Each line reaches the file as it happens, so a trace outlives a crash.
//
// Bytes that must never appear (the power-on password of the clone protocol) are written as
// "**", whatever they hold: the protocol that uses the trace says which they are
// (setSecretBytes).
class SerialTrace
{
public:
    enum class Direction { Sent, Received };

    SerialTrace() = default;
    SerialTrace(const SerialTrace &) = delete;
    SerialTrace &operator=(const SerialTrace &) = delete;

    // Opens the file for appending and writes the header of a new session (command and port).
    // Never waits on a FIFO and writes only into a regular file (OutputPath::openForAppend).
    // False with the reason in *error.
    bool open(const QString &path, const QString &command, const QString &port, QString *error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    // The file as the user should look for it (absolute); empty while not open.
    QString path() const;

    // A frame of the clone or test-mode protocol.
    void frame(Direction direction, QByteArrayView bytes);
    // The reply to request.
    void reply(Direction direction, QByteArrayView bytes, QByteArrayView request);
    // A remark without bytes.
    void note(const QString &text);

    // Which bytes of a frame (request empty) or of the reply to request are secret: a bit set for
    // each offset that is shown as "**".
    using SecretBytes = std::function<QBitArray(QByteArrayView bytes, QByteArrayView request)>;
    void setSecretBytes(SecretBytes secretBytes) { m_secretBytes = std::move(secretBytes); }

    // The bytes in hex, those whose bit is set in secret as "**".
    static QString hexText(QByteArrayView bytes, const QBitArray &secret = {});

private:
    void writeLine(QChar mark, const QString &text);

    QFile m_file;
    QString m_path; // absolute, as opened
    QElapsedTimer m_clock;
    SecretBytes m_secretBytes;
};

} // namespace vx48
