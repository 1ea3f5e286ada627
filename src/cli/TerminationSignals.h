#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vx48::cli {

// While it lives, SIGINT and SIGTERM call a function from the event loop (by default one that
// makes the loop quit). The signal handler itself only writes a byte to a pipe; the loop reads it.
// Elsewhere than on Unix the system's default handling ends the program.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False with the system's reason in *error. onSignal runs once for each signal that comes.
    bool install(QString *error, std::function<void()> onSignal = {});
    // Whether a signal has come since install().
    bool signalled() const { return m_signalled; }

private:
    struct Pipe;
    std::unique_ptr<Pipe> m_pipe;
    std::function<void()> m_onSignal;
    bool m_signalled = false;
};

} // namespace vx48::cli
