// Fuzz target for the serial protocols: a clone read, a clone write with its verify, and a test-mode
// Run, set and store, each against a radio whose replies the input shapes. Everything runs on a
// virtual clock through the link's timing: no real waiting, and a conversation that does not end
// within its bound of virtual time is a hang.
//
// The input chooses the conversation, the radio's memory and, reply by reply, what the line does
// with it: on time, lost, with a refusal (15) in place of the acknowledgement, and either late or
// cut short (the rest never comes). A late clone reply comes before the clone's latest reply time
// (lateReplyLimitMs after its frame): one that came later still could answer a later frame of the
// same length, and a protocol whose replies carry no address cannot tell it from that frame's
// own, so such a radio is faulty beyond what any program could survive. A late test-mode reply
// comes up to about four of the radio's reply timeouts late. A conversation has late replies
// or cut ones, never both: a cut reply followed by the late tail of another one can look like a
// whole reply, and no program could tell. Before a transfer it may put stray bytes on
// the line (the tail of an earlier conversation), and the radio may store a written byte wrongly.
// The Retry or Cancel question is answered from the input too.
//
// These are the faults the protocols are built to survive; a reply whose data bytes are changed
// is not among them, as nothing on the line could tell it from a true one.
//
// Properties (any violation aborts):
//   - no crash, no sanitizer report, no hang;
//   - a read that completes holds exactly the radio's bytes in every range it reads, and the rest
//     of the image is untouched; one that does not complete leaves the image untouched;
//   - a write that completes without a wrongly stored byte, or completes its verify, leaves the
//     radio holding what the write sent;
//   - a test-mode Run that ends Live shows the value the radio holds; a set that succeeds has put
//     that value live in the radio; a store that succeeds has stored it.

#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/LinkTiming.h"
#include "core/protocol/TestModeFrames.h"
#include "core/protocol/TestModeSession.h"
#include "core/virtualradio/CloneResponder.h"
#include "core/virtualradio/RadioMemory.h"
#include "core/virtualradio/TestModeResponder.h"
#include "core/virtualradio/VirtualClock.h"
#include "core/virtualradio/VirtualLine.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace vx48;

namespace {

constexpr qint64 NsPerMs = 1'000'000;
// The longest conversation in virtual time, and in timer events.
constexpr qint64 VirtualLimitNs = 20 * 60 * 1000 * NsPerMs;
constexpr int EventLimit = 2'000'000;
const QByteArray CloneIdent = "PROG48";
const QByteArray TestModeIdent = "TEST48";
constexpr BandLimits Bands = BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4800);

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "vx48 fuzz property violated: %s\n", what);
    std::abort();
}

// The fuzz input, read a byte at a time; zeros once it is used up (a well-behaved line).
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    quint8 next() { return m_position < m_size ? m_data[m_position++] : 0; }
    bool exhausted() const { return m_position >= m_size; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

// The line as the input shapes it: every reply on time, late, lost, cut short or refused.
class FuzzLine final : public VirtualLine
{
public:
    // A late reply comes before latestReplyMs after its frame was sent; 0 for the test mode's
    // bound of about four of the radio's reply timeouts beyond its time.
    FuzzLine(VirtualClock &clock, Input &input, RadioResponder &radio, const LineTiming &line, int latestReplyMs = 0)
        : VirtualLine(clock, radio, line)
        , m_lateReplies(input.next() % 2)
        , m_latestReplyNs(qint64(latestReplyMs) * NsPerMs)
        , m_input(input)
    {
    }

    // A written byte that the radio stores may be stored wrongly: then the write must not be
    // taken as good unless a verify compares it.
    std::function<void(QByteArrayView frame)> onStored;

    // Puts bytes on the line at delayMs from now, as from an earlier conversation.
    void stray(const QByteArray &bytes, int delayMs) { deliverIn(qint64(delayMs) * NsPerMs, bytes); }

protected:
    void carry(const QByteArray &frame, const QByteArray &reply) override
    {
        if (onStored)
            onStored(frame);
        if (!reply.isEmpty())
            shape(frame, reply);
    }

private:
    // What the line does with one reply: chosen by the input.
    void shape(const QByteArray &frame, QByteArray bytes)
    {
        const LineTiming &line = timing();
        const qint64 onTimeNs = line.lineTimeNs(frame.size()) + line.lineTimeNs(bytes.size());
        const quint8 choice = m_input.next();
        switch (choice % 8) {
        case 0:
        case 1:
        case 2:
        case 3: // on time
            break;
        case 4: { // late
            if (!m_lateReplies)
                break;
            const qint64 latestNs = m_latestReplyNs > 0 ? m_latestReplyNs : onTimeNs + 255 * 8 * NsPerMs;
            const qint64 lateNs = std::max<qint64>(0, latestNs - onTimeNs) * m_input.next() / 256;
            deliverIn(onTimeNs + lateNs, bytes);
            return;
        }
        case 5: // lost
            return;
        case 6: // cut short: the rest never comes
            if (m_lateReplies)
                break;
            bytes.truncate(m_input.next() % bytes.size());
            break;
        case 7: // refused
            bytes[0] = char(0x15);
            break;
        }
        // The first byte may come on its own before the rest.
        if (choice & 0x80 && bytes.size() > 1) {
            deliverIn(line.lineTimeNs(frame.size() + 1), bytes.left(1));
            bytes.remove(0, 1);
        }
        if (!bytes.isEmpty())
            deliverIn(onTimeNs, bytes);
    }

    const bool m_lateReplies; // or cut ones
    const qint64 m_latestReplyNs;
    Input &m_input;
};

// Runs the clock until done() holds; a conversation that outlives the bounds is a hang.
void runUntil(VirtualClock &clock, const std::function<bool()> &done)
{
    if (!clock.runUntil(done, VirtualLimitNs, EventLimit))
        fail("the conversation did not end (hang)");
}

QByteArray radioMemory(Input &input)
{
    QByteArray memory(RadioResponse::AddressSpace, char(0xFF));
    quint32 seed = input.next() | input.next() << 8;
    for (char &byte : memory) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 16);
    }
    return memory;
}

