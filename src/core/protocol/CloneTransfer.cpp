#include "core/protocol/CloneTransfer.h"

#include <QSerialPort>

namespace vx48 {

CloneTransfer::CloneTransfer(
    const QString &devicePath, MemoryImage &image, CloneSession::Request request, const CloneTiming &timing)
    : CloneTransfer(serialLineOpener(devicePath, timing.exchange.line.settings), image, std::move(request), timing)
{
}

CloneTransfer::CloneTransfer(
    LineOpener openLine, MemoryImage &image, CloneSession::Request request, const CloneTiming &timing)
    : m_openLine(std::move(openLine))
    , m_image(image)
    , m_request(std::move(request))
    , m_timing(timing)
{
}

CloneTransfer::~CloneTransfer()
{
    // The session goes first: it may still hold the port.
    m_session.reset();
    if (m_line)
        m_line->close();
}

bool CloneTransfer::open(QString *reason)
{
    m_line = m_openLine(reason);
    if (!m_line)
        return false;
    m_session = std::make_unique<CloneSession>(*m_line, m_image, m_request, m_timing);
    if (auto *port = qobject_cast<QSerialPort *>(m_line.get()))
        m_session->setReopen([port] { return reopenIfLost(*port); });
    // Connected before any front's own handlers, so the port's state is known when they run.
    QObject::connect(m_session.get(), &CloneSession::retryOrCancelRequested, m_session.get(), [this] { onQuestion(); });
    // The last frame has left the line when the session finishes.
    QObject::connect(m_session.get(), &CloneSession::finished, m_session.get(), [this] { m_line->close(); });
    return true;
}

void CloneTransfer::setTrace(SerialTrace *trace)
{
    if (m_session)
        m_session->setTrace(trace);
}

// The session has tried to reopen a port whose device went away: when that failed, the port is
// closed and its error says why.
void CloneTransfer::onQuestion()
{
    const auto *port = qobject_cast<QSerialPort *>(m_line.get());
    m_portLost = !m_line->isOpen() || (port && port->error() == QSerialPort::ResourceError);
    m_portError = m_line->errorString();
}

QString CloneTransfer::addressText(int address)
{
    return QStringLiteral("0x%1").arg(QStringLiteral("%1").arg(address, 4, 16, QChar(u'0')).toUpper());
}

} // namespace vx48
