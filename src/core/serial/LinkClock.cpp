/*
 * Runs single-shot timers and elapsed-time readings either on a supplied clock or, when it is
 * null, on Qt's own timers, with the choice made at construction and kept for the object's life.
 */
#include "core/serial/LinkClock.h"

#include <algorithm>

namespace vx48 {

LinkTimer::LinkTimer(LinkClock *clock, std::function<void()> fire)
    : m_clock(clock)
    , m_fire(std::move(fire))
{
    if (m_clock)
        return;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_fire(); });
}

LinkTimer::~LinkTimer()
{
    // The call scheduled on the clock captures this, so it must be cancelled before the object
    // goes.
    stop();
}

void LinkTimer::start(int ms)
{
    ms = std::max(0, ms);
    if (!m_clock) {
        m_timer.start(ms);
        return;
    }
    stop();
    m_active = true;
    m_id = m_clock->schedule(ms, [this] {
        // Cleared before firing, so that m_fire may start the timer again.
        m_active = false;
        m_fire();
    });
}

void LinkTimer::stop()
{
    if (!m_clock) {
        m_timer.stop();
        return;
    }
    if (m_active)
        m_clock->cancel(m_id);
    m_active = false;
}

bool LinkTimer::isActive() const
{
    return m_clock ? m_active : m_timer.isActive();
}

LinkElapsed::LinkElapsed(LinkClock *clock)
    : m_clock(clock)
{
    restart();
}

void LinkElapsed::restart()
{
    if (m_clock)
        m_startNs = m_clock->nowNs();
    else
        m_elapsed.start();
}

qint64 LinkElapsed::nsecsElapsed() const
{
    return m_clock ? m_clock->nowNs() - m_startNs : m_elapsed.nsecsElapsed();
}

} // namespace vx48
