/*
 * Writes one image to radio after radio through a chain of timer and signal callbacks.
 * waitForRadio() arms probe(), which sends the identification, and onProbeWindowEnd() then passes
 * the outcome to onAnswer() or onSilence(). An accepted answer leads through startWrite() to
 * onTransferFinished(), after which afterRadio() starts the next wait or calls finish(). The probe
 * line and the transfer's line come from the same opener, so the first is closed before the second
 * is opened. record() reads m_number, so it has to run before afterRadio() moves that on.
 */
#include "core/jobs/FleetWrite.h"

#include "core/protocol/CloneFrames.h"
#include "core/protocol/CloneTransfer.h"
#include "core/serial/SerialLink.h"

#include <QFileInfo>

#include <algorithm>

namespace vx48 {

FleetWrite::FleetWrite(const QString &devicePath, const MemoryImage &image, CloneSession::Request request, int count,
    qint64 waitLimitMs, const CloneTiming &timing, QObject *parent)
    : FleetWrite(serialLineOpener(devicePath, timing.exchange.line.settings), image, std::move(request), count,
        waitLimitMs, timing, parent)
{
    m_devicePath = devicePath;
}

// The timers take their clock from m_timing, so that member has to stay declared ahead of them.
FleetWrite::FleetWrite(LineOpener openLine, const MemoryImage &image, CloneSession::Request request, int count,
    qint64 waitLimitMs, const CloneTiming &timing, QObject *parent)
    : QObject(parent)
    , m_openLine(std::move(openLine))
    , m_image(image)
    , m_request(std::move(request))
    , m_count(count)
    , m_waitLimitMs(waitLimitMs)
    , m_timing(timing)
    , m_probeTimer(m_timing.exchange.clock, [this] { probe(); })
    , m_windowTimer(m_timing.exchange.clock, [this] { onProbeWindowEnd(); })
    , m_waited(m_timing.exchange.clock)
    , m_transferEnd(m_timing.exchange.clock,
          [this] {
              m_transfer.reset();
              afterRadio();
          })
    , m_writing(m_timing.exchange.clock)
{
}

FleetWrite::~FleetWrite() = default;

void FleetWrite::start()
{
    if (m_running)
        return;
    m_running = true;
    m_stopping = false;
    m_radios.clear();
    m_number = 1;
    m_needSilence = false;
    m_silentSinceMs = -1;
    waitForRadio();
}

void FleetWrite::stop()
{
    if (!m_running || m_stopping)
        return;
    // Set before abort(), because onTransferFinished() reads it to tell a stop from a failure, and
    // afterRadio() to end the run.
    m_stopping = true;
    if (m_transfer) {
        m_failure = QStringLiteral("stopped");
        m_failureCause = Cause::Cancelled;
        m_transfer->session().abort();
        return;
    }
    // The radio still waited for gets no record here; unwrittenRadios() lists it all the same.
    finish();
}

CloneSession *FleetWrite::session()
{
    return m_transfer ? &m_transfer->session() : nullptr;
}

// Joins the recorded radios that are not Written with the numbers that have no record yet. With a
// count of 5, radio 1 written, radio 2 failed and the run stopped there, the result is 2, 3, 4, 5.
QList<int> FleetWrite::unwrittenRadios() const
{
    QList<int> numbers;
    for (const Radio &radio : m_radios) {
        if (radio.result != Result::Written)
            numbers.append(radio.number);
    }
    for (int number = int(m_radios.size()) + 1; number <= m_count; ++number)
        numbers.append(number);
    return numbers;
}

bool FleetWrite::allWritten() const
{
    return unwrittenRadios().isEmpty();
}

QString FleetWrite::resultWord(Result result)
{
    switch (result) {
    case Result::Written:
        return QStringLiteral("written");
    case Result::Failed:
        return QStringLiteral("failed");
    case Result::VerifyFailed:
        return QStringLiteral("verify-failed");
    case Result::Cancelled:
        return QStringLiteral("cancelled");
    case Result::NoRadio:
        return QStringLiteral("no-radio");
    }
    return {};
}

void FleetWrite::waitForRadio()
{
    m_waited.restart();
    // Both marks are times on m_waited, so they mean nothing once that clock restarts.
    m_silentSinceMs = -1;
    m_answeringSinceMs = -1;
    m_toldStillThere = false;
    emit waitingForRadio(m_number);
    // A radio just written gets the time to leave clone mode before it is asked again.
    m_probeTimer.start(m_needSilence ? m_timing.radioProbeMs : 0);
}

// Sends the identification and listens for an answer until a reply could no longer come.
void FleetWrite::probe()
{
    // The limit is tested only when a probe is due, so a wait can overrun it by up to one probe
    // interval.
    if (m_waited.msecsElapsed() > m_waitLimitMs) {
        closeProbeLine();
        // onSilence() clears m_answeringSinceMs, so this holds only if the latest judged window
        // still brought an answer from the radio before.
        const bool stillThere = m_needSilence && m_answeringSinceMs >= 0;
        record(Result::NoRadio, stillThere ? Cause::PreviousStillThere : Cause::NoRadio,
            stillThere ? QStringLiteral("no other radio answered within %1 s: the radio before was never off the cable "
                                        "for %2 s")
                             .arg(m_waitLimitMs / 1000)
                             .arg(AdvisedAbsenceSeconds)
                       : QStringLiteral("no radio answered within %1 s").arg(m_waitLimitMs / 1000));
        finish();
        return;
    }
    if (probeDeviceGone()) {
        closeProbeLine();
        record(Result::Failed, Cause::PortLost, QStringLiteral("lost the serial port (%1 has gone)").arg(m_devicePath));
        finish();
        return;
    }
    QString why;
    if (!probeLineOpen() && !openProbeLine(&why)) {
        // Without the port no radio can follow.
        record(Result::Failed, Cause::PortNotOpened, QStringLiteral("lost the serial port: cannot open %1").arg(why));
        finish();
        return;
    }
    // Drops late bytes of an earlier reply, which would otherwise be taken for the answer to this
    // identification.
    m_probeLine->readAll();
    m_answer.clear();
    m_probeSentMs = m_waited.msecsElapsed();
    m_probeLine->write(m_request.ident);
    m_probeTimer.start(m_timing.radioProbeMs);
    const int lineMs = m_timing.exchange.line.lineTimeMs(m_request.ident.size() + CloneFrames::IdentReplyLength);
    // Capped one millisecond short of the probe interval, so that an answer is judged before the
    // next probe() clears it: with 500 ms between probes the window lasts at most 499 ms.
    m_windowTimer.start(std::min(m_timing.radioProbeMs - 1,
        m_timing.sendPauseMs + m_timing.replyTimeoutMs + lineMs + m_timing.exchange.replySlackMs));
}

bool FleetWrite::openProbeLine(QString *why)
{
    m_probeLine = m_openLine(why);
    if (!m_probeLine)
        return false;
    connect(m_probeLine.get(), &QIODevice::readyRead, this, [this] { m_answer += m_probeLine->readAll(); });
    // Only a real serial port reports errors this way; other lines are used without the
    // connection.
    if (auto *port = qobject_cast<QSerialPort *>(m_probeLine.get()))
        connect(port, &QSerialPort::errorOccurred, this, &FleetWrite::onProbePortError);
    return true;
}

// Closed, not destroyed: this may run while the line is emitting.
void FleetWrite::closeProbeLine()
{
    if (m_probeLine)
        m_probeLine->close();
}

// A device that has gone (an adapter unplugged) may leave the open port without an error.
bool FleetWrite::probeDeviceGone() const
{
    return probeLineOpen() && qobject_cast<const QSerialPort *>(m_probeLine.get()) && !QFileInfo::exists(m_devicePath);
}

void FleetWrite::onProbeWindowEnd()
{
    if (!probeLineOpen())
        return;
    m_answer += m_probeLine->readAll();
    // A reply that is too short or does not start with the acknowledge byte counts as silence, so
    // noise on the cable neither starts a write nor passes for the previous radio.
    const bool answered
        = m_answer.size() >= CloneFrames::IdentReplyLength && quint8(m_answer.front()) == CloneFrames::Acknowledge;
    if (answered)
        onAnswer();
    else
        onSilence();
}

void FleetWrite::onAnswer()
{
    if (m_needSilence) {
        // The radio done last, still on the cable (whatever replies it lost meanwhile).
        m_silentSinceMs = -1;
        if (m_answeringSinceMs < 0)
            m_answeringSinceMs = m_probeSentMs;
        // Told once per wait. m_number has already moved on to the radio waited for, hence the one
        // before it in the signal.
        if (!m_toldStillThere && m_waited.msecsElapsed() - m_answeringSinceMs >= m_timing.radioStillThereMs) {
            m_toldStillThere = true;
            emit previousRadioAnswers(m_number - 1);
        }
        return;
    }
    // Probing has to end and the port be released first, as the transfer opens a line of its own.
    m_probeTimer.stop();
    closeProbeLine();
    startWrite(m_answer.left(CloneFrames::IdentReplyLength));
}

void FleetWrite::onSilence()
{
    m_answeringSinceMs = -1;
    if (m_silentSinceMs < 0)
        m_silentSinceMs = m_probeSentMs;
    // Silence is counted from the sending of the first unanswered identification to the end of the
    // current window. Say the absence is 1500 ms, probes go out at 3000, 3500, 4000 and 4500, and
    // each window lasts 400 ms: the spans are 400, 900, 1400 and 1900, so the fourth clears the
    // flag and a later answer is accepted.
    if (m_waited.msecsElapsed() - m_silentSinceMs >= m_timing.radioAbsenceMs)
        m_needSilence = false;
}

// A port that fails while the run waits (its device gone with a pulled cable) ends the run at
// once: no radio can answer on it any more.
void FleetWrite::onProbePortError(QSerialPort::SerialPortError error)
{
    // Other port errors are left to the probe cycle, and a running transfer watches its own port.
    if (error != QSerialPort::ResourceError || !m_running || m_transfer)
        return;
    // Taken before the line is closed, while the text still belongs to this error.
    const QString why = m_probeLine->errorString();
    m_probeTimer.stop();
    m_windowTimer.stop();
    closeProbeLine();
    record(Result::Failed, Cause::PortLost, QStringLiteral("lost the serial port (%1)").arg(why));
    finish();
}

void FleetWrite::startWrite(const QByteArray &identReply)
{
    m_transfer = std::make_unique<CloneTransfer>(m_openLine, m_image, m_request, m_timing);
    m_failure.clear();
    m_failureCause = Cause::None;
    m_writing.restart();
    QString why;
    if (!m_transfer->open(&why)) {
        // Dropped before record(), which then reports no retries. The run goes on, and if the port
        // stays unavailable the next probe() ends it.
        m_transfer.reset();
        record(Result::Failed, Cause::PortNotOpened, why);
        afterRadio();
        return;
    }
    CloneSession &session = m_transfer->session();
    if (m_trace)
        m_transfer->setTrace(m_trace);
    // Nobody is asked: the radio is given up and the next one comes.
    connect(&session, &CloneSession::retryOrCancelRequested, this, [this] {
        const bool badReply = m_transfer->session().lastTrouble() == CloneSession::Trouble::BadReply;
        // A lost port is named ahead of the session's own trouble, which would only be its
        // consequence. The reason is stored before cancel(), since onTransferFinished() records
        // it.
        if (m_transfer->portLost()) {
            m_failure = QStringLiteral("lost the serial port (%1)").arg(m_transfer->portError());
            m_failureCause = Cause::PortLost;
        } else {
            m_failure = badReply ? QStringLiteral("the radio's replies could not be taken")
                                 : QStringLiteral("the radio stopped answering");
            m_failureCause = badReply ? Cause::BadReply : Cause::StoppedAnswering;
        }
        m_transfer->session().cancel();
    });
    connect(&session, &CloneSession::finished, this, &FleetWrite::onTransferFinished);
    // Emitted once the transfer exists and before it starts, so that a receiver can fetch
    // session() and connect to it in time.
    emit radioStarted(m_number);
    session.startAfterIdentification(identReply);
}

void FleetWrite::onTransferFinished(CloneSession::Outcome outcome)
{
    switch (outcome) {
    case CloneSession::Outcome::Completed:
        record(Result::Written, Cause::None, {});
        break;
    case CloneSession::Outcome::VerifyFailed: {
        const auto &difference = m_transfer->session().readBackDifference();
        m_differences = difference.count;
        record(Result::VerifyFailed, Cause::Differences,
            QStringLiteral("verify failed: %1 byte(s) differ, first at %2")
                .arg(difference.count)
                .arg(CloneTransfer::addressText(difference.firstAddress)));
        break;
    }
    case CloneSession::Outcome::Cancelled:
        // Tested before m_stopping, which is also set when stop() interrupts a verify: the radio
        // already holds the image and must count as written.
        if (m_transfer->session().abortedWhileVerifying())
            record(Result::Written, Cause::VerifyCancelled, QStringLiteral("verify cancelled"));
        else if (m_stopping)
            record(Result::Cancelled, Cause::Cancelled, m_failure);
        else
            record(Result::Failed, m_failureCause, m_failure);
        break;
    }
    // The session is still emitting: it goes on a zero timer, once it has returned.
    m_transferEnd.start(0);
}

// Has to run while m_transfer still exists, or the retry count would be lost as 0.
void FleetWrite::record(Result result, Cause cause, const QString &problem)
{
    Radio radio;
    radio.number = m_number;
    radio.result = result;
    radio.elapsedMs = result == Result::NoRadio ? 0 : m_writing.msecsElapsed();
    radio.retries = m_transfer ? m_transfer->session().retryCount() : 0;
    radio.verify = m_request.verify;
    radio.verifyCancelled = cause == Cause::VerifyCancelled;
    radio.finishedAt = QDateTime::currentDateTime();
    radio.problem = problem;
    radio.cause = cause;
    // m_differences keeps the count of an earlier failed verify, so it is copied only for this
    // cause.
    radio.differences = cause == Cause::Differences ? m_differences : 0;
    radio.waitSeconds = int(m_waitLimitMs / 1000);
    m_radios.append(radio);
    emit radioFinished(radio);
}

void FleetWrite::afterRadio()
{
    if (m_stopping || m_number >= m_count) {
        finish();
        return;
    }
    ++m_number;
    // Set whatever the result was, because a radio that failed may still be on the cable and
    // answer.
    m_needSilence = true;
    waitForRadio();
}

void FleetWrite::finish()
{
    m_probeTimer.stop();
    m_windowTimer.stop();
    closeProbeLine();
    // Cleared before the signal, so that a receiver may call start() again from its handler.
    m_running = false;
    emit finished();
}

} // namespace vx48
