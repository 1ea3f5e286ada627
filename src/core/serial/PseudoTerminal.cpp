/*
 * Plays the far end of a serial line through the master of a pseudo-terminal, without blocking the
 * event loop. open() creates the pair, makes the slave raw and ends with watch(), which ties the
 * master to two notifiers. Incoming bytes raise readyRead() and wait in the system until readAll()
 * drains them. Outgoing bytes pass through m_output, and flushOutput() sends them at once or when
 * the write notifier reports room. Outside Unix open() fails and the other operations do nothing.
 */
#include "core/serial/PseudoTerminal.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace vx48 {

namespace {

#ifdef Q_OS_UNIX

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Adds flag to those already set: the old value is read first, because the set command replaces
// them all. False when either call fails.
bool setFlag(int fd, int getCommand, int setCommand, int flag)
{
    const int flags = ::fcntl(fd, getCommand);
    return flags >= 0 && ::fcntl(fd, setCommand, flags | flag) == 0;
}

bool setCloseOnExec(int fd)
{
    return setFlag(fd, F_GETFD, F_SETFD, FD_CLOEXEC);
}

bool setNonBlocking(int fd)
{
    return setFlag(fd, F_GETFL, F_SETFL, O_NONBLOCK);
}

int openMaster()
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal, whose hang-up
    // or Ctrl+C would send it signals.
    int flags = O_RDWR | O_NOCTTY;
#ifdef Q_OS_LINUX
    flags |= O_CLOEXEC; // taken by Linux; elsewhere set right after
#endif
    return ::posix_openpt(flags);
}

QString slaveName(int master)
{
#ifdef Q_OS_LINUX
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0)
        return {};
    return QString::fromLocal8Bit(name);
#else
    // ptsname() may return a static buffer that the next call overwrites, so the name is copied at
    // once.
    const char *name = ::ptsname(master);
    return name ? QString::fromLocal8Bit(name) : QString();
#endif
}

bool makeRaw(int fd)
{
    // Starts from the current settings because cfmakeraw() changes only some of them. Besides
    // turning off echo and line editing it sets 8 data bits and no parity.
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

// The B constants are codes that need not equal the rate, hence the table. B0 and rates above
// 230400 are not in it and give 0.
qint32 baudRateOf(speed_t speed)
{
    struct Rate
    {
        speed_t speed;
        qint32 baudRate;
    };
    static constexpr Rate Rates[] = {
        {B50, 50},
        {B75, 75},
        {B110, 110},
        {B134, 134},
        {B150, 150},
        {B200, 200},
        {B300, 300},
        {B600, 600},
        {B1200, 1200},
        {B1800, 1800},
        {B2400, 2400},
        {B4800, 4800},
        {B9600, 9600},
        {B19200, 19200},
        {B38400, 38400},
        {B57600, 57600},
        {B115200, 115200},
        {B230400, 230400},
    };
    for (const Rate &rate : Rates) {
        if (rate.speed == speed)
            return rate.baudRate;
    }
    return 0;
}

int dataBitsOf(tcflag_t flags)
{
    // CSIZE masks out the bits for the size, which leaves CS8 for the default case.
    switch (flags & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

#endif // Q_OS_UNIX

} // namespace

// Closes the descriptor held so far, then takes over fd; -1 leaves it empty. Passing the
// descriptor already held would keep a closed one.
void PseudoTerminal::Descriptor::reset(int fd)
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = fd;
}

PseudoTerminal::PseudoTerminal(QObject *parent)
    : QObject(parent)
{
}

PseudoTerminal::~PseudoTerminal()
{
    // The notifiers go before the descriptors they watch.
    m_writeNotifier.reset();
    m_readNotifier.reset();
}

#ifdef Q_OS_UNIX

bool PseudoTerminal::fail(QString *error, const QString &step)
{
    // Read first, since building the text or closing a descriptor can change errno.
    const int reason = errno;
    if (error)
        *error = QStringLiteral("cannot %1: %2").arg(step, systemReason(reason));
    // A half-built pair is given up completely, so isOpen() is false again and open() can be
    // retried. The return value is always false, which lets callers return this call directly.
    m_slave.reset();
    m_master.reset();
    m_slavePath.clear();
    return false;
}

bool PseudoTerminal::open(QString *error)
{
    // A second call keeps the existing pair and its path.
    if (isOpen())
        return true;
    m_master.reset(openMaster());
    if (!m_master.isValid())
        return fail(error, QStringLiteral("create a pseudo-terminal"));
    const int master = m_master.get();
    // readAll() and flushOutput() loop until the system has no more to give or take; on a blocking
    // descriptor they would hang there.
    if (!setCloseOnExec(master) || !setNonBlocking(master))
        return fail(error, QStringLiteral("set up the pseudo-terminal"));
    // Both must come before the slave is opened: grantpt() sets its owner and permissions, and
    // unlockpt() lets it be opened.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return fail(error, QStringLiteral("unlock the pseudo-terminal"));
    m_slavePath = slaveName(master);
    if (m_slavePath.isEmpty())
        return fail(error, QStringLiteral("name the pseudo-terminal's device"));
    // This descriptor also serves lineSettings(). On Linux, reading the master fails with EIO
    // while no one has the slave open.
    m_slave.reset(::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_slave.isValid())
        return fail(error, QStringLiteral("open %1").arg(m_slavePath));
    if (!makeRaw(m_slave.get()))
        return fail(error, QStringLiteral("set %1 to raw mode").arg(m_slavePath));
    // Comes last, because fail() releases the descriptors but not the notifiers that would watch
    // them.
    watch();
    return true;
}

void PseudoTerminal::watch()
{
    m_readNotifier = std::make_unique<QSocketNotifier>(m_master.get(), QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PseudoTerminal::readyRead);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master.get(), QSocketNotifier::Write);
    // A line with room counts as writable all the time, so an enabled notifier would fire without
    // pause. flushOutput() enables it only while bytes are left.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &PseudoTerminal::flushOutput);
}

