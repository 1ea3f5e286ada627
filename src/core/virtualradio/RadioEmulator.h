#pragma once

#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"
#include "core/serial/PseudoTerminal.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vx48 {

class RadioResponder;
class SerialTrace;

// A virtual radio: the radio's side of the serial protocols on a pseudo-terminal, so that the
// program (and its tests) talk to it through a real serial port.
//
// It holds the radio's 64 KiB address space, erased (0xFF) at first; the clone area maps onto a
// memory image (radio 0xA000..0xAEFF = image 0x000..0xEFF, radio 0xB210..0xB26F = image
// 0xF00..0xF5F). The stored tuning values (radio 0xAEE2..0xAEF5) lie in the first part, so they
// come and go with the image although no clone transfer touches them.
//
// A clone session starts with the identification (cloneIdent), which may come again at any time;
// then read requests, write frames, and "DONE" or the abort byte "E", which end the session.
// Test mode starts with testModeIdent; then value reads, live sets, "done", stores of a value and
// "DONE", which ends it. Either identification switches to its protocol at any time. A byte that
// starts no frame the radio expects is dropped; a frame that has begun waits for its remaining
// bytes. The bytes of an identification are always taken as that identification.
//
// Paced replies leave byte by byte at the line rate (times the pace), as from a UART: each byte one byte time
// (10 bit times, 11 with two stop bits) after the one before, starting when the frame would
// have crossed a real line, and one reply after the other. Unpaced replies go out at once, in
// the same order.
class RadioEmulator : public QObject
{
    Q_OBJECT

public:
    static constexpr BandLimits DefaultBands = BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4800);

    struct Options
    {
        QByteArray cloneIdent = "PROG48";
        QByteArray testModeIdent = "TEST48";
        // The band limits it reports when it identifies itself (0.1 MHz).
        BandLimits bands = DefaultBands;
        bool paced = true;
        int baudRate = 2400;
        // Multiplies every byte time of a paced radio: 1 for the line's real rate; below 1 for a
        // program that times the line with the same pace (LinkTiming::scaled).
        double pace = 1.0;
    };

    explicit RadioEmulator(const Options &options, QObject *parent = nullptr);
    ~RadioEmulator() override;

    // Creates the pseudo-terminal. False with the system's reason in *error.
    bool start(QString *error = nullptr);
    // The device a serial port opens to reach this radio (valid after start()).
    QString devicePath() const;

    // The clone area as a memory image, and loading an image into it.
    MemoryImage image() const;
    void loadImage(const MemoryImage &image);
    quint8 radioByte(quint16 address) const { return quint8(m_memory[address]); }
    // The whole address space.
    const QByteArray &memory() const { return m_memory; }

    // Whether a radio is on the cable: while none is, every byte that arrives is thrown away
    // unanswered and unrecorded. A radio is present from the start.
    void setPresent(bool present);
    bool isPresent() const { return m_present; }
    // Another radio takes this one's place: it holds memory (the whole address space), has no
    // session open, and nothing received or still to be sent carries over.
    void replaceRadio(const QByteArray &memory);

    // Every complete frame received, in order (identifications, requests, "DONE", "E").
    const QList<QByteArray> &receivedFrames() const { return m_frames; }
    void clearReceivedFrames();
    // The settings of the program's end of the line at the moment the last byte of frame index
    // (as in receivedFrames()) reached the radio at the radio's rate; nullopt until then.
    std::optional<LineSettings> frameLine(qsizetype index) const;

    // Whether frame index (as in receivedFrames()) began to arrive while a reply of the radio was
    // still leaving on the line: the program did not wait for that reply before sending it.
    bool cameWhileReplying(qsizetype index) const { return m_cameWhileReplying.value(index, false); }

    // Whether test mode has been entered and not ended.
    bool inTestMode() const;
    // The value set live for a tuning code since test mode was entered; nullopt when none was.
    std::optional<int> liveTuningValue(int code) const;
    // The value stored in the radio's memory for a tuning code (0..14).
    int storedTuningValue(int code) const;

    // Lets a test change or drop a reply: it gets the frame and the normal reply and returns the
    // bytes to send (empty: no reply). Pass an empty function to restore normal replies.
    using ReplyFilter = std::function<QByteArray(const QByteArray &frame, const QByteArray &reply)>;
    void setReplyFilter(ReplyFilter filter) { m_replyFilter = std::move(filter); }
    // Lets a test hold back a reply: the milliseconds it starts later than it would (the replies
    // after it wait behind it). Pass an empty function to restore normal timing.
    using ReplyDelay = std::function<int(const QByteArray &frame)>;
    void setReplyDelay(ReplyDelay delay) { m_replyDelay = std::move(delay); }

    // Lets a test change what a frame that stores bytes (a clone write frame, a test-mode store)
    // puts into memory: it gets the frame as received and returns the frame the radio acts on,
    // which must have the same length (a frame of another length stores nothing and gets no
    // reply). receivedFrames() keeps the frame as received. Pass an empty function to restore.
    using WriteFilter = std::function<QByteArray(const QByteArray &frame)>;
    void setWriteFilter(WriteFilter filter) { m_writeFilter = std::move(filter); }

    // Records every frame received ("<") and every reply (">", when it is decided) in trace,
    // which must outlive the radio or be unset first; null for none.
    // The trace never shows the power-on password (CloneFrames::secretBytes).
    void setTrace(SerialTrace *trace);

signals:
    void frameReceived(const QByteArray &frame);
    // The program ended a clone session: with "DONE" (aborted false) or the abort byte "E".
    void sessionEnded(bool aborted);

private:
    // A reply byte waiting for the moment it would leave a real line.
    struct PendingByte
    {
        qint64 dueNs;
        char byte;
    };
    // A look at the line settings when a frame's last byte arrives.
    struct LineCheck
    {
        qint64 dueNs;
        qsizetype frame;
    };

    void takeInput();
    void handleFrame(const QByteArray &frame, qint64 arrivalNs);
    void sendReply(const QByteArray &reply, qint64 startNs);
    void sendDueBytes();
    void checkDueLines();
    void armTimer(QTimer &timer, qint64 dueNs);
    qint64 byteTimeNs() const;

    Options m_options;
    QByteArray m_memory; // the radio's address space
    std::unique_ptr<PseudoTerminal> m_terminal;
    std::unique_ptr<RadioResponder> m_responder; // works on m_memory
    QByteArray m_input;
    QList<QByteArray> m_frames;
    QList<std::optional<LineSettings>> m_frameLines;
    QList<bool> m_cameWhileReplying;
    ReplyFilter m_replyFilter;
    ReplyDelay m_replyDelay;
    WriteFilter m_writeFilter;
    SerialTrace *m_trace = nullptr;
    bool m_present = true;

    QElapsedTimer m_clock;
    // Incoming: when the last frame received would have arrived whole.
    qint64 m_inputLineFreeAtNs = 0;
    std::deque<LineCheck> m_lineChecks;
    QTimer m_lineTimer;
    // Outgoing: reply bytes in order, each sent when it is due.
    std::deque<PendingByte> m_pendingBytes;
    QTimer m_replyTimer;
    qint64 m_lineFreeAtNs = 0; // when the last reply byte scheduled has left the line
};

} // namespace vx48
