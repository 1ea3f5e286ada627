#pragma once

#include "image/MemoryImage.h"
#include "link/CloneFrames.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace vx48 {

class PseudoTerminal;
class RadioResponder;

// A virtual radio: the radio's side of the serial protocols on a pseudo-terminal, so that the
// program (and its tests) talk to it through a real serial port.
//
// It holds the radio's 64 KiB address space, erased (0xFF) at first; the clone area maps onto a
// memory image (radio 0xA000..0xAEFF = image 0x000..0xEFF, radio 0xB210..0xB26F = image
// 0xF00..0xF5F).
//
// A clone session starts with the identification (cloneIdent), which may come again at any time;
// then read requests, write frames, and "DONE" or the abort byte "E", which end the session. A
// byte that starts no frame the radio expects is dropped; a frame that has begun waits for its
// remaining bytes. The bytes of the identification are always taken as the identification.
//
// Paced replies are complete when the frame and its reply would have crossed a real line (10 bits
// a byte at baudRate), one reply after the other; unpaced replies go out at once.
class RadioEmulator : public QObject
{
    Q_OBJECT

public:
    static constexpr BandLimits DefaultBands{1360, 1740, 4000, 4800};

    struct Options
    {
        QByteArray cloneIdent = "PROG48";
        // The band limits it reports when it identifies itself (0.1 MHz).
        BandLimits bands = DefaultBands;
        bool paced = true;
        int baudRate = 2400;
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

    // Every complete frame received, in order (identifications, requests, "DONE", "E").
    const QList<QByteArray> &receivedFrames() const { return m_frames; }
    void clearReceivedFrames() { m_frames.clear(); }

    // Lets a test change or drop a reply: it gets the frame and the normal reply and returns the
    // bytes to send (empty: no reply). Pass an empty function to restore normal replies.
    using ReplyFilter = std::function<QByteArray(const QByteArray &frame, const QByteArray &reply)>;
    void setReplyFilter(ReplyFilter filter) { m_replyFilter = std::move(filter); }

signals:
    void frameReceived(const QByteArray &frame);
    // The program ended a clone session: with "DONE" (aborted false) or the abort byte "E".
    void sessionEnded(bool aborted);

private:
    // A reply waiting for the moment its last byte would leave a real line.
    struct PendingReply
    {
        qint64 dueNs;
        QByteArray bytes;
    };

    void takeInput();
    void handleFrame(const QByteArray &frame, qint64 arrivalNs);
    void sendReply(qsizetype frameLength, const QByteArray &reply, qint64 arrivalNs);
    void sendDueReplies();
    void armReplyTimer();
    qint64 lineTimeNs(qsizetype bytes) const;

    Options m_options;
    QByteArray m_memory; // the radio's address space
    std::unique_ptr<PseudoTerminal> m_terminal;
    std::unique_ptr<RadioResponder> m_responder; // works on m_memory
    QByteArray m_input;
    QList<QByteArray> m_frames;
    ReplyFilter m_replyFilter;

    // Pacing: replies in the order of their frames, each sent whole when it is due.
    QElapsedTimer m_clock;
    QTimer m_replyTimer;
    std::deque<PendingReply> m_pendingReplies;
    qint64 m_lineFreeAtNs = 0; // when the last reply scheduled has left the line
};

} // namespace vx48
