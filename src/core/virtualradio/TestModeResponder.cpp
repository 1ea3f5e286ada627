/*
 * Answers test mode frames from the radio's shared memory and a separate table of live values.
 * scan() cuts the input into frames and respond() acts on one of them, so respond() relies on
 * having been given only what scan() accepted. The identification opens the session and the end
 * frame closes it. Stored values are read from and written to the memory, while live values never
 * touch it.
 */
#include "core/virtualradio/TestModeResponder.h"

#include "core/protocol/TestModeFrames.h"

namespace vx48 {

namespace {

constexpr char Ack = char(CloneFrames::Acknowledge);
using RadioResponse::AddressSpace;
using RadioResponse::scanFixed;

} // namespace

using Scan = RadioResponder::Scan;
using Response = RadioResponder::Response;

Scan TestModeResponder::scan(QByteArrayView input) const
{
    const Scan ident = scanFixed(input, m_ident);
    // The identification is recognised in and out of a session; the other frames only count while
    // one is active. An incomplete identification is returned too, so that its first bytes are not
    // dropped.
    if (ident.kind != Scan::Kind::Unknown || !m_active)
        return ident;
    switch (quint8(input.front())) {
    case TestModeFrames::ReadCommand:
    case TestModeFrames::SetCommand:
        return Scan::ofLength(input.size(), TestModeFrames::CommandFrameLength);
    case TestModeFrames::StoreCommand:
        return Scan::ofLength(input.size(), TestModeFrames::StoreFrameLength);
    case 'd':
        return scanFixed(input, TestModeFrames::LeaveFrame);
    default:
        return scanFixed(input, TestModeFrames::EndFrame);
    }
}

Response TestModeResponder::respond(QByteArrayView frame)
{
    if (frame == m_ident) {
        m_active = true;
        m_live.clear();
        return {RadioResponse::identificationReply(m_bands)};
    }
    if (frame == TestModeFrames::LeaveFrame)
        return {QByteArray(1, Ack)};
    if (frame == TestModeFrames::EndFrame) {
        m_active = false;
        return {QByteArray(), Response::Session::Ended};
    }
    switch (quint8(frame.front())) {
    case TestModeFrames::ReadCommand:
        return {valueReply(frame)};
    case TestModeFrames::SetCommand:
        return {setLive(frame)};
    // scan() lets only store frames get this far, the fixed frames having been handled above.
    default:
        return {store(frame)};
    }
}

int TestModeResponder::storedValue(int code) const
{
    const auto point = TestModeFrames::pointOfCode(code);
    if (!point)
        return 0;
    const int address = point->address();
    // The second byte is read only for a two-byte value, so a one-byte value does not depend on
    // what follows it.
    const quint8 second = point->storedLength() == 2 ? quint8(m_memory[address + 1]) : 0;
    return TestModeFrames::decodeValue(point->item, quint8(m_memory[address]), second);
}

// 06, then the stored bytes of the value (00 as the second byte of a one-byte value). A code the
// radio does not know gets no reply.
QByteArray TestModeResponder::valueReply(QByteArrayView frame) const
{
    const auto point = TestModeFrames::pointOfCode(quint8(frame[1]));
    if (!point)
        return {};
    const int address = point->address();
    QByteArray reply(1, Ack);
    reply.append(m_memory[address]);
    reply.append(point->storedLength() == 2 ? m_memory[address + 1] : '\0');
    return reply;
}

QByteArray TestModeResponder::setLive(QByteArrayView frame)
{
    const auto point = TestModeFrames::pointOfCode(quint8(frame[1]));
    if (!point)
        return {};
    m_live[point->code()] = TestModeFrames::decodeValue(point->item, quint8(frame[2]), quint8(frame[3]));
    return QByteArray(1, Ack);
}

// 57 len AE addrLo d1 d2: len (1 or 2) of the value bytes at the address.
QByteArray TestModeResponder::store(QByteArrayView frame)
{
    const int length = quint8(frame[1]);
    if (length < 1 || length > 2)
        return {};
    const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
    // A two-byte value at FFFF would end at 10001 and is refused; a single byte there ends at
    // 10000 and still fits.
    if (address + length > AddressSpace || frame.size() != TestModeFrames::StoreFrameLength)
        return {};
    // As many bytes go in as come out, so the memory keeps its size.
    m_memory.replace(address, length, frame.sliced(4, length).toByteArray());
    return QByteArray(1, Ack);
}

} // namespace vx48
