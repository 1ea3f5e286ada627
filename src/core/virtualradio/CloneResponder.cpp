/*
 * Plays the radio's side of a clone session over a borrowed memory array. Scanning only measures
 * the frame at the front of the input and changes nothing; responding then acts on that complete
 * frame. The two share one flag, set by the identification and cleared when the session ends, and
 * until it is set no other frame is recognised.
 */
#include "core/virtualradio/CloneResponder.h"

#include <optional>

namespace vx48 {

namespace {

using Scan = RadioResponder::Scan;
using Response = RadioResponder::Response;
using RadioResponse::AddressSpace;
using RadioResponse::scanFixed;

constexpr char Ack = char(CloneFrames::Acknowledge);
constexpr char ReadCode = char(CloneFrames::ReadCommand);
constexpr char WriteCode = char(CloneFrames::WriteCommand);
constexpr char AbortCode = CloneFrames::AbortByte[0];
using CloneFrames::EndFrame;
constexpr qsizetype RequestHeaderSize = 4; // code, length, address high, address low

// The address and length of a read request or write frame; nullopt when it runs past the end
// of the address space.
struct Span
{
    int address;
    int length;
};

std::optional<Span> spanOf(QByteArrayView frame)
{
    const int length = quint8(frame[1]);
    const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
    // The end may touch the limit but not pass it: address 0xFFF0 with length 16 ends at 0x10000
    // and is accepted, length 17 is not.
    if (address + length > AddressSpace)
        return std::nullopt;
    return Span{address, length};
}

} // namespace

Scan CloneResponder::scan(QByteArrayView input) const
{
    // The identification goes first, so that a new one is recognised whatever its letters.
    const Scan ident = scanFixed(input, m_ident);
    // A partly received identification also returns here, so its first bytes wait for the rest
    // instead of being read as a session frame.
    if (ident.kind != Scan::Kind::Unknown || !m_identified)
        return ident;
    return scanSessionFrame(input);
}

Scan CloneResponder::scanSessionFrame(QByteArrayView input) const
{
    switch (input.front()) {
    case ReadCode:
        return Scan::ofLength(input.size(), RequestHeaderSize);
    case WriteCode:
        if (input.size() < RequestHeaderSize)
            return Scan::incomplete();
        // The length byte counts only the data, so a write of 16 bytes is a frame of 20.
        return Scan::ofLength(input.size(), RequestHeaderSize + quint8(input[1]));
    case AbortCode:
        return Scan::frame(1);
    default:
        return scanFixed(input, EndFrame);
    }
}

Response CloneResponder::respond(QByteArrayView frame)
{
    if (frame == m_ident) {
        m_identified = true;
        return {RadioResponse::identificationReply(m_bands)};
    }
    switch (frame.front()) {
    case ReadCode:
        return {readReply(frame)};
    case WriteCode:
        return {storeWrite(frame)};
    case AbortCode:
        return endSession(Response::Session::Aborted);
    default:
        // In a session, scanning lets nothing but the end frame through to this case.
        return endSession(Response::Session::Ended);
    }
}

QByteArray CloneResponder::readReply(QByteArrayView request) const
{
    const auto span = spanOf(request);
    // An empty reply means the radio stays silent; the session stays open.
    if (!span)
        return {};
    return Ack + m_memory.mid(span->address, span->length);
}

QByteArray CloneResponder::storeWrite(QByteArrayView frame)
{
    const auto span = spanOf(frame);
    // Requiring exactly the announced data makes the replacement below equal in length, so the
    // memory never grows, shrinks or shifts.
    if (!span || frame.size() != RequestHeaderSize + span->length)
        return {};
    m_memory.replace(span->address, span->length, frame.sliced(RequestHeaderSize));
    return QByteArray(1, Ack);
}

Response CloneResponder::endSession(Response::Session how)
{
    m_identified = false;
    return {QByteArray(), how};
}

} // namespace vx48
