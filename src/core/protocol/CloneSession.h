#pragma once

#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"
#include "core/protocol/FrameExchange.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QIODevice;

namespace vx48 {

class ChannelTable;

// One clone transfer with the radio over an open serial device: the identification, the read
// requests or write frames one at a time, then "DONE".
//
// Each frame is followed by a 20 ms pause; a reply that is missing 500 ms after it, or that does
// not acknowledge, sends the same frame again, up to 7 times in a transfer. Then the session asks
// (retryOrCancelRequested) and the front answers with retry() (start again with the
// identification) or cancel() (sends the abort byte "E").
//
// Replies carry no address, so a reply must never be paired with the wrong frame. Each chain
// starts on a quiet line: what still arrives from an earlier transfer (a reply that came too late
// for it) is thrown away before the identification goes out. An identification reply whose band
// limits cannot be a radio's is a bad reply, as one shifted by a stray byte would be. Before a
// frame is sent again the line has to fall quiet for at least one reply's line time (a late reply
// is thrown away then), and bytes beyond an awaited reply (a late reply that came after all) put
// the pairing in doubt: they are thrown away and the frame whose reply is in doubt is sent again.
// A frame whose reply was missed still owes that reply, and it may come late, after the reply to
// the frame sent again; taken for the reply of a later frame it would put wrong data there. So
// once the frame sent again is answered (by whichever copy: they ask the same), the next frame
// waits until the owed replies have come and the line has settled, or until the latest time a
// reply can come (lateReplyLimitMs after the last copy was sent) has passed. Bytes that cannot be
// those owed replies send the frame once more. The frames after that go out at full pace again.
//
// The end frame and the abort byte leave the line at its rate before finished() is emitted, so
// the front may close the port then.
//
// A read collects the radio's data in a copy of the image and puts it into the image only when
// the transfer completes, so a failed or cancelled read leaves the image as it was.
//
// A write sends channels outside the bands the radio reports as empty channels; the programmed
// ones among them are kept in refusedChannels() for the front to report.
//
// A write may be verified: once its "DONE" has left the line, a second chain (the identification,
// a read request for exactly the addresses and length of each write frame, "DONE") reads back what
// was written, with the same pauses, timeouts and retries, and compares it with what the write
// sent. A difference ends the transfer as VerifyFailed. The read-back never touches the image.
class CloneSession : public QObject
{
    Q_OBJECT

public:
    using Direction = CloneFrames::Direction;
    enum class Outcome { Completed, Cancelled, VerifyFailed };
    // What made the session send a frame again: no reply in time, or a reply it could not take.
    enum class Trouble { None, NoReply, BadReply };

    struct Request
    {
        Direction direction = Direction::Read;
        QByteArray ident;
        // Write only: the receive and transmit frequencies of channels 1..128 as their records hold
        // them, in the channel table's text form.
        QStringList receiveTexts;
        QStringList transmitTexts;
        // Write only: read back and compare what was written.
        bool verify = false;
    };

    static Request readRequest(const QByteArray &ident) { return {Direction::Read, ident, {}, {}}; }
    // A write of image, its channels as their stored records hold them (a window stores the
    // channels it edits into the image before it writes).
    static Request writeRequest(const QByteArray &ident, const MemoryImage &image, bool verify = false);

    static constexpr int MaxRetries = 7;

    // device must be open; image receives a read, or is the source of a write.
    // timing gives the line's pace, the pauses, timeouts and quiet limits.
    CloneSession(QIODevice &device, MemoryImage &image, Request request, const CloneTiming &timing = {},
        QObject *parent = nullptr);

    void start();
    // Starts a transfer whose identification has been answered already, with identReply, on
    // the same line (a write to several radios looks for each radio with it): the frames after
    // the identification follow, as the radio expects within its session. A reply that is no
    // radio's identification starts as start() does.
    void startAfterIdentification(const QByteArray &identReply);
    void retry();
    void cancel();
    // Ends the transfer as cancel() does (the abort byte), also while frames are under way: a
    // frame whose reply is awaited gets its reply (or its timeout) first, so that the abort byte
    // never crosses it on the line. Nothing once the transfer has finished.
    void abort();
    // Whether the transfer ended by abort() while its write's read-back was running: the write
    // itself had gone through.
    bool abortedWhileVerifying() const { return m_abortedWhileVerifying; }

    // Called before asking Retry or Cancel, to reopen a device that was lost (a cable pulled).
    void setReopen(std::function<bool()> reopen) { m_reopen = std::move(reopen); }

