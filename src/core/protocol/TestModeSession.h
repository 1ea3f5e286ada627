#pragma once

#include "core/protocol/FrameExchange.h"
#include "core/protocol/TestModeFailure.h"
#include "core/protocol/TestModeFrames.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <optional>

namespace vx48 {

// The radio's test mode: reads one factory tuning value, sets values live so that their effect
// can be measured, stores a value or leaves without storing.
//
// Each chain of exchanges opens the port (through the opener) at its start and gives it back at
// its end:
//
//   run()      Entering (the identification, 18-byte reply), Reading (the value, 3-byte reply)
//   a change   Setting (the shown value live, 1-byte reply)
//   store()    Storing: "done", the store frame, "DONE"
//   leave()    Leaving: "done", "DONE"
//
// A finished Run or value change puts the session in Live; a finished store or leave, and any
// chain whose reply does not come within 500 ms of its frame (or not whole within the time the
// reply takes on the line after its first byte), in Idle. A port that cannot be opened is
// reported (portError) and leaves the session Idle.
//
// Replies carry nothing that tells which frame they answer, so a chain never pairs a stray byte
// with a frame. Each chain starts on a quiet line, throwing away what still arrives (a reply that
// came too late for an earlier chain or program); a Run waits longest, as it may follow a chain
// that gave up on a reply. A reply with more bytes than awaited, bytes that arrive between a
// reply and the next frame, a read reply that does not start with 06, or bytes right after the
// read reply (watched for a moment before the value is taken) end the chain as failed, as a
// missing reply does. So does any reply but the acknowledgement: an enter reply that is not the
// identification reply (06 first, band limits a radio can have), a set, "done" or store reply
// other than 06 alone (15 from a radio that refuses the frame, any other byte). failure() then
// tells which frame failed and what came instead: a chain that ends failed never counts as done.
//
// A read reply of FF FF means the radio never stored the value: the value is then not set
// (valueIsSet() false, value() 0) until one is chosen, and OK stores nothing but leaves test
// mode as Cancel does.
//
// The value is the one the window shows. A change while Live starts a set chain; a change
// during a chain only moves the value, and when that chain ends in Live with a value other than
// the one last sent, the shown value is sent.
//
// The item, test frequency and bandwidth can change only while Idle.
class TestModeSession : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle = 0, Live = 1, Entering = 2, Reading = 3, Setting = 4, Storing = 5, Leaving = 6 };
    Q_ENUM(State)
    using TestFrequency = TestModeFrames::TestFrequency;
    using Bandwidth = TestModeFrames::Bandwidth;
    using TuningPoint = TestModeFrames::TuningPoint;

    // opener opens the port at 2400,N,8,2 for each chain; ident switches the radio into test mode.
    // timing gives the line's pace, the pauses, timeouts and quiet limits.
    TestModeSession(
        FrameExchange::Opener opener, QByteArray ident, const TestModeTiming &timing = {}, QObject *parent = nullptr);
    ~TestModeSession() override;

    State state() const { return m_state; }
    // 0, 1 or 2 inside Storing and Leaving.
    int subStep() const { return m_subStep; }
    bool isLive() const { return m_state == State::Live; }

    const TuningPoint &point() const { return m_point; }
    int maximum() const { return m_point.maximum(); }
    // False (nothing changes) unless Idle; item 1..6.
    bool setItem(int item);
    bool setTestFrequency(TestFrequency frequency);
    bool setBandwidth(Bandwidth bandwidth);

    // The value shown; 0..maximum().
    int value() const { return m_value; }
    // Limited to 0..maximum(). While Live a change is sent to the radio at once.
    void setValue(int value);
    // The value last read from the radio (0 before the first read, and when it held none).
    int lastReadValue() const { return m_lastReadValue; }
    // Whether the last read found a stored value (FF FF: never stored).
    bool lastReadIsSet() const { return m_lastReadSet; }
    // Whether value() is a value: false after a read found none, until a value is chosen.
    bool valueIsSet() const { return m_valueSet; }
    // Why the last chain that failed did (its frame and what came instead of the reply).
    const TestModeFailure &failure() const { return m_failure; }

    // Idle: enters test mode and reads the value.
    void run();
    // Live (or while a value is being set): stores the shown value and leaves test mode; without
    // a value set, leaves test mode without storing.
    void store();
    // Any state but Idle, Storing and Leaving: leaves test mode without storing.
    void leave();

    // The first button: Run while Idle, OK while Live or a value is being set; nothing otherwise
    // (no value has been read yet, or test mode is being left).
    void pressRun();
    // The second button: Cancel (leave()) outside Idle; true when the window is to close (Idle).
    bool pressClose();

    const TestModeTiming &timing() const { return m_timing; }
    // The timing of the replies of this session's line.
    const FrameExchange &exchange() const { return m_link; }
    // Records the traffic in trace (null for none); it must outlive the session or be unset first.
    void setTrace(SerialTrace *trace) { m_link.setTrace(trace); }
    SerialTrace *trace() const { return m_link.trace(); }

signals:
    void stateChanged(vx48::TestModeSession::State state);
    void valueChanged(int value);
    void valueSetChanged(bool set);
    void maximumChanged(int maximum);
    // The port could not be opened: the system's description.
    void portError(const QString &reason);
    // A chain ended: the state it ran in, and whether every frame of it was answered.
    void chainEnded(vx48::TestModeSession::State chain, bool ok);
    // The radio acknowledged a live value.
    void valueSet(int value);

private:
    void setState(State state);
    void startChain(State state);
    void openChain();
    void sendFrame();
    void sendFrame(TestModeFailure::Step step, const QByteArray &frame, int replyLength);
    void onReplied(const QByteArray &reply, qint64 extraBytes);
    void onQuiet(qint64 discarded);
    // Whether reply is the one the frame last sent awaits: the enter reply, a read reply with a
    // value, the acknowledgement of any other frame.
    bool isAwaitedReply(const QByteArray &reply) const;
    void takeReadValue();
    void onTimedOut();
    void onEnded();
    void endChain(bool ok, QByteArrayView lastFrame = {});
    void failChain(TestModeFailure::Fault fault, const QByteArray &received = {});
    void changeValue(int value);
    void changeValueSet(bool set);
    // A value is chosen that the radio does not have live.
    bool owesValue() const { return m_valueSet && m_value != m_sentValue; }

    QByteArray m_ident;
    const TestModeTiming m_timing;
    FrameExchange m_link;
    LinkTimer m_sendTimer;

    State m_state = State::Idle;
    int m_subStep = 0;
    TuningPoint m_point;
    int m_value = 0;
    int m_lastReadValue = 0;
    bool m_lastReadSet = true;
    bool m_valueSet = true;
    int m_sentValue = 0; // the value the radio has live (read or set); NoValue when unknown
    static constexpr int NoValue = -1;
    TestModeFailure::Step m_step = TestModeFailure::Step::Enter; // of the frame last sent
    TestModeFailure m_failure;
    bool m_exchangeOk = false;
    // What the line watch running now is for.
    enum class Watch { ChainStart, ReadReply };
    Watch m_watch = Watch::ChainStart;
    QByteArray m_readReply; // the read reply while the line is watched after it
    // A chain that waits for the running one to leave the line.
    std::optional<State> m_nextChain;
};

} // namespace vx48
