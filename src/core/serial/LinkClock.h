#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace vx48 {

// The clock the link's timers run on. Without one (null) they run on the system's clock and
// Qt's timers; a virtual clock lets a driver play whole conversations through without waiting,
// firing the timers in the order of their time.
class LinkClock
{
public:
    virtual ~LinkClock() = default;
    virtual qint64 nowNs() const = 0;
    // Calls fire once, ms from now; the returned number cancels it.
    virtual quint64 schedule(int ms, std::function<void()> fire) = 0;
    virtual void cancel(quint64 id) = 0;
};

// A single-shot timer on a clock (on a Qt timer when the clock is null).
class LinkTimer
{
public:
    LinkTimer(LinkClock *clock, std::function<void()> fire);
    ~LinkTimer();
    LinkTimer(const LinkTimer &) = delete;
    LinkTimer &operator=(const LinkTimer &) = delete;

    // (Re)starts the timer: it fires once, ms from now.
    void start(int ms);
    void stop();
    bool isActive() const;

private:
    LinkClock *m_clock;
    std::function<void()> m_fire;
    QTimer m_timer;
    quint64 m_id = 0;
    bool m_active = false;
};

// The time since a link was made, on its clock.
class LinkElapsed
{
public:
    explicit LinkElapsed(LinkClock *clock);
    // Counts from now again.
    void restart();
    qint64 nsecsElapsed() const;
    qint64 msecsElapsed() const { return nsecsElapsed() / 1'000'000; }

private:
    LinkClock *m_clock;
    QElapsedTimer m_elapsed;
    qint64 m_startNs = 0;
};

} // namespace vx48
