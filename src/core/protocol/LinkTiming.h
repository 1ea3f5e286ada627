#pragma once

#include "core/serial/SerialLink.h"

namespace vx48 {

class LinkClock;

// A line as the program times it: the settings the port is opened with, and the pace at which
// bytes cross it. On a real line the pace is 1; a pace below 1 (a virtual radio that sends its
// replies faster in the same proportion) shortens every line time alike.
struct LineTiming
{
    SerialSettings settings;
    double pace = 1.0;

    // The time count bytes take on the line, rounded up to whole nanoseconds.
    qint64 lineTimeNs(qint64 count) const;
    // The same in whole milliseconds, rounded up.
    int lineTimeMs(qint64 count) const;
};

// The frame exchange's own figures.
struct ExchangeTiming
{
    LineTiming line;
    // After the first byte of a reply awaited from its first byte, beyond the pause and the
    // reply's line time.
    int replySlackMs = 50;
    // Beyond the line time of a last frame that got no reply, before the device is given back.
    int lineMarginMs = 10;
    // How often the output queue is looked at while draining, and for how long at most.
    int drainPollMs = 2;
    int drainLimitMs = 2000;
    // The clock of the exchange's timers; null for the system's. It must outlive the exchange.
    LinkClock *clock = nullptr;
};

// The clone transfer's pauses, timeouts and quiet limits.
struct CloneTiming
{
    ExchangeTiming exchange{{CloneLine}};
    int sendPauseMs = 20;
    int closePauseMs = 5;
    int replyTimeoutMs = 500;
    // The latest a reply can come, counted from its frame being sent: three reply timeouts. A
    // missed reply may still come up to then, and a reply that comes later could be taken for the
    // answer to another frame, which no protocol without addresses can detect.
    int lateReplyLimitMs = 1500;
    // How long the line must stay quiet after the replies that a missed one still owed have come.
    int settleMs = 20;
    // How long the line must be quiet before a chain's identification goes out; bytes from an
    // earlier transfer that arrive meanwhile are thrown away.
    int startQuietMs = 100;
    // The longest wait for a quiet line before a frame is sent again anyway.
    int quietLimitMs = 1000;
    // Between the write's "DONE" leaving the line and the verify's identification.
    int verifyGapMs = 100;
    // How often a write to several radios sends the identification while it waits for the next
    // radio.
    int radioProbeMs = 500;
    // How long the cable must be without a radio (every identification unanswered all along)
    // before an answer counts as the next radio: the radio written last has been taken off. A
    // reply lost now and then, from a radio left on the cable, never makes a silence that long.
    int radioAbsenceMs = 1500;
    // How long the radio written last may go on answering before its user is told to take it off.
    int radioStillThereMs = 10000;
};

// The test mode's pauses, timeouts and quiet limits.
struct TestModeTiming
{
    ExchangeTiming exchange{{TestModeLine}};
    int replyTimeoutMs = 500;
    // After the first byte of a reply, before the rest is looked at.
    int firstBytePauseMs = 20;
    // After the end frame, before the port is closed.
    int endHoldMs = 100;
    // How long the line must be quiet before the first frame of a Run, and of any other chain.
    int runQuietMs = 100;
    int chainQuietMs = 10;
    // The longest wait for a quiet line; the chain then starts anyway.
    int quietLimitMs = 1000;
    // The line watch after the read reply.
    int readSettleMs = 20;
};

// Every figure of time the two protocols use. radio() is the timing a real radio needs;
// scaled(factor) keeps every relation between the figures and multiplies them (line times
// included) by factor, for talking to a virtual radio paced at the same factor; only the margins
// for the system around a chain's end (lineMarginMs, the drain's poll and limit) stay.
struct LinkTiming
{
    CloneTiming clone;
    TestModeTiming testMode;

    static LinkTiming radio() { return {}; }
    // factor in (0, 1]; others are taken as 1. A figure that is not 0 stays at least 1 ms.
    LinkTiming scaled(double factor) const;
    // The same figures with the timers of both protocols on clock (null: the system's).
    LinkTiming onClock(LinkClock *clock) const;

    // The radio's timing, scaled by the factor in the environment variable VX48_TIME_SCALE when it
    // holds a number in (0, 1). The test suites set it so that the programs talk to their virtual
    // radios (paced at the same factor) in a fraction of the time; users never set it.
    static LinkTiming fromEnvironment();
    // That factor: 1 unless the variable holds a number in (0, 1).
    static double environmentScale();
};

} // namespace vx48
