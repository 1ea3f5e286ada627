/*
 * Runs one clone transfer as a chain of timer and device events: scheduleSend() leads to
 * sendFrame(), a pause follows, then takeReply() checks the answer and handleReply() moves to the
 * next step. Step 0 identifies the radio, the steps after it carry data, and the step equal to
 * m_stepTotal sends the end frame. All data work happens on m_copy, so the caller's image changes
 * only when a read completes. Failures meet in onTimeout(), which resends the step or, once the
 * retries are used up, waits for retry() or cancel().
 */
#include "link/CloneSession.h"

#include "channels/ChannelTable.h"

#include <QIODevice>
#include <QSerialPort>

#include <algorithm>

namespace vx48 {

namespace {

constexpr int FlushTimeoutMs = 1000;

} // namespace

CloneSession::CloneSession(QIODevice &device, MemoryImage &image, Request request, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_image(image)
    , m_request(std::move(request))
    , m_copy(image)
    , m_stepTotal(CloneFrames::stepTotal(m_request.direction))
{
    for (QTimer *timer : {&m_sendTimer, &m_pauseTimer, &m_replyTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_sendTimer.setInterval(0);
    m_pauseTimer.setInterval(SendPauseMs);
    connect(&m_sendTimer, &QTimer::timeout, this, &CloneSession::sendFrame);
    connect(&m_pauseTimer, &QTimer::timeout, this, &CloneSession::onPauseOver);
    connect(&m_replyTimer, &QTimer::timeout, this, &CloneSession::onTimeout);
    connect(&m_device, &QIODevice::readyRead, this, &CloneSession::onReadyRead);
}

CloneSession::Request CloneSession::writeRequest(const QByteArray &ident, const ChannelTable &table)
{
    Request request{Direction::Write, ident, {}, {}};
    // Rows count from 1 but the lists from 0, so row 1 ends up at index 0 of both lists.
    for (int row = 1; row <= table.channelCount(); ++row) {
        request.receiveTexts.append(table.cell(row, ChannelTable::RxFreqColumn));
        request.transmitTexts.append(table.cell(row, ChannelTable::TxFreqColumn));
    }
    return request;
}

void CloneSession::start()
{
    // This preparation needs only the channel texts. The band filter has to wait for
    // handleIdentReply(), because the limits arrive with the identification reply.
    if (m_request.direction == Direction::Write)
        PrepareWriteCopy(m_copy, m_request.receiveTexts);
    m_stepIndex = 0;
    m_sentStep = NoFrameOutstanding;
    m_retryCount = 0;
    m_inputHalted = false;
    setProgress(0);
    scheduleSend();
}

int CloneSession::percent() const
{
    return percentOf(m_progress);
}

// Follows the step itself, while percent() follows m_progress, which a resend sets back to 0.
// After a resend at step 5, percent() starts from 0 again but this still counts four finished
// steps.
int CloneSession::stepPercent() const
{
    // Step 0 (the identification) is not counted, as in the progress value.
    return percentOf(std::max(0, m_stepIndex - 1));
}

int CloneSession::percentOf(int value) const
{
    // Integer rounding to the nearest percent: with a total of 3, value 1 gives 203 / 6 = 33 and
    // value 2 gives 403 / 6 = 67.
    return (200 * value + m_stepTotal) / (2 * m_stepTotal);
}

void CloneSession::scheduleSend()
{
    // The zero interval sends from the event loop, after the reply handler has returned. Calling
    // this twice before the timer fires still sends one frame.
    if (!m_finished)
        m_sendTimer.start();
}

void CloneSession::clearInput()
{
    // A device that was lost (and could not be reopened) is closed: nothing to clear.
    if (!m_device.isOpen())
        return;
    if (auto *port = qobject_cast<QSerialPort *>(&m_device))
        port->clear(QSerialPort::Input);
    m_device.readAll();
}

void CloneSession::sendFrame()
{
    // An equal m_sentStep means this step's frame is already out; a resend must first set it to
    // NoFrameOutstanding.
    if (m_sentStep == m_stepIndex || m_finished)
        return;
    const QByteArray frame = CloneFrames::frame(m_request.direction, m_stepIndex, m_request.ident, m_copy);
    // Whatever is still buffered cannot answer this frame; clearing before sending keeps a
    // quick reply.
    clearInput();
    // Into a lost device nothing goes: the missing reply leads to a retry as for a silent radio.
    if (m_device.isOpen())
        m_device.write(frame);
    m_expected = CloneFrames::replyLength(m_request.direction, m_stepIndex);
    m_sentStep = m_stepIndex;
    // The end frame is the last one, and the session finishes without waiting for an answer to it.
    if (m_stepIndex == m_stepTotal) {
        finishAfterWrites(Outcome::Completed);
        return;
    }
    // While this is set, onReadyRead() leaves arriving bytes in the device buffer, and
    // onPauseOver() picks them up.
    m_pausing = true;
    m_pauseTimer.start();
}

void CloneSession::onPauseOver()
{
    m_pausing = false;
    // The timer must start before takeReply(), which stops it when the reply is already there. In
    // the other order it would keep running for an answered step.
    m_replyTimer.start(ReplyTimeoutMs);
    takeReply();
}

void CloneSession::onReadyRead()
{
    if (!m_pausing)
        takeReply();
}

void CloneSession::takeReply()
{
    // A partial reply stays buffered until the rest arrives. The reply timer is not restarted for
    // it, so the whole reply has to fit into one timeout.
    if (m_inputHalted || m_finished || m_awaitingAnswer || m_expected == 0 || m_sentStep != m_stepIndex
        || m_device.bytesAvailable() < m_expected) {
        return;
    }
    m_replyTimer.stop();
    const QByteArray reply = m_device.read(m_expected);
    // Zero marks the reply as taken, so surplus bytes are not read as another one; clearInput()
    // drops them before the next frame.
    m_expected = 0;
    handleReply(reply);
}

void CloneSession::handleReply(const QByteArray &reply)
{
    const bool good = m_stepIndex == 0 ? handleIdentReply(reply) : handleDataReply(reply);
    if (!good) {
        badReply();
        return;
    }
    // The next frame, or the end frame after the last step.
    m_sentStep = NoFrameOutstanding;
    scheduleSend();
}

bool CloneSession::handleIdentReply(const QByteArray &reply)
{
    if (quint8(reply.at(0)) != CloneFrames::Acknowledge)
        return false;
    m_bands = BandLimits::fromIdentReply(reply);
    m_stepIndex = 1;
    if (m_request.direction == Direction::Write)
        applyBandFilter(m_copy, m_request.receiveTexts, m_request.transmitTexts, m_bands);
    return true;
}

bool CloneSession::handleDataReply(const QByteArray &reply)
{
    if (m_stepIndex >= m_stepTotal || quint8(reply.at(0)) != CloneFrames::Acknowledge)
        return false;
    if (m_request.direction == Direction::Write) {
        if (reply.size() != 1)
            return false;
    } else {
        const int target = CloneFrames::readTarget(m_stepIndex);
        // Byte 0 is the acknowledgement, so reply[1] goes to target, reply[2] to target + 1, and
        // so on.
        for (qsizetype i = 1; i < reply.size(); ++i)
            m_copy.setByte(target + int(i) - 1, quint8(reply[i]));
    }
    ++m_stepIndex;
    setProgress(m_progress + 1);
    return true;
}

// Sends a wrong reply down the same path as a missing one: input is ignored and onTimeout() runs
// about 1 ms later, so both kinds of failure share one retry count.
void CloneSession::badReply()
{
    m_inputHalted = true;
    m_sendTimer.stop();
    m_replyTimer.start(1);
}

void CloneSession::onTimeout()
{
    if (m_finished)
        return;
    if (m_retryCount < MaxRetries) {
        ++m_retryCount;
        emit retrying(m_retryCount);
        resendCurrentStep();
        return;
    }
    if (m_reopen)
        m_reopen();
    m_inputHalted = false;
    // Set before the signal, because retry() and cancel() do nothing without it and a directly
    // connected slot may call either at once.
    m_awaitingAnswer = true;
    emit retryOrCancelRequested();
}

// Repeats the frame of m_stepIndex, which the automatic retries leave unchanged; retry() sets it
// to 0 first and so identifies the radio again.
void CloneSession::resendCurrentStep()
{
    m_inputHalted = false;
    m_pausing = false;
    m_pauseTimer.stop();
    setProgress(0);
    clearInput();
    m_sentStep = NoFrameOutstanding;
    scheduleSend();
}

void CloneSession::retry()
{
    if (!m_awaitingAnswer)
        return;
    m_awaitingAnswer = false;
    m_retryCount = 0;
    m_stepIndex = 0;
    resendCurrentStep();
}

void CloneSession::cancel()
{
    if (!m_awaitingAnswer)
        return;
    m_awaitingAnswer = false;
    m_inputHalted = true;
    if (m_device.isOpen())
        m_device.write(CloneFrames::AbortByte.data(), CloneFrames::AbortByte.size());
    finishAfterWrites(Outcome::Cancelled);
}

void CloneSession::finishAfterWrites(Outcome outcome)
{
    // Set first, so that signals arriving during the blocking waits below can neither send a frame
    // nor take a reply.
    m_finished = true;
    m_sendTimer.stop();
    m_pauseTimer.stop();
    m_replyTimer.stop();
    // The last bytes must be on the line before the front closes the port.
    while (m_device.isOpen() && m_device.bytesToWrite() > 0 && m_device.waitForBytesWritten(FlushTimeoutMs)) {
    }
    // With this as the context, the call is dropped if the session is destroyed during the pause;
    // the image then stays as it was and finished() is not emitted.
    QTimer::singleShot(ClosePauseMs, Qt::PreciseTimer, this, [this, outcome] {
        if (outcome == Outcome::Completed && m_request.direction == Direction::Read)
            m_image = m_copy;
        emit finished(outcome);
    });
}

void CloneSession::setProgress(int value)
{
    m_progress = value;
    emit progressChanged(m_progress, m_stepTotal, percent());
}

} // namespace vx48
