#include "link/RadioEmulator.h"

#include "link/PseudoTerminal.h"
#include "link/SerialTrace.h"
#include "link/TestModeFrames.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace vx48 {

namespace {

constexpr int AddressSpace = 0x10000;
constexpr quint8 Erased = 0xFF;
constexpr char Ack = char(CloneFrames::Acknowledge);
using CloneFrames::ClonedArea;
using CloneFrames::ClonedAreas;

// Bytes 1..9 of the identification reply, which the program does not look at; sent as zeros.
constexpr int IdentReplyFillerSize = 9;

constexpr char ReadCode = char(CloneFrames::ReadCommand);
constexpr char WriteCode = char(CloneFrames::WriteCommand);
constexpr char AbortCode = CloneFrames::AbortByte[0];
using CloneFrames::EndFrame;
constexpr qsizetype RequestHeaderSize = 4; // code, length, address high, address low

void appendBigEndian(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// 06, nine bytes the program does not look at (zeros), then the four band limits.
QByteArray identificationReply(const BandLimits &bands)
{
    QByteArray reply(1, Ack);
    reply.append(IdentReplyFillerSize, '\0');
    for (const quint16 value : {bands.band1Low, bands.band1High, bands.band2Low, bands.band2High})
        appendBigEndian(reply, value);
    return reply;
}

} // namespace

// The radio's side of one protocol: recognises the frames in the received bytes and answers
// them. The emulator does the rest (the line, the pacing, the record of frames).
class RadioResponder
{
public:
    // What the bytes at the front of the input are, as far as the protocol can tell.
    struct Scan
    {
        enum class Kind {
            Incomplete, // the start of a frame: wait for more bytes
            Unknown, // the first byte starts no frame: drop it
            Frame, // a complete frame of `length` bytes
        };
        Kind kind = Kind::Unknown;
        qsizetype length = 0;

        static Scan incomplete() { return {Kind::Incomplete, 0}; }
        static Scan unknown() { return {Kind::Unknown, 0}; }
        static Scan frame(qsizetype length) { return {Kind::Frame, length}; }
        // A frame of `length` bytes of which `available` have arrived.
        static Scan ofLength(qsizetype available, qsizetype length)
        {
            return available < length ? incomplete() : frame(length);
        }
    };

    // What the radio does about one frame.
    struct Response
    {
        enum class Session { Continues, Ended, Aborted };
        QByteArray reply;
        Session session = Session::Continues;
    };

    virtual ~RadioResponder() = default;
    // input is not empty.
    virtual Scan scan(QByteArrayView input) const = 0;
    // frame is a complete frame that scan() found.
    virtual Response respond(QByteArrayView frame) = 0;
    // The identification that starts a session of this protocol.
    virtual QByteArrayView ident() const = 0;
    // Whether a session of this protocol is going on.
    virtual bool inSession() const = 0;
    // Ends the session without a word (the other protocol has started).
    virtual void drop() = 0;
};

namespace {

using Scan = RadioResponder::Scan;
using Response = RadioResponder::Response;

// Compares the input with a frame of fixed bytes.
Scan scanFixed(QByteArrayView input, QByteArrayView fixed)
{
    if (fixed.isEmpty())
        return Scan::unknown();
    const qsizetype compared = std::min(input.size(), fixed.size());
    if (input.first(compared) != fixed.first(compared))
        return Scan::unknown();
    return Scan::ofLength(input.size(), fixed.size());
}

// The clone protocol. A session starts with the identification; then come read requests, write
// frames, and "DONE" or the abort byte, which end it. The program may start again with the
// identification at any time.
class CloneResponder final : public RadioResponder
{
public:
    CloneResponder(QByteArray ident, const BandLimits &bands, QByteArray &memory)
        : m_ident(std::move(ident))
        , m_bands(bands)
        , m_memory(memory)
    {
    }

    Scan scan(QByteArrayView input) const override;
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return m_ident; }
    bool inSession() const override { return m_identified; }
    void drop() override { m_identified = false; }

private:
    Scan scanSessionFrame(QByteArrayView input) const;
    QByteArray readReply(QByteArrayView request) const;
    QByteArray storeWrite(QByteArrayView frame);
    Response endSession(Response::Session how);

