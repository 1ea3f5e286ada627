/*
 * Runs the test mode as chains of frames over one FrameExchange. A chain opens the link, waits for
 * a quiet line, sends one frame per accepted reply and closes the link through endChain. m_state
 * tells which chain runs and picks the next frame, m_subStep tells how far Storing or Leaving has
 * come, and m_step names the frame that a failure is blamed on. Frames are sent from m_sendTimer,
 * and the link answers by signals. onEnded settles the final state and starts whatever chain is
 * due next.
 */
#include "core/protocol/TestModeSession.h"

#include <algorithm>

namespace vx48 {

namespace {

using namespace TestModeFrames;
using Step = TestModeFailure::Step;
using Fault = TestModeFailure::Fault;

// The sub-steps of Storing and Leaving.
constexpr int LeaveLiveStep = 0;
// Storing goes through 0, 1 and 2; Leaving goes from 0 straight to 2, so it stores nothing.
constexpr int StoreStep = 1;
constexpr int EndStep = 2;

// The default serves Storing and Leaving, which both begin with the leave live frame.
Step firstStepOf(TestModeSession::State chain)
{
    switch (chain) {
    case TestModeSession::State::Entering:
        return Step::Enter;
    case TestModeSession::State::Setting:
        return Step::Set;
    default:
        return Step::LeaveLive;
    }
}

} // namespace

// m_link and m_sendTimer are built from m_timing, not from the parameter, so m_timing must be
// declared before them in the class.
TestModeSession::TestModeSession(
    FrameExchange::Opener opener, QByteArray ident, const TestModeTiming &timing, QObject *parent)
    : QObject(parent)
    , m_ident(std::move(ident))
    , m_timing(timing)
    , m_link(std::move(opener), m_timing.exchange)
    , m_sendTimer(m_timing.exchange.clock, [this] { sendFrame(); })
{
    connect(&m_link, &FrameExchange::replied, this, &TestModeSession::onReplied);
    connect(&m_link, &FrameExchange::quiet, this, [this](qint64 discarded) { onQuiet(discarded); });
    connect(&m_link, &FrameExchange::timedOut, this, &TestModeSession::onTimedOut);
    connect(&m_link, &FrameExchange::ended, this, &TestModeSession::onEnded);
}

TestModeSession::~TestModeSession() = default;

void TestModeSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool TestModeSession::setItem(int item)
{
    // The point may change only in Idle, because the frames of a running chain are built from it.
    if (m_state != State::Idle || item < FirstItem || item > LastItem)
        return false;
    const int oldMaximum = maximum();
    m_point.item = item;
    // The new maximum is announced before the value is cut to it: going from A4 at 400 to A5 emits
    // 255 as the maximum, then 255 as the value.
    if (maximum() != oldMaximum)
        emit maximumChanged(maximum());
    if (m_value > maximum())
        changeValue(maximum());
    return true;
}

bool TestModeSession::setTestFrequency(TestFrequency frequency)
{
    if (m_state != State::Idle)
        return false;
    m_point.frequency = frequency;
    return true;
}

bool TestModeSession::setBandwidth(Bandwidth bandwidth)
{
    if (m_state != State::Idle)
        return false;
    m_point.bandwidth = bandwidth;
    return true;
}

void TestModeSession::changeValue(int value)
{
    value = std::clamp(value, 0, maximum());
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void TestModeSession::changeValueSet(bool set)
{
    if (set == m_valueSet)
        return;
    m_valueSet = set;
    emit valueSetChanged(set);
}

// Accepted in every state, but only Live starts a chain at once. While a chain runs the value is
// just kept, and onEnded checks whether it is still owed.
void TestModeSession::setValue(int value)
{
    changeValue(value);
    changeValueSet(true);
    if (m_state == State::Live && owesValue())
        startChain(State::Setting);
}

void TestModeSession::run()
{
    if (m_state == State::Idle)
        startChain(State::Entering);
}

void TestModeSession::store()
{
    // With no value set there is nothing to store, so the radio is only taken out of the test
    // mode.
    if (m_state == State::Live || m_state == State::Setting)
        startChain(m_valueSet ? State::Storing : State::Leaving);
}

void TestModeSession::leave()
{
    // A chain that is already on its way out is not started again.
    if (m_state != State::Idle && m_state != State::Storing && m_state != State::Leaving)
        startChain(State::Leaving);
}

void TestModeSession::pressRun()
{
    if (m_state == State::Idle)
        run();
    else
        store();
}

bool TestModeSession::pressClose()
{
    // False tells the caller to hold the close until the state is back at Idle.
    if (m_state == State::Idle)
        return true;
    leave();
    return false;
}

// A chain that starts while another runs waits until the other's last frame has left the line.
void TestModeSession::startChain(State state)
{
    // An earlier Storing or Leaving chain may have left this at EndStep.
    m_subStep = 0;
    setState(state);
    if (m_link.state() != FrameExchange::State::Closed) {
        m_nextChain = state;
        // The state is already the new chain's, so a pending send would put its frame into the old
        // exchange. onEnded opens the new chain once the link has closed.
        m_sendTimer.stop();
        m_link.end();
        return;
    }
    openChain();
}

void TestModeSession::openChain()
{
    m_exchangeOk = false;
    QString reason;
    // A port that does not open ends the chain here with portError; chainEnded is not emitted.
    if (!m_link.begin(&reason)) {
        setState(State::Idle);
        emit portError(reason);
        return;
    }
    // Bytes that come before the first frame are told as the first frame's.
    m_step = firstStepOf(m_state);
    // Tells onQuiet which of the two waits has finished.
    m_watch = Watch::ChainStart;
    m_link.waitQuiet(m_state == State::Entering ? m_timing.runQuietMs : m_timing.chainQuietMs, m_timing.quietLimitMs);
}

void TestModeSession::onQuiet(qint64 discarded)
{
    switch (m_watch) {
    case Watch::ChainStart:
        // What came meanwhile answered no frame of this chain.
        m_sendTimer.start(0);
        return;
    case Watch::ReadReply:
        // Bytes after the read reply: it may have been a stray byte and the first bytes of the
        // real one.
        if (discarded > 0)
            failChain(Fault::StrayBytes);
        else
            takeReadValue();
        return;
    }
}

void TestModeSession::sendFrame(TestModeFailure::Step step, const QByteArray &frame, int replyLength)
{
    m_step = step;
    FrameExchange::ReplyWait wait;
    wait.length = replyLength;
    wait.timing = FrameExchange::ReplyWait::Timing::FromFirstByte;
    wait.timeoutMs = m_timing.replyTimeoutMs;
    wait.firstBytePauseMs = m_timing.firstBytePauseMs;
    m_link.send(frame, wait);
}

void TestModeSession::sendFrame()
{
    // The link may have left Ready between the timer's start and its firing; nothing is sent then.
    if (m_link.state() != FrameExchange::State::Ready)
        return;
    // Bytes that came since the line was found quiet or the last reply was taken answer no frame:
    // that reply may have been a stray one, and the real one is still arriving.
    if (m_link.unexpectedInput() > 0) {
        // m_step still names the previous frame, whose reply is now in doubt.
        failChain(Fault::StrayBytes);
        return;
    }
    switch (m_state) {
    case State::Entering:
        sendFrame(Step::Enter, m_ident, EnterReplyLength);
        return;
    case State::Reading:
        sendFrame(Step::Read, readFrame(m_point), ReadReplyLength);
        return;
    case State::Setting:
        // m_value may change before the acknowledgement arrives, so the value sent is kept for
        // valueSet and for a failure.
        m_sentValue = m_value;
        sendFrame(Step::Set, setFrame(m_point, m_value), AckReplyLength);
        return;
    case State::Storing:
    case State::Leaving:
        if (m_subStep == LeaveLiveStep)
            sendFrame(Step::LeaveLive, LeaveFrame.toByteArray(), AckReplyLength);
        else if (m_subStep == StoreStep)
            sendFrame(Step::Store, storeFrame(m_point, m_value), AckReplyLength);
        else
            endChain(true, EndFrame);
        return;
    default:
        return;
    }
}

// Every reply comes whole and alone and is the one its frame awaits: the read reply with the
// value, the acknowledgement of any other frame.
void TestModeSession::onReplied(const QByteArray &reply, qint64 extraBytes)
{
    if (extraBytes > 0) {
        failChain(Fault::StrayBytes, reply);
        return;
    }
    if (!isAwaitedReply(reply)) {
        failChain(TestModeFailure::faultOf(reply), reply);
        return;
    }
    switch (m_state) {
    case State::Entering:
        // The state moves on before the timer starts, because sendFrame picks the frame by it.
        setState(State::Reading);
        m_sendTimer.start(0);
        return;
    case State::Reading:
        m_readReply = reply;
        m_watch = Watch::ReadReply;
        // Quiet time and limit are equal, so bytes that keep coming do not prolong the watch.
        m_link.waitQuiet(m_timing.readSettleMs, m_timing.readSettleMs);
        return;
    case State::Setting:
        emit valueSet(m_sentValue);
        endChain(true);
        return;
    case State::Storing:
        // Each acknowledgement moves one step on; the end frame gets no reply, so EndStep never
        // returns here.
        m_subStep = m_subStep == LeaveLiveStep ? StoreStep : EndStep;
        m_sendTimer.start(0);
        return;
    case State::Leaving:
        m_subStep = EndStep;
        m_sendTimer.start(0);
        return;
    default:
        failChain(Fault::StrayBytes, reply);
        return;
    }
}

bool TestModeSession::isAwaitedReply(const QByteArray &reply) const
{
    switch (m_step) {
    case Step::Enter:
        return isEnterReply(reply);
    case Step::Read:
        return valueOfReadReply(m_point.item, reply).has_value();
    default:
        return isAcknowledgement(reply);
    }
}

void TestModeSession::takeReadValue()
{
    // The reply was already accepted by isAwaitedReply, so the optional holds a value. An unset
    // item shows 0 but is recorded as NoValue, since 0 is also a value a radio can hold.
    const bool set = !isUnsetReadReply(m_readReply);
    changeValue(set ? *valueOfReadReply(m_point.item, m_readReply) : 0);
    changeValueSet(set);
    m_lastReadSet = set;
    m_lastReadValue = m_value;
    m_sentValue = set ? m_value : NoValue;
    endChain(true);
}

// What did come of the reply tells a refusal from silence.
void TestModeSession::onTimedOut()
{
    // peek leaves the bytes in the device. A missing or closed device counts as silence.
    QIODevice *device = m_link.device();
    const QByteArray received = device && device->isOpen() ? device->peek(device->bytesAvailable()) : QByteArray();
    failChain(TestModeFailure::faultOf(received), received);
}

void TestModeSession::failChain(TestModeFailure::Fault fault, const QByteArray &received)
{
    m_failure = {m_step, fault, received, m_step == Step::Set ? m_sentValue : m_value};
    endChain(false);
}

void TestModeSession::endChain(bool ok, QByteArrayView lastFrame)
{
    // Kept for onEnded, which reports the outcome only once the link has ended. The hold applies
    // only when a last frame is sent.
    m_exchangeOk = ok;
    m_link.end(lastFrame.toByteArray(), lastFrame.isEmpty() ? 0 : m_timing.endHoldMs);
}

void TestModeSession::onEnded()
{
    // A chain that was replaced gets no chainEnded, and the state already belongs to its
    // successor.
    if (m_nextChain) {
        m_nextChain.reset();
        openChain();
        return;
    }
    const State chain = m_state;
    // Storing and Leaving end in Idle even on success. Entering does not succeed under its own
    // name, as it turns into Reading.
    const bool live = m_exchangeOk && (chain == State::Reading || chain == State::Setting);
    setState(live ? State::Live : State::Idle);
    // The state is read again after this signal, because a slot may have started another chain.
    emit chainEnded(chain, m_exchangeOk);
    // A change that came while the chain ran has not reached the radio yet.
    if (m_state == State::Live && owesValue())
        startChain(State::Setting);
}

} // namespace vx48
