#include "link/RadioEmulator.h"

#include "link/PseudoTerminal.h"

#include <algorithm>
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
            Unknown,    // the first byte starts no frame: drop it
            Frame,      // a complete frame of `length` bytes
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
        : m_ident(std::move(ident)), m_bands(bands), m_memory(memory)
    {
    }

    Scan scan(QByteArrayView input) const override;
    Response respond(QByteArrayView frame) override;

private:
    Scan scanSessionFrame(QByteArrayView input) const;
    QByteArray identificationReply() const;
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
        return {identificationReply()};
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

QByteArray CloneResponder::identificationReply() const
{
    QByteArray reply(1, Ack);
    reply.append(IdentReplyFillerSize, '\0');
    for (const quint16 value : {m_bands.band1Low, m_bands.band1High, m_bands.band2Low, m_bands.band2High})
        appendBigEndian(reply, value);
    return reply;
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
    if (!span)
        return {};
    m_memory.replace(span->address, span->length, frame.sliced(RequestHeaderSize));
    return QByteArray(1, Ack);
}

Response CloneResponder::endSession(Response::Session how)
{
    m_identified = false;
    return {QByteArray(), how};
}

} // namespace

RadioEmulator::RadioEmulator(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_memory(AddressSpace, char(Erased))
{
    m_responder = std::make_unique<CloneResponder>(m_options.cloneIdent, m_options.bands, m_memory);
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &RadioEmulator::sendDueReplies);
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

void RadioEmulator::handleFrame(const QByteArray &frame, qint64 arrivalNs)
{
    const Response response = m_responder->respond(frame);
    m_frames.append(frame);
    emit frameReceived(frame);
    const QByteArray reply = m_replyFilter ? m_replyFilter(frame, response.reply) : response.reply;
    if (!reply.isEmpty())
        sendReply(frame.size(), reply, arrivalNs);
    if (response.session != Response::Session::Continues)
        emit sessionEnded(response.session == Response::Session::Aborted);
}

// A paced reply is complete when the frame and the reply would have crossed a real line one
// after the other, and never before the reply ahead of it plus its own line time.
void RadioEmulator::sendReply(qsizetype frameLength, const QByteArray &reply, qint64 arrivalNs)
{
    if (!m_options.paced) {
        m_terminal->write(reply);
        return;
    }
    const qint64 dueNs = std::max(arrivalNs + lineTimeNs(frameLength + reply.size()),
                                  m_lineFreeAtNs + lineTimeNs(reply.size()));
    m_lineFreeAtNs = dueNs;
    m_pendingReplies.push_back({dueNs, reply});
    if (m_pendingReplies.size() == 1)
        armReplyTimer();
}

void RadioEmulator::sendDueReplies()
{
    const qint64 nowNs = m_clock.nsecsElapsed();
    while (!m_pendingReplies.empty() && m_pendingReplies.front().dueNs <= nowNs) {
        m_terminal->write(m_pendingReplies.front().bytes);
        m_pendingReplies.pop_front();
    }
    if (!m_pendingReplies.empty())
        armReplyTimer();
}

// Rounds up to whole milliseconds; a timer that still fires early is armed again.
void RadioEmulator::armReplyTimer()
{
    constexpr qint64 NsPerMs = 1'000'000;
    const qint64 waitNs = std::max<qint64>(0, m_pendingReplies.front().dueNs - m_clock.nsecsElapsed());
    m_replyTimer.start(int((waitNs + NsPerMs - 1) / NsPerMs));
}

// A byte on the line is a start bit, eight data bits and a stop bit.
qint64 RadioEmulator::lineTimeNs(qsizetype bytes) const
{
    constexpr qint64 BitsPerByte = 10;
    constexpr qint64 NsPerSecond = 1'000'000'000;
    if (m_options.baudRate <= 0)
        return 0;
    return qint64(bytes) * BitsPerByte * NsPerSecond / m_options.baudRate;
}

} // namespace vx48