// A few stray bytes within the quiet time before the first frame: a tail of an earlier transfer.
void strayBytes(FuzzLine &line, Input &input, int quietMs)
{
    const int count = input.next() % 4;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(1 + input.next() % 18, char(0x06));
        for (char &byte : bytes)
            byte = char(input.next());
        line.stray(bytes, input.next() % std::max(1, quietMs));
    }
}

// The addresses a clone read fills, worked out once: the oracle asks for every address of every
// read, and the frame tables behind it are slow under the fuzzer's instrumentation.
bool isReadAddress(int address)
{
    static const std::bitset<MemoryImage::Size> readAddresses = [] {
        std::bitset<MemoryImage::Size> addresses;
        for (int step = 1; step < CloneFrames::stepTotal(CloneFrames::Direction::Read); ++step) {
            const int target = CloneFrames::readTarget(step);
            const int length = CloneFrames::replyLength(CloneFrames::Direction::Read, step) - 1;
            for (int k = target; k < target + length && k < MemoryImage::Size; ++k)
                addresses.set(std::size_t(k));
        }
        return addresses;
    }();
    return address >= 0 && address < MemoryImage::Size && readAddresses.test(std::size_t(address));
}

// Answers the Retry or Cancel question from the input: a few retries at most.
void answerQuestions(CloneSession &session, Input &input)
{
    QObject::connect(
        &session, &CloneSession::retryOrCancelRequested, &session, [&session, &input, retries = 0]() mutable {
            if (retries < 2 && input.next() % 2) {
                ++retries;
                session.retry();
            } else {
                session.cancel();
            }
        });
}

std::optional<CloneSession::Outcome> runClone(
    VirtualClock &clock, CloneSession &session, Input &input, FuzzLine &line, const CloneTiming &timing)
{
    std::optional<CloneSession::Outcome> outcome;
    QObject::connect(&session, &CloneSession::finished, [&outcome](CloneSession::Outcome result) { outcome = result; });
    answerQuestions(session, input);
    strayBytes(line, input, timing.startQuietMs);
    session.start();
    runUntil(clock, [&] { return outcome.has_value(); });
    return outcome;
}

void fuzzRead(Input &input, const LinkTiming &timing)
{
    VirtualClock clock;
    const CloneTiming cloneTiming = timing.onClock(&clock).clone;
    QByteArray memory = radioMemory(input);
    CloneResponder radio(CloneIdent, Bands, memory);
    FuzzLine line(clock, input, radio, cloneTiming.exchange.line, cloneTiming.lateReplyLimitMs);
    MemoryImage before;
    before.fill(0x5A);
    MemoryImage image = before;
    CloneSession session(line, image, CloneSession::readRequest(CloneIdent), cloneTiming);
    const auto outcome = runClone(clock, session, input, line, cloneTiming);
    const MemoryImage radioImage = RadioMemory::imageOf(memory);
    const bool completed = outcome == CloneSession::Outcome::Completed;
    for (int address = 0; address < MemoryImage::Size; ++address) {
        const quint8 expected = completed && isReadAddress(address) ? radioImage.byte(address) : before.byte(address);
        if (image.byte(address) != expected)
            fail(completed ? "a completed read differs from the radio" : "a failed read changed the image");
    }
}

