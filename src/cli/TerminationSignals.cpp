/*
 * Carries termination signals from the signal handler into the Qt event loop through a pipe.
 * install() opens the pipe, publishes its write end to the handler and only then replaces the
 * signal actions. A QSocketNotifier on the read end drains the pipe and calls the callback as
 * ordinary code. Destruction undoes this, starting with the signal actions.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#endif

namespace vx48::cli {

#ifdef Q_OS_UNIX

namespace {

// The write end of the pipe that carries termination signals into the event loop.
std::atomic<int> terminationPipeWrite{-1};

extern "C" void onTerminationSignal(int)
{
    // write() may change errno, and the handler can interrupt code that is just about to read it.
    const int savedErrno = errno;
    const char byte = 1;
    // The result can be ignored: the write fails on a full pipe only when unread bytes are already
    // there to wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(terminationPipeWrite.load(), &byte, 1);
    errno = savedErrno;
}

constexpr int Signals[] = {SIGINT, SIGTERM};

} // namespace

struct TerminationSignals::Pipe
{
    ~Pipe();
    bool open();
    void drain();

    int fds[2] = {-1, -1};
    struct sigaction previous[std::size(Signals)] = {};
    bool installed = false;
    std::unique_ptr<QSocketNotifier> notifier;
};

bool TerminationSignals::Pipe::open()
{
    if (::pipe(fds) != 0)
        return false;
    for (const int fd : fds) {
        // Non-blocking mode keeps the handler from hanging on a full pipe and lets drain() stop at
        // an empty one. FD_CLOEXEC keeps the descriptors out of programs started later.
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
            return false;
    }
    return true;
}

void TerminationSignals::Pipe::drain()
{
    char bytes[16];
    while (::read(fds[0], bytes, sizeof bytes) > 0) { }
}

TerminationSignals::Pipe::~Pipe()
{
    // The old actions come back before the descriptors close, so the handler cannot write to a
    // closed one.
    if (installed) {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &previous[i], nullptr);
    }
    terminationPipeWrite.store(-1);
    notifier.reset();
    for (const int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Defined here because unique_ptr needs the complete Pipe to destroy it.
TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;

bool TerminationSignals::install(QString *error, std::function<void()> onSignal)
{
    m_onSignal = onSignal ? std::move(onSignal) : [] { QCoreApplication::quit(); };
    m_pipe = std::make_unique<Pipe>();
    if (!m_pipe->open()) {
        *error = QStringLiteral("cannot set up signal handling: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_pipe.reset();
        return false;
    }
    terminationPipeWrite.store(m_pipe->fds[1]);
    m_pipe->notifier = std::make_unique<QSocketNotifier>(m_pipe->fds[0], QSocketNotifier::Read);
    QObject::connect(m_pipe->notifier.get(), &QSocketNotifier::activated, [this] {
        m_pipe->drain();
        // Set before the callback, so that signalled() is already true inside it.
        m_signalled = true;
        m_onSignal();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &action, &m_pipe->previous[i]);
    m_pipe->installed = true;
    return true;
}

#else // not Q_OS_UNIX

struct TerminationSignals::Pipe
{
};

TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;

// Reports success without keeping the callback, so signalled() stays false.
bool TerminationSignals::install(QString *, std::function<void()>)
{
    return true;
}

#endif // Q_OS_UNIX

} // namespace vx48::cli
