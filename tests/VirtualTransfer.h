#pragma once

// A clone transfer with a radio's side of the protocol over a virtual line, run to its end on a
// virtual clock at the radio's own timing: a whole write or read without any waiting.

#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/LinkTiming.h"
#include "core/virtualradio/RadioResponder.h"
#include "core/virtualradio/VirtualClock.h"
#include "core/virtualradio/VirtualLine.h"

#include <QList>

#include <optional>

namespace vx48::test {

// Longer than any transfer at the radio's timing, retries included.
inline constexpr qint64 VirtualTransferLimitNs = 30LL * 60 * 1000 * 1'000'000;

struct VirtualTransfer
{
    std::optional<CloneSession::Outcome> outcome; // none when the transfer never ended
    QList<RefusedChannel> refused; // a write's channels sent empty for the radio's bands
};

// Runs request on image (read into it, or written from it) with radio.
inline VirtualTransfer runVirtualTransfer(
    RadioResponder &radio, MemoryImage &image, const CloneSession::Request &request)
{
    VirtualClock clock;
    const CloneTiming timing = LinkTiming::radio().onClock(&clock).clone;
    VirtualLine line(clock, radio, timing.exchange.line);
    CloneSession session(line, image, request, timing);
    VirtualTransfer transfer;
    QObject::connect(
        &session, &CloneSession::finished, [&transfer](CloneSession::Outcome outcome) { transfer.outcome = outcome; });
    session.start();
    clock.runUntil([&transfer] { return transfer.outcome.has_value(); }, VirtualTransferLimitNs);
    transfer.refused = session.refusedChannels();
    return transfer;
}

} // namespace vx48::test