    Direction direction() const { return m_request.direction; }
    // Whether the write is being read back (the progress then counts the verify's steps).
    bool verifying() const { return m_chain == Direction::Verify; }
    // After a verify: how the data read back differ from what the write sent.
    const CloneFrames::ReadBackDifference &readBackDifference() const { return m_difference; }
    // The exchange of the frames, for its timing and its watches of the line.
    const FrameExchange &exchange() const { return m_link; }
    // Records the traffic in trace (null for none); it must outlive the session or be unset first.
    // The trace never shows the power-on password (CloneFrames::secretBytes).
    void setTrace(SerialTrace *trace);
    SerialTrace *trace() const { return m_link.trace(); }
    int stepIndex() const { return m_stepIndex; }
    int stepTotal() const { return m_stepTotal; }
    int retryCount() const { return m_retryCount; }
    // Why the last frame was sent again; what the question Retry or Cancel is about.
    Trouble lastTrouble() const { return m_lastTrouble; }
    int progressValue() const { return m_progress; }
    int progressMaximum() const { return m_stepTotal; }
    // The progress as a whole percent, rounded to the nearest. An automatic retry sets the
    // progress value back to 0 while the transfer stays at its step.
    int percent() const;
    // The share of the steps done as a whole percent, rounded the same way; only a retry from the
    // identification (retry()) takes it back.
    int stepPercent() const;
    const BandLimits &bands() const { return m_bands; }
    // The image as a write sends it.
    const MemoryImage &writeCopy() const { return m_copy; }
    // Write: the programmed channels sent empty as they lie outside the radio's bands; known once
    // the radio has identified itself.
    const QList<RefusedChannel> &refusedChannels() const { return m_refused; }

signals:
    void progressChanged(int value, int maximum, int percent);
    // A frame is sent again automatically (retryCount of MaxRetries).
    void retrying(int retryCount);
    void retryOrCancelRequested();
    // The write is done; reading it back starts (the progress starts again from 0).
    void verifyStarted();
    void finished(vx48::CloneSession::Outcome outcome);

private:
    void sendStep();
    void onReplied(const QByteArray &reply, qint64 extraBytes);
    void onTimedOut();
    void onQuiet(qint64 discarded);
    void onEnded();
    bool acceptReply(const QByteArray &reply);
    bool acceptIdentReply(const QByteArray &reply);
    bool acceptDataReply(const QByteArray &reply);
    void resend(int step, Trouble trouble = Trouble::BadReply);
    void finish(Outcome outcome, QByteArrayView lastFrame);
    // Ends the transfer with the abort byte when abort() asked for it; false when it did not.
    bool abortIfRequested();
    void prepareWriteCopy();
    void setProgress(int value);
    int percentOf(int value) const;
    void scheduleSend();
    void startChain(Direction chain, int quietMs);
    void waitForOwedReplies();
    void afterOwedReplies(qint64 discarded);
    // Milliseconds until no reply to a frame sent so far can still come.
    int msUntilLateRepliesEnd() const;

    // What follows a quiet line.
    enum class AfterQuiet {
        Send, // the frame of the current step
        OwedReplies, // a reply was accepted while others were owed: the next frame, if only they came
    };

    MemoryImage &m_image;
    Request m_request;
    const CloneTiming m_timing;
    MemoryImage m_prepared; // a write's copy of the image before the band filter
    MemoryImage m_copy; // the data received by a read, the data sent by a write
    Direction m_chain; // the frames of the running chain: the request's, then Verify
    QList<QByteArray> m_readBack; // a verify's data by step
    CloneFrames::ReadBackDifference m_difference;
    BandLimits m_bands;
    QList<RefusedChannel> m_refused;
    std::function<bool()> m_reopen;
    FrameExchange m_link;

    int m_stepTotal;
    int m_stepIndex = 0;
    int m_retryCount = 0;
    Trouble m_lastTrouble = Trouble::None;
    int m_progress = 0;
    AfterQuiet m_afterQuiet = AfterQuiet::Send;
    // Frames of the current step whose reply went missing: each may still come, late.
    int m_owedReplies = 0;
    // When the last frame was sent, on the link's clock.
    qint64 m_lastSentNs = 0;
    LinkElapsed m_elapsed;
    bool m_awaitingAnswer = false;
    bool m_abortRequested = false; // abort() came while a reply or a quiet line was awaited
    bool m_abortedWhileVerifying = false;
    bool m_finished = false;
    Outcome m_outcome = Outcome::Completed;

    LinkTimer m_sendTimer;
};

} // namespace vx48
