/*
 * Joins the program's serial device to a radio responder without a real port. Each write is cut
 * into frames and answered at once inside writeData(), but the reply waits as a timer on the
 * virtual clock before it reaches the receive buffer and readyRead() is emitted. Bytes that do not
 * yet make a frame stay for the next write.
 */
#include "core/virtualradio/VirtualLine.h"

#include "core/virtualradio/RadioResponder.h"
#include "core/virtualradio/VirtualClock.h"

#include <algorithm>

namespace vx48 {

VirtualLine::VirtualLine(VirtualClock &clock, RadioResponder &radio, const LineTiming &line)
    : m_clock(clock)
    , m_radio(radio)
    , m_line(line)
{
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

VirtualLine::~VirtualLine()
{
    // The pending timers hold a pointer to this line and must not fire after it is gone.
    dropOnTheWay();
}

qint64 VirtualLine::bytesAvailable() const
{
    return m_received.size() + QIODevice::bytesAvailable();
}

void VirtualLine::close()
{
    dropOnTheWay();
    m_sent.clear();
    m_received.clear();
    QIODevice::close();
}

void VirtualLine::deliverIn(qint64 delayNs, const QByteArray &bytes)
{
    const quint64 delivery = ++m_lastDelivery;
    // The lambda carries its own delivery number, because the timer's number is known only once
    // scheduleNs() returns.
    m_onTheWay[delivery] = m_clock.scheduleNs(delayNs, [this, delivery, bytes] {
        // Removed before readyRead(), so that carrying() no longer counts this delivery when a
        // reader asks.
        m_onTheWay.erase(delivery);
        m_received.append(bytes);
        emit readyRead();
    });
}

void VirtualLine::carry(const QByteArray &frame, const QByteArray &reply)
{
    if (!reply.isEmpty())
        deliverIn(m_line.lineTimeNs(frame.size()) + m_line.lineTimeNs(reply.size()), reply);
}

qint64 VirtualLine::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, m_received.size());
    std::copy_n(m_received.constData(), count, data);
    m_received.remove(0, count);
    return count;
}

qint64 VirtualLine::writeData(const char *data, qint64 size)
{
    m_sent.append(data, size);
    takeFrames();
    return size;
}

void VirtualLine::takeFrames()
{
    while (!m_sent.isEmpty()) {
        const RadioResponder::Scan scan = m_radio.scan(m_sent);
        if (scan.kind == RadioResponder::Scan::Kind::Incomplete)
            return;
        if (scan.kind == RadioResponder::Scan::Kind::Unknown) {
            m_sent.remove(0, 1);
            continue;
        }
        const QByteArray frame = m_sent.left(scan.length);
        m_sent.remove(0, scan.length);
        carry(frame, m_radio.respond(frame).reply);
    }
}

void VirtualLine::dropOnTheWay()
{
    for (const auto &[delivery, timer] : m_onTheWay)
        m_clock.cancel(timer);
    m_onTheWay.clear();
}

} // namespace vx48
