/*
 * Keeps pending timers in a map sorted by due time and then by number, so the first entry is the
 * next to fire. Time jumps to that entry's due time in step(), and runUntil() repeats this.
 */
#include "core/virtualradio/VirtualClock.h"

#include <algorithm>

namespace vx48 {

namespace {

constexpr qint64 NsPerMs = 1'000'000;

} // namespace

quint64 VirtualClock::schedule(int ms, std::function<void()> fire)
{
    return scheduleNs(qint64(ms) * NsPerMs, std::move(fire));
}

quint64 VirtualClock::scheduleNs(qint64 delayNs, std::function<void()> fire)
{
    const quint64 id = ++m_lastId;
    m_due.emplace(Key{m_nowNs + std::max<qint64>(0, delayNs), id}, std::move(fire));
    return id;
}

void VirtualClock::cancel(quint64 id)
{
    // The map is sorted by time, so a number has to be searched for; one already fired is not
    // found.
    const auto due = std::find_if(m_due.begin(), m_due.end(), [id](const auto &timer) { return timer.first.id == id; });
    if (due != m_due.end())
        m_due.erase(due);
}

bool VirtualClock::step()
{
    if (m_due.empty())
        return false;
    auto first = m_due.begin();
    m_nowNs = std::max(m_nowNs, first->first.dueNs);
    // The timer may schedule or cancel others: it leaves the table before it fires.
    const std::function<void()> fire = std::move(first->second);
    m_due.erase(first);
    fire();
    return true;
}

bool VirtualClock::runUntil(const std::function<bool()> &done, qint64 limitNs, int eventLimit)
{
    for (int events = 0; !done(); ++events) {
        // done() is asked first, so a timer that passes limitNs but fulfils done() still succeeds.
        if (events > eventLimit || m_nowNs > limitNs || !step())
            return false;
    }
    return true;
}

} // namespace vx48
