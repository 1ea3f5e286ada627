#pragma once

// A named pipe (FIFO) or a Unix socket made at a path, for tests of outputs that must never
// replace, block on or write into such a file. Unix only.

#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vx48::test {

class SpecialFile
{
public:
    enum class Kind { Fifo, Socket };

    SpecialFile(const QString &path, Kind kind)
        : m_path(QFile::encodeName(path))
        , m_kind(kind)
    {
        if (kind == Kind::Fifo) {
            m_made = ::mkfifo(m_path.constData(), 0600) == 0;
            return;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(m_path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, m_path.constData(), size_t(m_path.size()));
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        m_made = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~SpecialFile()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SpecialFile(const SpecialFile &) = delete;
    SpecialFile &operator=(const SpecialFile &) = delete;

    bool made() const { return m_made; }

    // Whether the path still holds a file of its kind (not a regular file moved over it).
    bool isStill() const
    {
        struct stat info = {};
        if (::lstat(m_path.constData(), &info) != 0)
            return false;
        return m_kind == Kind::Fifo ? S_ISFIFO(info.st_mode) : S_ISSOCK(info.st_mode);
    }

private:
    QByteArray m_path;
    Kind m_kind;
    int m_socket = -1;
    bool m_made = false;
};

// Whether /dev/null is still the null character device; the tests only ever look at it.
inline bool devNullIsIntact()
{
    struct stat info = {};
    return ::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode);
}

} // namespace vx48::test
