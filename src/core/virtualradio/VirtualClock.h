#pragma once

#include "core/serial/LinkClock.h"

#include <functional>
#include <map>

namespace vx48 {

// A clock whose time moves only from one timer to the next: a driver fires the timers in the
// order of their time, so whole conversations with a virtual radio run without any waiting.
// Timers due at the same time fire in the order they were scheduled.
class VirtualClock final : public LinkClock
{
public:
    qint64 nowNs() const override { return m_nowNs; }
    quint64 schedule(int ms, std::function<void()> fire) override;
    void cancel(quint64 id) override;

    // Calls fire delayNs from now (nanoseconds, for the line's byte times); the number cancels it.
    quint64 scheduleNs(qint64 delayNs, std::function<void()> fire);
    // Fires the earliest timer; false when none is left.
    bool step();
    // Fires timers until done() holds: false when it does not before time passes limitNs, before
    // eventLimit timers have fired (timers that keep firing without time moving on) or before no
    // timer is left. For a conversation that means it hangs.
    bool runUntil(const std::function<bool()> &done, qint64 limitNs, int eventLimit = DefaultEventLimit);

    static constexpr int DefaultEventLimit = 2'000'000;

private:
    struct Key
    {
        qint64 dueNs;
        quint64 id;
        bool operator<(const Key &other) const { return dueNs != other.dueNs ? dueNs < other.dueNs : id < other.id; }
    };
    qint64 m_nowNs = 0;
    quint64 m_lastId = 0;
    std::map<Key, std::function<void()>> m_due;
};

} // namespace vx48