    const QByteArray m_ident;
    const BandLimits m_bands;
    QByteArray &m_memory;
    bool m_identified = false;
};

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
    if (address + length > AddressSpace)
        return std::nullopt;
    return Span{address, length};
}

Scan CloneResponder::scan(QByteArrayView input) const
{
    // The identification goes first, so that a new one is recognised whatever its letters.
    const Scan ident = scanFixed(input, m_ident);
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
        return {identificationReply(m_bands)};
    }
    switch (frame.front()) {
    case ReadCode:
        return {readReply(frame)};
    case WriteCode:
        return {storeWrite(frame)};
    case AbortCode:
        return endSession(Response::Session::Aborted);
    default:
        return endSession(Response::Session::Ended);
    }
}

QByteArray CloneResponder::readReply(QByteArrayView request) const
{
    const auto span = spanOf(request);
    if (!span)
        return {};
    return Ack + m_memory.mid(span->address, span->length);
}

QByteArray CloneResponder::storeWrite(QByteArrayView frame)
{
    const auto span = spanOf(frame);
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

// Test mode: reads the stored tuning values, takes live values, stores a value, until "DONE".
// Live values last only while test mode lasts; a new entry starts without any.
class TestModeResponder final : public RadioResponder
{
public:
    TestModeResponder(QByteArray ident, const BandLimits &bands, QByteArray &memory)
        : m_ident(std::move(ident))
        , m_bands(bands)
        , m_memory(memory)
    {
    }

    Scan scan(QByteArrayView input) const override;
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return m_ident; }
    bool inSession() const override { return m_active; }
    void drop() override { m_active = false; }

    std::optional<int> liveValue(int code) const
    {
        const auto value = m_live.find(code);
        return value == m_live.end() ? std::nullopt : std::optional(value->second);
    }
    int storedValue(int code) const;

private:
    QByteArray valueReply(QByteArrayView frame) const;
    QByteArray setLive(QByteArrayView frame);
    QByteArray store(QByteArrayView frame);

    const QByteArray m_ident;
    const BandLimits m_bands;
    QByteArray &m_memory;
    bool m_active = false;
    std::map<int, int> m_live;
};

Scan TestModeResponder::scan(QByteArrayView input) const
{
    const Scan ident = scanFixed(input, m_ident);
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
        return {identificationReply(m_bands)};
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
    if (address + length > AddressSpace || frame.size() != TestModeFrames::StoreFrameLength)
        return {};
    m_memory.replace(address, length, frame.sliced(4, length).toByteArray());
    return QByteArray(1, Ack);
}

// Both protocols on one line: the one in session takes the frames, and either identification
// starts its own protocol at any time.
class RadioProtocols final : public RadioResponder
{
public:
    RadioProtocols(std::unique_ptr<CloneResponder> clone, std::unique_ptr<TestModeResponder> testMode)
        : m_clone(std::move(clone))
        , m_testMode(std::move(testMode))
    {
    }

    Scan scan(QByteArrayView input) const override;
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return active().ident(); }
    bool inSession() const override { return active().inSession(); }
    void drop() override { active().drop(); }

    const TestModeResponder &testMode() const { return *m_testMode; }

private:
    RadioResponder &active() const
    {
        return m_testMode->inSession() ? static_cast<RadioResponder &>(*m_testMode) : *m_clone;
    }
    RadioResponder &other() const
    {
        return m_testMode->inSession() ? static_cast<RadioResponder &>(*m_clone) : *m_testMode;
    }

    std::unique_ptr<CloneResponder> m_clone;
    std::unique_ptr<TestModeResponder> m_testMode;
};

Scan RadioProtocols::scan(QByteArrayView input) const
{
    const Scan own = active().scan(input);
    if (own.kind == Scan::Kind::Frame)
        return own;
    const Scan switching = scanFixed(input, other().ident());
    if (switching.kind == Scan::Kind::Frame || own.kind == Scan::Kind::Unknown)
        return switching;
    return own;
}

Response RadioProtocols::respond(QByteArrayView frame)
{
    if (frame != active().ident() && frame == other().ident()) {
        RadioResponder &starting = other();
        active().drop();
        return starting.respond(frame);
    }
    return active().respond(frame);
}

} // namespace

