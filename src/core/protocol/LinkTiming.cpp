/*
 * Makes shortened copies of the default timing table and computes how long bytes take on a line of
 * a given pace. The environment factor is checked first, then multiplied into both protocols'
 * exchanges and their own figures. The clock is set on a separate copy and is kept by scaling.
 */
#include "core/protocol/LinkTiming.h"

#include <QtGlobal>

#include <algorithm>

#include <cmath>

namespace vx48 {

namespace {

constexpr qint64 NsPerMs = 1'000'000;
constexpr char ScaleVariable[] = "VX48_TIME_SCALE";

// NaN and infinity are rejected too, since one of the two comparisons is false for each.
bool isFactor(double factor)
{
    return factor > 0.0 && factor <= 1.0;
}

void scale(int &ms, double factor)
{
    // 0 stays 0, and a positive figure is held at 1 or more: 20 ms at 0.01 is 0.2, rounds to 0 and
    // becomes 1.
    if (ms > 0)
        ms = std::max(1, int(std::lround(ms * factor)));
}

// The margin after a last frame and the drain's limits stay: they allow for the system (a driver,
// an adapter, a late timer), not for the line.
void scale(ExchangeTiming &exchange, double factor)
{
    exchange.line.pace *= factor;
    scale(exchange.replySlackMs, factor);
}

} // namespace

qint64 LineTiming::lineTimeNs(qint64 count) const
{
    const qint64 full = settings.lineTimeNs(count);
    return pace == 1.0 ? full : qint64(std::ceil(double(full) * pace));
}

int LineTiming::lineTimeMs(qint64 count) const
{
    // Rounds up: 1,000,001 ns gives 2 ms, 1,000,000 ns gives 1 ms.
    return int((lineTimeNs(count) + NsPerMs - 1) / NsPerMs);
}

LinkTiming LinkTiming::scaled(double factor) const
{
    if (!isFactor(factor))
        factor = 1.0;
    LinkTiming timing = *this;
    CloneTiming &clone = timing.clone;
    scale(clone.exchange, factor);
    // A figure missing from this list keeps its full length while the rest shrink.
    for (int *ms : {&clone.sendPauseMs, &clone.closePauseMs, &clone.replyTimeoutMs, &clone.lateReplyLimitMs,
             &clone.settleMs, &clone.startQuietMs, &clone.quietLimitMs, &clone.verifyGapMs, &clone.radioProbeMs,
             &clone.radioAbsenceMs, &clone.radioStillThereMs})
        scale(*ms, factor);
    TestModeTiming &testMode = timing.testMode;
    scale(testMode.exchange, factor);
    for (int *ms : {&testMode.replyTimeoutMs, &testMode.firstBytePauseMs, &testMode.endHoldMs, &testMode.runQuietMs,
             &testMode.chainQuietMs, &testMode.quietLimitMs, &testMode.readSettleMs})
        scale(*ms, factor);
    return timing;
}

LinkTiming LinkTiming::onClock(LinkClock *clock) const
{
    LinkTiming timing = *this;
    timing.clone.exchange.clock = clock;
    timing.testMode.exchange.clock = clock;
    return timing;
}

double LinkTiming::environmentScale()
{
    bool ok = false;
    const double factor = qEnvironmentVariable(ScaleVariable).toDouble(&ok);
    return ok && isFactor(factor) ? factor : 1.0;
}

LinkTiming LinkTiming::fromEnvironment()
{
    return radio().scaled(environmentScale());
}

} // namespace vx48
