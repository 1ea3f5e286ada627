#include "core/datafile/BoundedFileReader.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_UNIX
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vx48 {

namespace {

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

constexpr qsizetype PipeChunk = 64 * 1024;

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

BoundedReadStatus readFileAtMost(const QString &path, qsizetype limit, QByteArray *bytes, QString *error)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer and opening a serial device may wait
    // for its carrier.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        setError(error, qt_error_string(errno));
        return BoundedReadStatus::Failed;
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        setError(error, qt_error_string(errno));
        return BoundedReadStatus::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
        setError(error, qt_error_string(EISDIR));
        return BoundedReadStatus::Failed;
    }
    // A regular file tells its size; anything else is read in chunks as it comes.
    const bool regular = S_ISREG(info.st_mode);
    if (regular && info.st_size > limit)
        return BoundedReadStatus::TooLarge;
    const qsizetype wanted = limit + 1;
    qsizetype capacity
        = regular ? std::min<qsizetype>(qsizetype(info.st_size), limit) + 1 : std::min(PipeChunk, wanted);
    QByteArray buffer(capacity, Qt::Uninitialized);
    qsizetype size = 0;
    const QDeadlineTimer deadline = regular ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(PipeDeadlineMs);
    bool endSeen = false; // an end read once, from something that is not a regular file
    while (size < wanted) {
        if (size == capacity) {
            capacity = std::min(wanted, capacity * 2);
            buffer.resize(capacity);
        }
        const ssize_t n = ::read(fd.get(), buffer.data() + size, std::size_t(capacity - size));
        if (n > 0) {
            size += qsizetype(n);
            endSeen = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            setError(error, qt_error_string(errno));
            return BoundedReadStatus::Failed;
        }
        // A FIFO reads as ended while no writer has it open, also before its writer comes; the end
        // counts once poll() has seen it as well (it waits for a writer that has not come yet).
        if (n == 0 && (regular || endSeen))
            break;
        endSeen = n == 0;
        const qint64 remaining = deadline.remainingTime();
        pollfd waitFor = {fd.get(), POLLIN, 0};
        if (remaining == 0 || ::poll(&waitFor, 1, int(remaining)) == 0) {
            setError(error,
                QCoreApplication::translate(
                    "BoundedFileReader", "It did not deliver its whole content within %1 seconds.")
                    .arg(PipeDeadlineMs / 1000));
            return BoundedReadStatus::Failed;
        }
    }
    if (size > limit)
        return BoundedReadStatus::TooLarge;
    buffer.truncate(size);
    *bytes = std::move(buffer);
    return BoundedReadStatus::Ok;
}

#else // not Q_OS_UNIX

BoundedReadStatus readFileAtMost(const QString &path, qsizetype limit, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return BoundedReadStatus::Failed;
    }
    QByteArray content = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        return BoundedReadStatus::Failed;
    }
    if (content.size() > limit)
        return BoundedReadStatus::TooLarge;
    *bytes = std::move(content);
    return BoundedReadStatus::Ok;
}

#endif

} // namespace vx48