std::optional<LineSettings> PseudoTerminal::lineSettings() const
{
    // Asked anew at each call, through our own slave descriptor: the settings belong to the
    // terminal, so a client's changes show here. A client that sets 2400 baud and CSTOPB gives
    // 2400 and 2 stop bits.
    termios settings{};
    if (!m_slave.isValid() || ::tcgetattr(m_slave.get(), &settings) != 0)
        return std::nullopt;
    LineSettings line;
    line.baudRate = baudRateOf(::cfgetospeed(&settings));
    line.dataBits = dataBitsOf(settings.c_cflag);
    line.stopBits = settings.c_cflag & CSTOPB ? 2 : 1;
    line.parity = settings.c_cflag & PARENB;
    return line;
}

QByteArray PseudoTerminal::readAll()
{
    QByteArray bytes;
    if (!isOpen())
        return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_master.get(), buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
            continue;
        }
        // A signal interrupted the call before any byte came, so it is repeated.
        if (count < 0 && errno == EINTR)
            continue;
        // With our own descriptor of the slave open the line never hangs up; should it fail
        // anyway, stop watching it rather than spin on a descriptor that stays readable.
        if (count == 0 || errno != EAGAIN)
            stopReading();
        return bytes;
    }
}

void PseudoTerminal::stopReading()
{
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);
}

void PseudoTerminal::write(QByteArrayView bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return;
    // Goes behind bytes still waiting, which keeps the order. Before open() bytes are dropped, not
    // kept.
    m_output.append(bytes.data(), bytes.size());
    flushOutput();
}

void PseudoTerminal::flushOutput()
{
    while (!m_output.isEmpty()) {
        const ssize_t count = ::write(m_master.get(), m_output.constData(), size_t(m_output.size()));
        if (count > 0) {
            // The line may take only a part. Of 10 bytes with 4 taken, 6 stay, and the loop tries
            // again until EAGAIN.
            m_output.remove(0, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            m_output.clear(); // the line is gone: nobody will read these bytes
        break;
    }
    // Wait for room in the line when some bytes are left.
    m_writeNotifier->setEnabled(!m_output.isEmpty());
}

#else // not Q_OS_UNIX

bool PseudoTerminal::fail(QString *error, const QString &step)
{
    if (error)
        *error = QStringLiteral("cannot %1: pseudo-terminals need a Unix system").arg(step);
    return false;
}

bool PseudoTerminal::open(QString *error)
{
    // Since this always fails, isOpen() stays false and the functions below have nothing to work
    // on.
    return fail(error, QStringLiteral("create a pseudo-terminal"));
}

void PseudoTerminal::watch() { }

std::optional<LineSettings> PseudoTerminal::lineSettings() const
{
    return std::nullopt;
}

QByteArray PseudoTerminal::readAll()
{
    return {};
}

void PseudoTerminal::stopReading() { }

void PseudoTerminal::write(QByteArrayView) { }

void PseudoTerminal::flushOutput() { }

#endif // Q_OS_UNIX

} // namespace vx48
