#pragma once

#include "core/protocol/CloneSession.h"
#include "core/protocol/LinkTiming.h"
#include "core/serial/SerialLink.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace vx48 {

class SerialTrace;

// One clone transfer as the window and the command line run it: opens the port on the device at
// the clone line's settings, makes the session with the timing of this run, lets the session
// reopen a port whose device went away before it asks Retry or Cancel, and closes the port once
// the session has finished. The front shows the progress and answers the session's question.
class CloneTransfer
{
public:
    CloneTransfer(const QString &devicePath, MemoryImage &image, CloneSession::Request request,
        const CloneTiming &timing = LinkTiming::fromEnvironment().clone);
    // The same on the line openLine gives (a serial port on a device, or a virtual line).
    CloneTransfer(LineOpener openLine, MemoryImage &image, CloneSession::Request request, const CloneTiming &timing);
    ~CloneTransfer();

    // Opens the port and makes the session; false with the system's reason in *reason.
    bool open(QString *reason = nullptr);
    // Valid after a successful open().
    CloneSession &session() { return *m_session; }
    const CloneSession &session() const { return *m_session; }
    // Records the traffic in trace (null for none); it must outlive the transfer.
    void setTrace(SerialTrace *trace);

    // When the session last asked Retry or Cancel: whether the port was lost (its device gone and
    // not back), and the port's error then.
    bool portLost() const { return m_portLost; }
    const QString &portError() const { return m_portError; }

    // The address of the first byte a verify found different, as "0x0A1C".
    static QString addressText(int address);

private:
    void onQuestion();

    LineOpener m_openLine;
    MemoryImage &m_image;
    CloneSession::Request m_request;
    CloneTiming m_timing;
    std::unique_ptr<QIODevice> m_line;
    std::unique_ptr<CloneSession> m_session;
    bool m_portLost = false;
    QString m_portError;
};

} // namespace vx48