RadioEmulator::RadioEmulator(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_memory(AddressSpace, char(Erased))
{
    m_responder = std::make_unique<RadioProtocols>(
        std::make_unique<CloneResponder>(m_options.cloneIdent, m_options.bands, m_memory),
        std::make_unique<TestModeResponder>(m_options.testModeIdent, m_options.bands, m_memory));
    for (QTimer *timer : {&m_replyTimer, &m_lineTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_replyTimer, &QTimer::timeout, this, &RadioEmulator::sendDueBytes);
    connect(&m_lineTimer, &QTimer::timeout, this, &RadioEmulator::checkDueLines);
    m_clock.start();
}

RadioEmulator::~RadioEmulator() = default;

bool RadioEmulator::start(QString *error)
{
    if (m_terminal)
        return true;
    auto terminal = std::make_unique<PseudoTerminal>();
    if (!terminal->open(error))
        return false;
    m_terminal = std::move(terminal);
    connect(m_terminal.get(), &PseudoTerminal::readyRead, this, &RadioEmulator::takeInput);
    return true;
}

QString RadioEmulator::devicePath() const
{
    return m_terminal ? m_terminal->slavePath() : QString();
}

MemoryImage RadioEmulator::image() const
{
    QByteArray bytes(MemoryImage::Size, char(MemoryImage::Erased));
    for (const ClonedArea &area : ClonedAreas)
        bytes.replace(area.image, area.length, m_memory.mid(area.radio, area.length));
    MemoryImage image;
    image.assign(bytes);
    return image;
}

void RadioEmulator::loadImage(const MemoryImage &image)
{
    const QByteArray bytes = image.toByteArray();
    for (const ClonedArea &area : ClonedAreas)
        m_memory.replace(area.radio, area.length, bytes.mid(area.image, area.length));
}

void RadioEmulator::clearReceivedFrames()
{
    m_frames.clear();
    m_frameLines.clear();
    m_lineChecks.clear();
    m_lineTimer.stop();
}

std::optional<LineSettings> RadioEmulator::frameLine(qsizetype index) const
{
    return m_frameLines.value(index);
}

bool RadioEmulator::inTestMode() const
{
    return static_cast<const RadioProtocols &>(*m_responder).testMode().inSession();
}

std::optional<int> RadioEmulator::liveTuningValue(int code) const
{
    return static_cast<const RadioProtocols &>(*m_responder).testMode().liveValue(code);
}

int RadioEmulator::storedTuningValue(int code) const
{
    return static_cast<const RadioProtocols &>(*m_responder).testMode().storedValue(code);
}

// Takes the frames out of the received bytes one at a time, so that a slot that runs the event
// loop while a frame is handled finds the input in order.
void RadioEmulator::takeInput()
{
    const qint64 arrivalNs = m_clock.nsecsElapsed();
    m_input += m_terminal->readAll();
    while (!m_input.isEmpty()) {
        const Scan scan = m_responder->scan(m_input);
        if (scan.kind == Scan::Kind::Incomplete)
            return;
        if (scan.kind == Scan::Kind::Unknown) {
            m_input.remove(0, 1);
            continue;
        }
        const QByteArray frame = m_input.left(scan.length);
        m_input.remove(0, scan.length);
        handleFrame(frame, arrivalNs);
    }
}

namespace {

// What the radio does about a frame, after a test's write filter changed what it stores.
Response respondTo(RadioResponder &responder, const RadioEmulator::WriteFilter &filter, const QByteArray &frame)
{
    if (!filter || !frame.startsWith(WriteCode))
        return responder.respond(frame);
    const QByteArray applied = filter(frame);
    if (applied.size() != frame.size() || !applied.startsWith(WriteCode))
        return {};
    return responder.respond(applied);
}

} // namespace

// The pseudo-terminal hands over the program's bytes at once; on a real line the frame's last
// byte arrives its line time later, after the frame before it. (A program served without pacing
// sends faster than a line would carry its frames: each frame is then timed on its own.)
void RadioEmulator::handleFrame(const QByteArray &frame, qint64 arrivalNs)
{
    const qint64 lineStartNs = m_options.paced ? std::max(arrivalNs, m_inputLineFreeAtNs) : arrivalNs;
    const qint64 arrivedWholeNs = lineStartNs + frame.size() * byteTimeNs();
    m_inputLineFreeAtNs = arrivedWholeNs;
    m_frameLines.append(std::nullopt);
    // A short frame may be due before a long one received just before it.
    const auto place = std::upper_bound(m_lineChecks.begin(), m_lineChecks.end(), arrivedWholeNs,
        [](qint64 dueNs, const LineCheck &check) { return dueNs < check.dueNs; });
    m_lineChecks.insert(place, {arrivedWholeNs, m_frames.size()});
    armTimer(m_lineTimer, m_lineChecks.front().dueNs);

    const Response response = respondTo(*m_responder, m_writeFilter, frame);
    m_frames.append(frame);
    if (m_trace)
        m_trace->frame(SerialTrace::Direction::Received, frame);
    emit frameReceived(frame);
    const QByteArray reply = m_replyFilter ? m_replyFilter(frame, response.reply) : response.reply;
    if (m_trace && !reply.isEmpty())
        m_trace->reply(SerialTrace::Direction::Sent, reply, frame);
    if (!reply.isEmpty()) {
        const qint64 delayNs = m_replyDelay ? qint64(m_replyDelay(frame)) * 1'000'000 : 0;
        sendReply(reply, (m_options.paced ? arrivedWholeNs : arrivalNs) + delayNs);
    }
    if (response.session != Response::Session::Continues)
        emit sessionEnded(response.session == Response::Session::Aborted);
}

void RadioEmulator::checkDueLines()
{
    const qint64 nowNs = m_clock.nsecsElapsed();
    while (!m_lineChecks.empty() && m_lineChecks.front().dueNs <= nowNs) {
        const qsizetype frame = m_lineChecks.front().frame;
        if (frame < m_frameLines.size())
            m_frameLines[frame] = m_terminal->lineSettings();
        m_lineChecks.pop_front();
    }
    if (!m_lineChecks.empty())
        armTimer(m_lineTimer, m_lineChecks.front().dueNs);
}

// The reply's bytes leave one byte time apart (paced) from startNs on, after the reply before.
void RadioEmulator::sendReply(const QByteArray &reply, qint64 startNs)
{
    const qint64 byteNs = m_options.paced ? byteTimeNs() : 0;
    qint64 dueNs = std::max(startNs, m_lineFreeAtNs);
    for (const char byte : reply) {
        dueNs += byteNs;
        m_pendingBytes.push_back({dueNs, byte});
    }
    m_lineFreeAtNs = dueNs;
    sendDueBytes();
}

void RadioEmulator::sendDueBytes()
{
    const qint64 nowNs = m_clock.nsecsElapsed();
    QByteArray due;
    while (!m_pendingBytes.empty() && m_pendingBytes.front().dueNs <= nowNs) {
        due.append(m_pendingBytes.front().byte);
        m_pendingBytes.pop_front();
    }
    if (!due.isEmpty())
        m_terminal->write(due);
    if (!m_pendingBytes.empty())
        armTimer(m_replyTimer, m_pendingBytes.front().dueNs);
}

// Rounds up to whole milliseconds; a timer that still fires early is armed again.
void RadioEmulator::armTimer(QTimer &timer, qint64 dueNs)
{
    constexpr qint64 NsPerMs = 1'000'000;
    const qint64 waitNs = std::max<qint64>(0, dueNs - m_clock.nsecsElapsed());
    timer.start(int((waitNs + NsPerMs - 1) / NsPerMs));
}

// One byte at the radio's rate, framed as the program has set its end of the line (10 bits a
// byte, 11 with two stop bits).
qint64 RadioEmulator::byteTimeNs() const
{
    constexpr qint64 NsPerSecond = 1'000'000'000;
    if (m_options.baudRate <= 0)
        return 0;
    const auto line = m_terminal ? m_terminal->lineSettings() : std::nullopt;
    const qint64 bits = line ? line->bitsPerByte() : 10;
    return bits * NsPerSecond / m_options.baudRate;
}

} // namespace vx48
