#include "core/virtualradio/RadioEmulator.h"

#include "core/serial/PseudoTerminal.h"
#include "core/serial/SerialTrace.h"
#include "core/virtualradio/CloneResponder.h"
#include "core/virtualradio/RadioMemory.h"
#include "core/virtualradio/TestModeResponder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace vx48 {

namespace {

using RadioResponse::AddressSpace;
using RadioResponse::scanFixed;
using Scan = RadioResponder::Scan;
using Response = RadioResponder::Response;
constexpr quint8 Erased = 0xFF;
constexpr char WriteCode = char(CloneFrames::WriteCommand);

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
    return RadioMemory::imageOf(m_memory);
}

void RadioEmulator::loadImage(const MemoryImage &image)
{
    RadioMemory::load(m_memory, image);
}

void RadioEmulator::setPresent(bool present)
{
    m_present = present;
    if (!present) {
        m_input.clear();
        m_pendingBytes.clear();
        m_replyTimer.stop();
        m_lineFreeAtNs = 0;
    }
}

void RadioEmulator::replaceRadio(const QByteArray &memory)
{
    if (memory.size() == m_memory.size())
        m_memory = memory;
    m_responder->drop();
    m_input.clear();
    m_pendingBytes.clear();
    m_replyTimer.stop();
    m_lineFreeAtNs = 0;
}

void RadioEmulator::setTrace(SerialTrace *trace)
{
    if (trace)
        trace->setSecretBytes(CloneFrames::secretBytes);
    m_trace = trace;
}

void RadioEmulator::clearReceivedFrames()
{
    m_frames.clear();
    m_frameLines.clear();
    m_cameWhileReplying.clear();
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
    if (!m_present) {
        m_terminal->readAll();
        return;
    }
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
    m_cameWhileReplying.append(!m_pendingBytes.empty() && m_pendingBytes.back().dueNs > lineStartNs);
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
    return qint64(double(bits * NsPerSecond / m_options.baudRate) * m_options.pace);
}

} // namespace vx48