void fuzzWrite(Input &input, const LinkTiming &timing, bool verify)
{
    VirtualClock clock;
    const CloneTiming cloneTiming = timing.onClock(&clock).clone;
    QByteArray memory = radioMemory(input);
    CloneResponder radio(CloneIdent, Bands, memory);
    FuzzLine line(clock, input, radio, cloneTiming.exchange.line, cloneTiming.lateReplyLimitMs);
    // The radio may store one written byte wrongly.
    bool storedWrongly = false;
    const quint8 wrongFrame = input.next();
    int writeFrames = 0;
    line.onStored = [&](QByteArrayView frame) {
        if (frame.size() < 5 || quint8(frame[0]) != CloneFrames::WriteCommand)
            return;
        if (++writeFrames == wrongFrame) {
            const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
            memory[address] = char(~frame[4]);
            storedWrongly = true;
        }
    };
    MemoryImage image = RadioMemory::imageOf(radioMemory(input));
    CloneSession::Request request{
        CloneFrames::Direction::Write, CloneIdent, QStringList(128), QStringList(128), verify};
    CloneSession session(line, image, request, cloneTiming);
    const auto outcome = runClone(clock, session, input, line, cloneTiming);
    if (outcome != CloneSession::Outcome::Completed || (storedWrongly && !verify))
        return;
    for (int step = 1; step < CloneFrames::stepTotal(CloneFrames::Direction::Write); ++step) {
        const CloneFrames::WrittenBytes sent = CloneFrames::writtenBytes(step, session.writeCopy());
        if (memory.mid(sent.radio, sent.data.size()) != sent.data)
            fail(verify ? "a verified write left the radio holding other bytes"
                        : "a completed write left the radio "
                          "holding other bytes");
    }
}

void fuzzTestMode(Input &input, const LinkTiming &timing)
{
    using State = TestModeSession::State;
    VirtualClock clock;
    const TestModeTiming testTiming = timing.onClock(&clock).testMode;
    QByteArray memory = radioMemory(input);
    TestModeResponder radio(TestModeIdent, Bands, memory);
    FuzzLine line(clock, input, radio, testTiming.exchange.line);
    FrameExchange::Opener opener{[&line](QString *) -> QIODevice * { return &line; }, {}};
    TestModeSession session(opener, TestModeIdent, testTiming);
    session.setItem(1 + input.next() % 6);
    session.setTestFrequency(
        input.next() % 2 ? TestModeFrames::TestFrequency::High : TestModeFrames::TestFrequency::Low);
    session.setBandwidth(input.next() % 2 ? TestModeFrames::Bandwidth::Narrow : TestModeFrames::Bandwidth::Wide);
    std::optional<std::pair<State, bool>> ended;
    QObject::connect(&session, &TestModeSession::chainEnded, [&ended](State chain, bool ok) { ended = {chain, ok}; });
    const auto chain = [&](const std::function<void()> &start) {
        ended.reset();
        strayBytes(line, input, testTiming.chainQuietMs);
        start();
        runUntil(clock, [&] { return ended.has_value() && !session.exchange().device(); });
        return *ended;
    };
    const int code = session.point().code();

    if (chain([&] { session.run(); }) != std::pair(State::Reading, true))
        return;
    if (!session.isLive() || session.value() != radio.storedValue(code))
        fail("a Run ended Live with another value than the radio holds");
    const int value = input.next() % (session.maximum() + 1);
    if (value != session.value()) {
        if (chain([&] { session.setValue(value); }) != std::pair(State::Setting, true))
            return;
        if (radio.liveValue(code) != std::optional(session.value()))
            fail("a set succeeded but the radio has another value live");
    }
    const int shown = session.value();
    if (chain([&] { session.store(); }) == std::pair(State::Storing, true) && radio.storedValue(code) != shown)
        fail("a store succeeded but the radio holds another value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    // The radio's own timing, or the same at a tenth: both keep every relation.
    const quint8 kind = input.next();
    const LinkTiming timing = kind & 0x80 ? LinkTiming::radio().scaled(0.1) : LinkTiming::radio();
    switch (kind % 4) {
    case 0:
        fuzzRead(input, timing);
        break;
    case 1:
        fuzzWrite(input, timing, false);
        break;
    case 2:
        fuzzWrite(input, timing, true);
        break;
    case 3:
        fuzzTestMode(input, timing);
        break;
    }
    return 0;
}
