#include "core/protocol/FrameExchange.h"

#include "core/serial/SerialTrace.h"

#include <QIODevice>
#include <QSerialPort>

#include <algorithm>

namespace vx48 {

namespace {

constexpr qint64 NsPerMs = 1'000'000;

int msUntil(qint64 targetNs, qint64 nowNs)
{
    return int(std::max<qint64>(0, (targetNs - nowNs + NsPerMs - 1) / NsPerMs));
}

} // namespace

FrameExchange::FrameExchange(Opener opener, const ExchangeTiming &timing, QObject *parent)
    : QObject(parent)
    , m_opener(std::move(opener))
    , m_timing(timing)
    , m_clock(timing.clock)
    , m_stepTimer(timing.clock, [this] { onStepTimer(); })
    , m_limitTimer(timing.clock, [this] { onLimitTimer(); })
    , m_quietTimer(timing.clock, [this] { onQuietTimer(); })
{
}

FrameExchange::~FrameExchange()
{
    abandon();
}

int FrameExchange::replyWindowMs(const ReplyWait &wait) const
{
    return wait.firstBytePauseMs + line().lineTimeMs(wait.length) + m_timing.replySlackMs;
}

void FrameExchange::setState(State state)
{
    m_state = state;
}

void FrameExchange::stopTimers()
{
    m_stepTimer.stop();
    m_limitTimer.stop();
    m_quietTimer.stop();
}

bool FrameExchange::begin(QString *reason)
{
    if (m_device)
        abandon();
    QIODevice *device = m_opener.open ? m_opener.open(reason) : nullptr;
    if (!device)
        return false;
    m_device = device;
    m_readyRead = connect(m_device, &QIODevice::readyRead, this, &FrameExchange::onReadyRead);
    m_lastSentNs = -1;
    m_lastFrameBytes = 0;
    m_lastFrameAnswered = true;
    m_lineFreeNs = 0;
    clearInput();
    setState(State::Ready);
    return true;
}

qint64 FrameExchange::unexpectedInput() const
{
    return m_device && m_device->isOpen() ? m_device->bytesAvailable() : 0;
}

void FrameExchange::clearInput()
{
    // A device that was lost is closed: nothing to clear.
    if (!m_device || !m_device->isOpen())
        return;
    const qint64 buffered = m_device->bytesAvailable();
    if (auto *port = qobject_cast<QSerialPort *>(m_device))
        port->clear(QSerialPort::Input);
    m_device->readAll();
    traceDiscarded(buffered);
}

void FrameExchange::discardInput()
{
    if (!m_device || !m_device->isOpen())
        return;
    const qint64 count = m_device->readAll().size();
    m_discarded += count;
    traceDiscarded(count);
}

void FrameExchange::noteOnLine(qint64 count)
{
    m_lineFreeNs = std::max(m_lineFreeNs, nowNs()) + line().lineTimeNs(count);
}

void FrameExchange::traceSent(const QByteArray &frame)
{
    m_lastFrame = frame;
    if (m_trace)
        m_trace->frame(SerialTrace::Direction::Sent, frame);
}

// Bytes that answer no frame are only counted: which request they belong to is unknown, so they
// could not be masked.
void FrameExchange::traceDiscarded(qint64 count)
{
    if (m_trace && count > 0)
        m_trace->note(QStringLiteral("%1 bytes thrown away (no reply awaited)").arg(count));
}

void FrameExchange::send(const QByteArray &frame, const ReplyWait &wait)
{
    if (!m_device)
        return;
    stopTimers();
    clearInput();
    // Into a lost device nothing goes: the missing reply times out as for a silent radio.
    if (m_device->isOpen())
        m_device->write(frame);
    traceSent(frame);
    m_lastSentNs = nowNs();
    m_lastFrameBytes = frame.size();
    noteOnLine(frame.size());
    m_lastFrameAnswered = false;
    m_wait = wait;
    m_phase = wait.timing == ReplyWait::Timing::Whole ? Phase::WholeReply : Phase::FirstByte;
    setState(State::Pausing);
    m_stepTimer.start(std::max(0, wait.pauseMs));
}

void FrameExchange::onStepTimer()
{
    switch (m_state) {
    case State::Pausing:
        setState(State::Awaiting);
        m_limitTimer.start(m_wait.timeoutMs);
        checkReply();
        return;
    case State::Awaiting:
        // The pause after the first byte is over.
        m_phase = Phase::Rest;
        checkReply();
        return;
    case State::Ending:
        pollDrain();
        return;
    default:
        return;
    }
}

void FrameExchange::onReadyRead()
{
    switch (m_state) {
    case State::Awaiting:
        checkReply();
        return;
    case State::Quieting:
        discardInput();
        if (m_discarded >= m_quietAfterBytes)
            m_quietTimer.start(m_quietMs);
        return;
    default:
        // Pausing: the reply is looked at when the pause is over. Ready: left for the session
        // to see before its next frame. Halted, Ending, Closed: ignored.
        return;
    }
}

void FrameExchange::checkReply()
{
    if (m_state != State::Awaiting || !m_device || !m_device->isOpen())
        return;
    const qint64 available = m_device->bytesAvailable();
    switch (m_phase) {
    case Phase::WholeReply:
    case Phase::Rest:
        if (available >= m_wait.length)
            takeReply();
        return;
    case Phase::FirstByte:
        if (available < 1)
            return;
        // The reply has started: the rest gets a window sized to its line time.
        m_limitTimer.start(replyWindowMs(m_wait));
        m_phase = Phase::FirstBytePause;
        m_stepTimer.start(m_wait.firstBytePauseMs);
        return;
    case Phase::FirstBytePause:
        return;
    }
}

void FrameExchange::takeReply()
{
    stopTimers();
    QByteArray reply;
    qint64 extra = 0;
    if (m_phase == Phase::WholeReply) {
        reply = m_device->read(m_wait.length);
        extra = m_device->bytesAvailable();
    } else {
        reply = m_device->readAll();
        extra = reply.size() - m_wait.length;
        reply = reply.right(m_wait.length);
    }
    m_lastFrameAnswered = true;
    // A frame that is answered has crossed the line, whatever its line time said.
    m_lineFreeNs = std::min(m_lineFreeNs, nowNs());
    setState(State::Ready);
    if (m_trace) {
        m_trace->reply(SerialTrace::Direction::Received, reply, m_lastFrame);
        // Bytes beyond a whole reply stay in the input and are counted when they are thrown away.
        if (extra > 0 && m_phase != Phase::WholeReply)
            m_trace->note(QStringLiteral("%1 more bytes came before the reply, thrown away").arg(extra));
    }
    emit replied(reply, std::max<qint64>(0, extra));
}

void FrameExchange::onLimitTimer()
{
    switch (m_state) {
    case State::Pausing:
    case State::Awaiting:
        stopTimers();
        setState(State::Ready);
        if (m_trace) {
            const qint64 arrived = m_device && m_device->isOpen() ? m_device->bytesAvailable() : 0;
            m_trace->note(QStringLiteral("no whole reply in time (%1 of %2 bytes)").arg(arrived).arg(m_wait.length));
        }
        emit timedOut();
        return;
    case State::Quieting: {
        stopTimers();
        discardInput();
        setState(State::Ready);
        emit quiet(m_discarded, true);
        return;
    }
    default:
        return;
    }
}

void FrameExchange::waitQuiet(int quietMs, int limitMs)
{
    waitFor(0, quietMs, std::max(quietMs, limitMs));
}

void FrameExchange::waitFor(qint64 count, int quietMs, int limitMs)
{
    if (!m_device)
        return;
    stopTimers();
    m_discarded = 0;
    m_quietMs = std::max(1, quietMs);
    m_quietAfterBytes = std::max<qint64>(0, count);
    setState(State::Quieting);
    discardInput();
    m_limitTimer.start(std::max(1, limitMs));
    if (m_discarded >= m_quietAfterBytes)
        m_quietTimer.start(m_quietMs);
}

void FrameExchange::onQuietTimer()
{
    if (m_state != State::Quieting)
        return;
    stopTimers();
    discardInput();
    setState(State::Ready);
    emit quiet(m_discarded, false);
}

void FrameExchange::halt()
{
    if (m_state == State::Closed || m_state == State::Ending)
        return;
    stopTimers();
    setState(State::Halted);
}

void FrameExchange::end(const QByteArray &lastFrame, int holdMs)
{
    if (!m_device || m_state == State::Ending)
        return;
    stopTimers();
    setState(State::Ending);
    if (!lastFrame.isEmpty()) {
        if (m_device->isOpen())
            m_device->write(lastFrame);
        traceSent(lastFrame);
        m_lastSentNs = nowNs();
        m_lastFrameBytes = lastFrame.size();
        noteOnLine(lastFrame.size());
        m_lastFrameAnswered = false;
    }
    m_holdUntilNs = lastFrame.isEmpty() ? 0 : m_lastSentNs + qint64(holdMs) * NsPerMs;
    m_drainLimitNs = nowNs() + qint64(m_timing.drainLimitMs) * NsPerMs;
    pollDrain();
}

// Waits until the output has left the driver, then allows a frame without a reply its line time.
void FrameExchange::pollDrain()
{
    if (m_state != State::Ending)
        return;
    const qint64 now = nowNs();
    if (m_device->isOpen()) {
        // Hands what Qt still buffers to the driver without waiting for the event loop.
        if (m_device->bytesToWrite() > 0)
            m_device->waitForBytesWritten(0);
        if (pendingOutput(*m_device) > 0 && now < m_drainLimitNs) {
            m_stepTimer.start(m_timing.drainPollMs);
            return;
        }
    }
    // The frame's bytes may still sit in the adapter or the UART: they need their line time.
    qint64 closeAtNs = m_holdUntilNs;
    if (!m_lastFrameAnswered && m_lastSentNs >= 0) {
        // A frame written right behind another (the abort byte behind a frame still crossing)
        // leaves the line only after it.
        closeAtNs = std::max(closeAtNs,
            std::max(now + line().lineTimeNs(m_lastFrameBytes), m_lineFreeNs)
                + qint64(m_timing.lineMarginMs) * NsPerMs);
    }
    const int waitMs = msUntil(closeAtNs, now);
    if (waitMs > 0) {
        // The drain is over; only the hold is left.
        m_drainLimitNs = now;
        m_holdUntilNs = closeAtNs;
        m_lastFrameAnswered = true;
        m_stepTimer.start(waitMs);
        return;
    }
    giveBack();
    emit ended();
}

void FrameExchange::giveBack()
{
    stopTimers();
    QIODevice *device = m_device;
    m_device = nullptr;
    disconnect(m_readyRead);
    setState(State::Closed);
    if (device && m_opener.close)
        m_opener.close(*device);
}

void FrameExchange::abandon()
{
    if (m_device)
        giveBack();
}

FrameExchange::Opener SerialPortOpener::opener()
{
    return {[this](QString *reason) -> QIODevice * {
                if (m_port.isOpen())
                    m_port.close();
                return openSerialPort(m_port, m_devicePath(), m_settings, reason) ? &m_port : nullptr;
            },
        [this](QIODevice &) { m_port.close(); }};
}

} // namespace vx48
