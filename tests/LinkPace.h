#pragma once

// The pace of the serial logic tests: the program's timing and the virtual radio's line both run
// at a share of the real radio's, so every relation between pauses, timeouts and line times holds
// while a transfer takes a fraction of the time. Tests that check the timing itself use the
// radio's own figures (pace 1).

#include "core/protocol/LinkTiming.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QByteArray>
#include <QtGlobal>

namespace vx48::test {

inline constexpr double TestPace = 0.2;
inline constexpr double RadioPace = 1.0;

inline LinkTiming timingAt(double pace)
{
    return LinkTiming::radio().scaled(pace);
}

// A virtual radio's options at pace (its replies paced as on a line, or sent at once).
inline RadioEmulator::Options radioAt(double pace, bool paced)
{
    RadioEmulator::Options options;
    options.paced = paced;
    options.pace = pace;
    return options;
}

// Windows, commands and vx48-cli take their timing from the environment: this test process and
// the programs it starts run at pace.
inline void setProgramPace(double pace)
{
    qputenv("VX48_TIME_SCALE", QByteArray::number(pace));
}

} // namespace vx48::test
