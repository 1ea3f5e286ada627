#include "core/protocol/CloneTransfer.h"

#include "core/serial/SerialLink.h"

namespace vx48 {

CloneTransfer::CloneTransfer(
    QString devicePath, MemoryImage &image, CloneSession::Request request, const CloneTiming &timing)
    : m_devicePath(std::move(devicePath))
    , m_image(image)
    , m_request(std::move(request))
    , m_timing(timing)
{
}

CloneTransfer::~CloneTransfer()
{
    // The session goes first: it may still hold the port.
    m_session.reset();
    m_port.close();
}

bool CloneTransfer::open(QString *reason)
{
    if (!openSerialPort(m_port, m_devicePath, m_timing.exchange.line.settings, reason))
        return false;
    m_session = std::make_unique<CloneSession>(m_port, m_image, m_request, m_timing);
    m_session->setReopen([this] { return reopenIfLost(m_port); });
    // Connected before any front's own handlers, so the port's state is known when they run.
    QObject::connect(m_session.get(), &CloneSession::retryOrCancelRequested, m_session.get(), [this] { onQuestion(); });
    // The last frame has left the line when the session finishes.
    QObject::connect(m_session.get(), &CloneSession::finished, m_session.get(), [this] { m_port.close(); });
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
    m_portLost = !m_port.isOpen() || m_port.error() == QSerialPort::ResourceError;
    m_portError = m_port.errorString();
}

QString CloneTransfer::addressText(int address)
{
    return QStringLiteral("0x%1").arg(QStringLiteral("%1").arg(address, 4, 16, QChar(u'0')).toUpper());
}

} // namespace vx48
