/*
 * Holds what the protocols share: matching input against a fixed byte sequence, and building the
 * answer to an identification.
 */
#include "core/virtualradio/RadioResponder.h"

#include <algorithm>

namespace vx48::RadioResponse {

namespace {

// Bytes 1..9 of the identification reply, which the program does not look at; sent as zeros.
constexpr int IdentReplyFillerSize = 9;

void appendBigEndian(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

} // namespace

RadioResponder::Scan scanFixed(QByteArrayView input, QByteArrayView fixed)
{
    using Scan = RadioResponder::Scan;
    // An empty sequence would otherwise match every input without consuming a byte.
    if (fixed.isEmpty())
        return Scan::unknown();
    const qsizetype compared = std::min(input.size(), fixed.size());
    // Only the bytes present are compared, so "PRO" still counts as the start of "PROG48".
    if (input.first(compared) != fixed.first(compared))
        return Scan::unknown();
    return Scan::ofLength(input.size(), fixed.size());
}

QByteArray identificationReply(const BandLimits &bands)
{
    QByteArray reply(1, char(CloneFrames::Acknowledge));
    reply.append(IdentReplyFillerSize, '\0');
    // Each limit takes two bytes, high first: 136.0 MHz is 1360, sent as 0x05 0x50.
    for (const FrequencyValue limit : {bands.band1Low, bands.band1High, bands.band2Low, bands.band2High}) {
        appendBigEndian(reply, quint16(limit.tenthsOfMHz()));
    }
    return reply;
}

} // namespace vx48::RadioResponse
