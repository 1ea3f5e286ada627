/*
 * Writes serial traffic as lines of text to a file opened for appending. open closes an earlier
 * session, starts the clock and writes the header; frame, reply and note then pass their text to
 * writeLine, which stamps it with the elapsed time and drops it while no file is open. Frames and
 * replies go through hexText with the mask that the m_secretBytes callback returns; without a
 * callback every byte is shown in hex.
 */
#include "core/serial/SerialTrace.h"

#include "core/datafile/OutputPath.h"

#include <QFileInfo>

namespace vx48 {

namespace {

constexpr QChar SentMark = u'>';
constexpr QChar ReceivedMark = u'<';
constexpr QChar NoteMark = u'!';

} // namespace

QString SerialTrace::hexText(QByteArrayView bytes, const QBitArray &secret)
{
    QString text;
    text.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += u' ';
        // The mask may be shorter than the data, or empty. testBit needs an index in range, so
        // offsets past the end of the mask count as not secret.
        if (i < secret.size() && secret.testBit(i))
            text += QStringLiteral("**");
        else
            text += QStringLiteral("%1").arg(quint8(bytes[i]), 2, 16, QChar(u'0')).toUpper();
    }
    return text;
}

bool SerialTrace::open(const QString &path, const QString &command, const QString &port, QString *error)
{
    if (m_file.isOpen())
        m_file.close();
    // Cleared before the attempt, so a failed open does not leave the path of the session before.
    m_path.clear();
    // Unbuffered: every line goes to the system at once, so it is there after a crash.
    QString why;
    if (!OutputPath::openForAppend(m_file, path, QIODevice::Text | QIODevice::Unbuffered, &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_clock.start();
    const QString header
        = QStringLiteral("# %1 %2, port %3\n")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), command, port);
    m_file.write(header.toUtf8());
    return true;
}

QString SerialTrace::path() const
{
    return m_file.isOpen() ? m_path : QString();
}

void SerialTrace::frame(Direction direction, QByteArrayView bytes)
{
    writeLine(direction == Direction::Sent ? SentMark : ReceivedMark,
        hexText(bytes, m_secretBytes ? m_secretBytes(bytes, {}) : QBitArray()));
}

void SerialTrace::reply(Direction direction, QByteArrayView bytes, QByteArrayView request)
{
    writeLine(direction == Direction::Sent ? SentMark : ReceivedMark,
        hexText(bytes, m_secretBytes ? m_secretBytes(bytes, request) : QBitArray()));
}

void SerialTrace::note(const QString &text)
{
    writeLine(NoteMark, text);
}

void SerialTrace::writeLine(QChar mark, const QString &text)
{
    if (!m_file.isOpen())
        return;
    // Right-aligned in seven columns: the marks line up until 9999999 ms, about 2 hours 46
    // minutes, and longer times widen the line.
    const QString time = QStringLiteral("%1").arg(m_clock.elapsed(), 7);
    const QString line = QStringLiteral("%1 ms %2 %3\n").arg(time, QString(mark), text);
    m_file.write(line.toUtf8());
}

} // namespace vx48
