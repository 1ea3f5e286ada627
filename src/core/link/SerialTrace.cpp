#include "link/SerialTrace.h"

#include "datafile/OutputPath.h"
#include "image/ImageMap.h"
#include "link/CloneFrames.h"

#include <QFileInfo>

#include <algorithm>

namespace vx48 {

namespace {

constexpr qsizetype HeaderSize = 4; // code, length, address high, address low
constexpr QChar SentMark = u'>';
constexpr QChar ReceivedMark = u'<';
constexpr QChar NoteMark = u'!';

bool isSecret(int radioAddress)
{
    if (radioAddress < 0 || radioAddress > 0xFFFF)
        return false;
    const auto image = CloneFrames::imageAddress(quint16(radioAddress));
    return image && *image >= ImageMap::PasswordAddress
        && *image < ImageMap::PasswordAddress + ImageMap::PasswordLength;
}

int addressOf(QByteArrayView header)
{
    return quint8(header[2]) << 8 | quint8(header[3]);
}

// The bytes in hex; those at offsets first.. that stand for radio addresses from address on are
// masked where they hold the password.
QString hexText(QByteArrayView bytes, qsizetype first = 0, qsizetype count = 0, int address = -1)
{
    QString text;
    text.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += u' ';
        const bool data = address >= 0 && i >= first && i < first + count;
        if (data && isSecret(address + int(i - first)))
            text += QStringLiteral("**");
        else
            text += QStringLiteral("%1").arg(quint8(bytes[i]), 2, 16, QChar(u'0')).toUpper();
    }
    return text;
}

} // namespace

bool SerialTrace::open(const QString &path, const QString &command, const QString &port, QString *error)
{
    if (m_file.isOpen())
        m_file.close();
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

QString SerialTrace::frameText(QByteArrayView frame)
{
    // A write frame: 57 len addrHi addrLo, then len bytes for the addresses from addr on.
    if (frame.size() > HeaderSize && quint8(frame[0]) == CloneFrames::WriteCommand)
        return hexText(frame, HeaderSize, quint8(frame[1]), addressOf(frame));
    return hexText(frame);
}

QString SerialTrace::replyText(QByteArrayView reply, QByteArrayView request)
{
    // The reply to a read request 52 len addrHi addrLo: 06, then len bytes from addr on.
    if (request.size() == HeaderSize && quint8(request[0]) == CloneFrames::ReadCommand)
        return hexText(reply, 1, quint8(request[1]), addressOf(request));
    return hexText(reply);
}

void SerialTrace::frame(Direction direction, QByteArrayView bytes)
{
    writeLine(direction == Direction::Sent ? SentMark : ReceivedMark, frameText(bytes));
}

void SerialTrace::reply(Direction direction, QByteArrayView bytes, QByteArrayView request)
{
    writeLine(direction == Direction::Sent ? SentMark : ReceivedMark, replyText(bytes, request));
}

void SerialTrace::note(const QString &text)
{
    writeLine(NoteMark, text);
}

void SerialTrace::writeLine(QChar mark, const QString &text)
{
    if (!m_file.isOpen())
        return;
    const QString time = QStringLiteral("%1").arg(m_clock.elapsed(), 7);
    const QString line = QStringLiteral("%1 ms %2 %3\n").arg(time, QString(mark), text);
    m_file.write(line.toUtf8());
}

} // namespace vx48
