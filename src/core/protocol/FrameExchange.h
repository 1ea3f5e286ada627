#pragma once

#include "core/protocol/LinkTiming.h"
#include "core/serial/LinkClock.h"
#include "core/serial/SerialLink.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

#include <functional>

class QIODevice;

namespace vx48 {

class SerialTrace;

// The frame exchange with the radio that the clone and the test-mode sessions drive: send a
// frame, pause, wait for the reply's bytes with a timeout, wait for the line to fall quiet, halt
// input, end a chain of exchanges. One exchange at a time; the session decides from the signals
// what goes next.
//
// The device comes from an opener at the start of a chain (begin) and goes back to it at the end
// (ended). A chain ends only when every byte written has left the line at the line's rate: the
// output is drained, and a last frame that got no reply is given its line time before the device
// is given back, since closing a port may restore other line settings at once and cut off the
// frame's tail.
class FrameExchange : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Closed, // no device: before the first chain and after each
        Ready, // device open, no frame outstanding
        Pausing, // a frame went out; the pause after it runs
        Awaiting, // waiting for the reply
        Quieting, // waiting for the line to fall quiet, discarding what comes
        Halted, // input halted: received bytes are ignored
        Ending, // the last bytes leave the line; then the device is given back
    };
    Q_ENUM(State)

    // Opens the device for a chain (null with the reason for the user in *reason), and takes it
    // back at the end of the chain.
    struct Opener
    {
        std::function<QIODevice *(QString *reason)> open;
        std::function<void(QIODevice &device)> close;
    };

    // How the reply to a frame is awaited.
    struct ReplyWait
    {
        enum class Timing {
            // The whole reply within timeoutMs after the pause. Exactly length bytes are taken from
            // the front of the input; bytes beyond them are reported and left in the input.
            Whole,
            // Its first byte within timeoutMs after the pause; then, after firstBytePauseMs, the
            // rest within the window replyWindowMs(). All bytes received are taken and the last
            // length of them kept.
            FromFirstByte,
        };
        int length = 0;
        Timing timing = Timing::Whole;
        int pauseMs = 0;
        int timeoutMs = 500;
        int firstBytePauseMs = 0;
    };

    FrameExchange(Opener opener, const ExchangeTiming &timing, QObject *parent = nullptr);
    ~FrameExchange() override;

    State state() const { return m_state; }
    const ExchangeTiming &timing() const { return m_timing; }
    // The line as the exchange times it.
    const LineTiming &line() const { return m_timing.line; }
    // The device of the chain; null while Closed.
    QIODevice *device() const { return m_device; }

    // Records every frame sent and every reply taken (and what happened to other bytes) in trace,
    // which must outlive the exchange or be unset first; null for none.
    void setTrace(SerialTrace *trace) { m_trace = trace; }
    SerialTrace *trace() const { return m_trace; }

    // The time after its first byte within which a FromFirstByte reply must be complete.
    int replyWindowMs(const ReplyWait &wait) const;

    // Opens the device and clears its input: Ready. False with the reason in *reason (Closed).
    bool begin(QString *reason = nullptr);

    // Bytes in the input while no reply is awaited: they answer no frame of this chain.
    qint64 unexpectedInput() const;

    // Clears the input, sends frame and awaits its reply: replied() or timedOut(), then Ready.
    void send(const QByteArray &frame, const ReplyWait &wait);
    // Discards input until the line has been quiet for quietMs, but not longer than limitMs
    // in all: quiet(), then Ready.
    void waitQuiet(int quietMs, int limitMs);
    // Discards input until count bytes have come and the line has then been quiet for quietMs,
    // but not longer than limitMs in all: quiet(), then Ready. For bytes that are still owed.
    void waitFor(qint64 count, int quietMs, int limitMs);
    // Halts input: no timer runs and received bytes are ignored until end().
    void halt();
    // Ends the chain: sends lastFrame (if any), drains the output, allows a last frame without a
    // reply its line time (and at least holdMs after it was sent), gives the device back to the
    // opener: ended(), Closed. Nothing but input halted before that.
    void end(const QByteArray &lastFrame = {}, int holdMs = 0);
    // Gives the device back at once, without draining; no signal.
    void abandon();

signals:
    // The awaited reply; extraBytes more had arrived beyond it.
    void replied(const QByteArray &reply, qint64 extraBytes);
    void timedOut();
    // The line has been quiet for the time asked (limitReached false) or the limit has passed.
    void quiet(qint64 discarded, bool limitReached);
    void ended();

private:
    enum class Phase { WholeReply, FirstByte, FirstBytePause, Rest };

    void setState(State state);
    void stopTimers();
    void onReadyRead();
    void onStepTimer();
    void onLimitTimer();
    void onQuietTimer();
    void checkReply();
    void takeReply();
    void discardInput();
    void clearInput();
    void pollDrain();
    void giveBack();
    // count bytes were written: the line carries them after what it carries already.
    void noteOnLine(qint64 count);
    void traceSent(const QByteArray &frame);
    void traceDiscarded(qint64 count);
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

    Opener m_opener;
    const ExchangeTiming m_timing;
    QIODevice *m_device = nullptr;
    QMetaObject::Connection m_readyRead;
    State m_state = State::Closed;
    SerialTrace *m_trace = nullptr;
    QByteArray m_lastFrame; // the frame whose reply is awaited, for the trace

    ReplyWait m_wait;
    Phase m_phase = Phase::WholeReply;
    qint64 m_discarded = 0;
    int m_quietMs = 0;
    qint64 m_quietAfterBytes = 0; // the quiet time counts once this many bytes were discarded

    // The last frame written: when, how long, and whether its reply came.
    qint64 m_lastSentNs = -1;
    qint64 m_lastFrameBytes = 0;
    bool m_lastFrameAnswered = true;
    qint64 m_holdUntilNs = 0;
    qint64 m_lineFreeNs = 0; // when the bytes written so far have crossed the line at its rate
    qint64 m_drainLimitNs = 0;

    LinkElapsed m_clock;
    LinkTimer m_stepTimer; // the pause after a frame, the pause after a first byte, drain polling
    LinkTimer m_limitTimer; // reply timeout, reply window, quiet limit
    LinkTimer m_quietTimer;
};

// A serial port opened anew at the start of each chain and closed at its end. The device path
// is asked for at every opening. It must outlive the exchanges that use its opener().
class SerialPortOpener
{
public:
    SerialPortOpener(std::function<QString()> devicePath, const SerialSettings &settings)
        : m_devicePath(std::move(devicePath))
        , m_settings(settings)
    {
    }

    FrameExchange::Opener opener();
    const SerialSettings &settings() const { return m_settings; }
    QSerialPort &port() { return m_port; }

private:
    std::function<QString()> m_devicePath;
    SerialSettings m_settings;
    QSerialPort m_port;
};

} // namespace vx48
