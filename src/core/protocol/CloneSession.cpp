#include "core/protocol/CloneSession.h"

#include "core/channels/ChannelTable.h"
#include "core/serial/SerialTrace.h"

#include <QIODevice>

#include <algorithm>

namespace vx48 {

CloneSession::CloneSession(
    QIODevice &device, MemoryImage &image, Request request, const CloneTiming &timing, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_request(std::move(request))
    , m_timing(timing)
    , m_copy(image)
    , m_chain(m_request.direction)
    // The front opens the port before the transfer and closes it after finished().
    , m_link({[&device](QString *) { return &device; }, {}}, m_timing.exchange)
    , m_stepTotal(CloneFrames::stepTotal(m_request.direction))
    , m_elapsed(m_timing.exchange.clock)
    , m_sendTimer(m_timing.exchange.clock, [this] { sendStep(); })
{
    connect(&m_link, &FrameExchange::replied, this, &CloneSession::onReplied);
    connect(&m_link, &FrameExchange::timedOut, this, &CloneSession::onTimedOut);
    connect(&m_link, &FrameExchange::quiet, this, [this](qint64 discarded) { onQuiet(discarded); });
    connect(&m_link, &FrameExchange::ended, this, &CloneSession::onEnded);
}

void CloneSession::setTrace(SerialTrace *trace)
{
    if (trace)
        trace->setSecretBytes(CloneFrames::secretBytes);
    m_link.setTrace(trace);
}

CloneSession::Request CloneSession::writeRequest(const QByteArray &ident, const MemoryImage &image, bool verify)
{
    // The channels as their records hold them, not as a window shows them while they are edited.
    ChannelTable table;
    table.LoadChannelTable(image);
    Request request{Direction::Write, ident, {}, {}, verify};
    for (int row = 1; row <= table.channelCount(); ++row) {
        request.receiveTexts.append(table.cell(row, ChannelTable::RxFreqColumn));
        request.transmitTexts.append(table.cell(row, ChannelTable::TxFreqColumn));
    }
    return request;
}

void CloneSession::start()
{
    prepareWriteCopy();
    startChain(m_request.direction, m_timing.startQuietMs);
}

void CloneSession::startAfterIdentification(const QByteArray &identReply)
{
    prepareWriteCopy();
    startChain(m_request.direction, m_timing.startQuietMs);
    if (!acceptIdentReply(identReply))
        return;
    // The radio waits for the frame after its identification: no need for a long quiet line.
    m_link.waitQuiet(m_timing.sendPauseMs, m_timing.quietLimitMs);
}

void CloneSession::prepareWriteCopy()
{
    if (m_request.direction != Direction::Write)
        return;
    m_prepared = m_image;
    PrepareWriteCopy(m_prepared, m_request.receiveTexts);
    m_copy = m_prepared;
}

// The identification of a chain goes out once the line has been quiet for quietMs; retries are
// counted per chain.
void CloneSession::startChain(Direction chain, int quietMs)
{
    m_chain = chain;
    m_finished = false;
    m_abortRequested = false;
    m_outcome = Outcome::Completed;
    m_stepIndex = 0;
    m_retryCount = 0;
    m_owedReplies = 0;
    setProgress(0);
    m_link.begin();
    m_afterQuiet = AfterQuiet::Send;
    m_link.waitQuiet(quietMs, m_timing.quietLimitMs);
}

int CloneSession::percent() const
{
    return percentOf(m_progress);
}

int CloneSession::stepPercent() const
{
    // Step 0 (the identification) is not counted, as in the progress value.
    return percentOf(std::max(0, m_stepIndex - 1));
}

int CloneSession::percentOf(int value) const
{
    return (200 * value + m_stepTotal) / (2 * m_stepTotal);
}

void CloneSession::scheduleSend()
{
    if (!m_finished)
        m_sendTimer.start(0);
}

void CloneSession::sendStep()
{
    if (m_finished || m_awaitingAnswer || m_link.state() != FrameExchange::State::Ready)
        return;
    // Bytes that came after the last reply was taken: that reply may have been a late one, and
    // the one that really answered its frame is still arriving.
    if (m_link.unexpectedInput() > 0 && m_stepIndex > 0) {
        resend(m_stepIndex - 1);
        return;
    }
    if (m_stepIndex == m_stepTotal) {
        finish(Outcome::Completed, CloneFrames::EndFrame);
        return;
    }
    const QByteArray frame = CloneFrames::frame(m_chain, m_stepIndex, m_request.ident, m_copy);
    FrameExchange::ReplyWait wait;
    wait.length = CloneFrames::replyLength(m_chain, m_stepIndex);
    wait.pauseMs = m_timing.sendPauseMs;
    wait.timeoutMs = m_timing.replyTimeoutMs;
    m_lastSentNs = m_elapsed.nsecsElapsed();
    m_link.send(frame, wait);
}

void CloneSession::onReplied(const QByteArray &reply, qint64 extraBytes)
{
    if (m_finished || abortIfRequested())
        return;
    // More than the reply: a late reply came with it, so which is which is unknown.
    if (extraBytes > 0 || !acceptReply(reply)) {
        resend(m_stepIndex);
        return;
    }
    if (m_owedReplies > 0) {
        waitForOwedReplies();
        return;
    }
    scheduleSend();
}

int CloneSession::msUntilLateRepliesEnd() const
{
    constexpr qint64 NsPerMs = 1'000'000;
    const qint64 endNs = m_lastSentNs + qint64(m_timing.lateReplyLimitMs) * NsPerMs;
    return int(std::max<qint64>(0, (endNs - m_elapsed.nsecsElapsed() + NsPerMs - 1) / NsPerMs));
}

// The step just answered was sent more than once; the replies its other copies owe are awaited
// before the next frame goes out, so that none of them can be taken for that frame's reply.
void CloneSession::waitForOwedReplies()
{
    m_afterQuiet = AfterQuiet::OwedReplies;
    const int replyLength = CloneFrames::replyLength(m_chain, m_stepIndex - 1);
    m_link.waitFor(qint64(m_owedReplies) * replyLength, std::max(m_timing.settleMs, m_link.line().lineTimeMs(3)),
        msUntilLateRepliesEnd());
}

// Whole owed replies, or fewer: every copy has answered or never will. Anything else (more bytes,
// or part of a reply) is not what the copies owe, and the step is sent again.
void CloneSession::afterOwedReplies(qint64 discarded)
{
    const int replyLength = CloneFrames::replyLength(m_chain, m_stepIndex - 1);
    const qint64 owedBytes = qint64(m_owedReplies) * replyLength;
    m_owedReplies = 0;
    if (discarded > owedBytes || discarded % replyLength != 0) {
        resend(m_stepIndex - 1);
        return;
    }
    sendStep();
}

bool CloneSession::acceptReply(const QByteArray &reply)
{
    return m_stepIndex == 0 ? acceptIdentReply(reply) : acceptDataReply(reply);
}

bool CloneSession::acceptIdentReply(const QByteArray &reply)
{
    if (reply.isEmpty() || quint8(reply.at(0)) != CloneFrames::Acknowledge)
        return false;
    const BandLimits bands = BandLimits::fromIdentReply(reply);
    if (!bands.isPlausible())
        return false;
    m_bands = bands;
    m_stepIndex = 1;
    if (m_chain == Direction::Write) {
        // An identification that comes again filters the copy as prepared, not as filtered before.
        m_copy = m_prepared;
        m_refused = applyBandFilter(m_copy, m_request.receiveTexts, m_request.transmitTexts, m_bands);
    }
    return true;
}

bool CloneSession::acceptDataReply(const QByteArray &reply)
{
    if (m_stepIndex >= m_stepTotal || reply.isEmpty() || quint8(reply.at(0)) != CloneFrames::Acknowledge)
        return false;
    switch (m_chain) {
    case Direction::Write:
        if (reply.size() != 1)
            return false;
        break;
    case Direction::Read: {
        const int target = CloneFrames::readTarget(m_stepIndex);
        for (qsizetype i = 1; i < reply.size(); ++i)
            m_copy.setByte(target + int(i) - 1, quint8(reply[i]));
        break;
    }
    case Direction::Verify:
        m_readBack[m_stepIndex] = reply.mid(1);
        break;
    }
    ++m_stepIndex;
    setProgress(m_progress + 1);
    return true;
}

void CloneSession::onTimedOut()
{
    if (m_finished || abortIfRequested())
        return;
    ++m_owedReplies;
    resend(m_stepIndex, Trouble::NoReply);
}

// An automatic retry of step (the current one, or the one before when its reply is in doubt),
// once the line has been quiet for a reply's line time; when the retries are used up, the
// question instead.
void CloneSession::resend(int step, Trouble trouble)
{
    m_lastTrouble = trouble;
    if (m_retryCount >= MaxRetries) {
        m_link.halt();
        if (m_reopen)
            m_reopen();
        m_awaitingAnswer = true;
        emit retryOrCancelRequested();
        return;
    }
    ++m_retryCount;
    m_stepIndex = step;
    emit retrying(m_retryCount);
    setProgress(0);
    m_afterQuiet = AfterQuiet::Send;
    const int replyLength = CloneFrames::replyLength(m_chain, m_stepIndex);
    m_link.waitQuiet(std::max(m_timing.sendPauseMs, m_link.line().lineTimeMs(replyLength)), m_timing.quietLimitMs);
}

void CloneSession::onQuiet(qint64 discarded)
{
    if (m_finished || m_awaitingAnswer || abortIfRequested())
        return;
    if (m_afterQuiet == AfterQuiet::OwedReplies) {
        afterOwedReplies(discarded);
        return;
    }
    sendStep();
}

void CloneSession::retry()
{
    if (!m_awaitingAnswer)
        return;
    m_awaitingAnswer = false;
    m_retryCount = 0;
    m_stepIndex = 0;
    setProgress(0);
    m_afterQuiet = AfterQuiet::Send;
    // Replies still owed must not be mixed into the identification's reply: the line stays quiet
    // until none can come any more.
    const int quietMs = std::max(m_timing.sendPauseMs, m_link.line().lineTimeMs(CloneFrames::IdentReplyLength));
    m_link.waitQuiet(m_owedReplies > 0 ? std::max(quietMs, msUntilLateRepliesEnd()) : quietMs, m_timing.quietLimitMs);
    m_owedReplies = 0;
}

void CloneSession::cancel()
{
    if (!m_awaitingAnswer)
        return;
    m_awaitingAnswer = false;
    finish(Outcome::Cancelled, CloneFrames::AbortByte);
}

void CloneSession::abort()
{
    if (m_finished || m_abortRequested)
        return;
    m_awaitingAnswer = false;
    m_abortRequested = true;
    switch (m_link.state()) {
    case FrameExchange::State::Pausing:
    case FrameExchange::State::Awaiting:
    case FrameExchange::State::Quieting:
        // The reply under way, or the quiet line, comes first (abortIfRequested).
        return;
    case FrameExchange::State::Ending:
        // "DONE" is leaving the line; the transfer ends with it, unless a read-back follows.
        return;
    default:
        abortIfRequested();
        return;
    }
}

bool CloneSession::abortIfRequested()
{
    if (!m_abortRequested || m_finished)
        return false;
    m_abortedWhileVerifying = m_chain == Direction::Verify;
    finish(Outcome::Cancelled, CloneFrames::AbortByte);
    return true;
}

void CloneSession::finish(Outcome outcome, QByteArrayView lastFrame)
{
    m_finished = true;
    m_outcome = outcome;
    m_sendTimer.stop();
    // The last frame must leave the line before the front closes the port.
    m_link.end(lastFrame.toByteArray(), m_timing.closePauseMs);
}

void CloneSession::onEnded()
{
    if (m_outcome == Outcome::Completed) {
        switch (m_chain) {
        case Direction::Read:
            m_image = m_copy;
            break;
        case Direction::Write:
            if (m_request.verify && m_abortRequested) {
                // Stopped while "DONE" left the line: the write went through, its read-back is
                // not started.
                m_abortedWhileVerifying = true;
                m_outcome = Outcome::Cancelled;
                break;
            }
            if (m_request.verify) {
                m_readBack = QList<QByteArray>(m_stepTotal);
                emit verifyStarted();
                startChain(Direction::Verify, std::max(m_timing.startQuietMs, m_timing.verifyGapMs));
                return;
            }
            break;
        case Direction::Verify:
            m_difference = CloneFrames::compareReadBack(m_copy, m_readBack);
            if (m_difference.count > 0)
                m_outcome = Outcome::VerifyFailed;
            break;
        }
    }
    emit finished(m_outcome);
}

void CloneSession::setProgress(int value)
{
    m_progress = value;
    emit progressChanged(m_progress, m_stepTotal, percent());
}

} // namespace vx48
