#pragma once

#include "core/image/MemoryImage.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/LinkTiming.h"
#include "core/serial/LinkClock.h"
#include "core/serial/SerialLink.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

namespace vx48 {

class CloneTransfer;
class SerialTrace;

// One image written into several radios in turn on one cable, one clone transfer per radio.
//
// The first radio is written at once when it answers the identification, in the session that
// identification opened (a radio may take only one identification per session). After each radio
// (written or not, and read back when the request asks for a verify) the write waits for the
// next: it sends the identification every radioProbeMs until a radio answers. The radio just done
// stays on the cable until it is taken off and may answer all that while, and a radio can lose a
// reply now and then; so an answer counts as the next radio only once the cable has been without
// one for radioAbsenceMs (every identification unanswered all along). The same radio is never
// taken for the next one, even when replies get lost or it failed its write; a radio put on within
// that time after the last one was taken off is not seen until it is taken off again for that
// long (previousRadioAnswers() says so while it answers). A wait longer than the wait limit ends
// the whole run; a port lost while waiting (a cable pulled) ends it at once.
//
// A radio that fails (stops answering, refuses, fails its verify) is recorded and the run goes on
// with the next one; no one is asked Retry or Cancel. stop() ends the run: between radios at once,
// during a transfer by ending that radio as Cancel does (the abort byte, after the reply to the
// frame under way); during a verify the radio counts as written, its verify as cancelled.
//
// Its timers run on the clock of its timing, and it opens its lines (the one it probes on while
// it waits, then each radio's transfer) with an opener: serial ports on the device, or the
// virtual lines of a test.
class FleetWrite : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Written, // written, and verified when asked
        Failed, // the radio stopped answering, or the port failed (which ends the run)
        VerifyFailed, // written, but what was read back differs
        Cancelled, // stopped during its transfer
        NoRadio, // no radio answered within the wait limit
    };

    // Why a radio was not written or its verify not passed, for a window to tell in its language.
    enum class Cause {
        None, // written, and verified when asked
        StoppedAnswering, // its replies stopped coming
        BadReply, // its replies could not be taken
        PortLost, // the serial port went away or failed
        PortNotOpened,
        Differences, // the verify found differences
        Cancelled, // stopped during its transfer
        VerifyCancelled, // written, but stopped during its verify
        NoRadio, // no radio answered within the wait limit
        PreviousStillThere, // only the radio before answered, never off the cable long enough
    };

    struct Radio
    {
        int number = 0; // 1..count
        Result result = Result::Failed;
        qint64 elapsedMs = 0; // its transfer, from the port opened to the last frame sent
        int retries = 0; // frames sent again automatically
        bool verify = false; // whether a verify was asked for
        bool verifyCancelled = false; // written, but stopped while it was read back
        QDateTime finishedAt;
        QString problem; // why it failed, for people; empty when it was written
        Cause cause = Cause::None;
        int differences = 0; // Differences: how many bytes differ
        int waitSeconds = 0; // NoRadio, PreviousStillThere: the wait limit
    };

    static constexpr qint64 DefaultWaitLimitMs = 300'000;
    // What users are told to leave between two radios: more than radioAbsenceMs of a real line.
    static constexpr int AdvisedAbsenceSeconds = 2;

    // image is the source of every write; request is a write request (its verify asks for a
    // read-back of each radio). waitLimitMs bounds the wait for each radio.
    FleetWrite(const QString &devicePath, const MemoryImage &image, CloneSession::Request request, int count,
        qint64 waitLimitMs = DefaultWaitLimitMs, const CloneTiming &timing = LinkTiming::fromEnvironment().clone,
        QObject *parent = nullptr);
    // The same on the lines openLine gives.
    FleetWrite(LineOpener openLine, const MemoryImage &image, CloneSession::Request request, int count,
        qint64 waitLimitMs, const CloneTiming &timing, QObject *parent = nullptr);
    ~FleetWrite() override;

    void start();
    void stop();

    int count() const { return m_count; }
    bool verify() const { return m_request.verify; }
    // The radios done so far, in order.
    const QList<Radio> &radios() const { return m_radios; }
    // The numbers of the radios that were not written: failed, cancelled or never reached.
    QList<int> unwrittenRadios() const;
    bool allWritten() const;
    bool isRunning() const { return m_running; }
    // The transfer of the radio being written; null between radios.
    CloneSession *session();
    // Records the traffic of every transfer in trace (null for none); it must outlive the run.
    void setTrace(SerialTrace *trace) { m_trace = trace; }

    // One word for a result, as logs and the command line write it.
    static QString resultWord(Result result);

signals:
    // The run waits for radio number to answer.
    void waitingForRadio(int number);
    // Radio number answered; session() is its transfer.
    void radioStarted(int number);
    // While the run waits for radio number, the radio before it has gone on answering for
    // radioStillThereMs: it has not been taken off the cable for radioAbsenceMs yet.
    void previousRadioAnswers(int number);
    void radioFinished(const vx48::FleetWrite::Radio &radio);
    void finished();

private:
    void waitForRadio();
    void probe();
    void onProbeWindowEnd();
    void onAnswer();
    void onSilence();
    bool openProbeLine(QString *why);
    void closeProbeLine();
    bool probeLineOpen() const { return m_probeLine && m_probeLine->isOpen(); }
    bool probeDeviceGone() const;
    void onProbePortError(QSerialPort::SerialPortError error);
    void startWrite(const QByteArray &identReply);
    void onTransferFinished(CloneSession::Outcome outcome);
    void record(Result result, Cause cause, const QString &problem);
    void afterRadio();
    void finish();

    const LineOpener m_openLine;
    QString m_devicePath; // the serial device, when the lines are serial ports on it
    MemoryImage m_image; // the source of every write (a write never changes it)
    const CloneSession::Request m_request;
    const int m_count;
    const qint64 m_waitLimitMs;
    const CloneTiming m_timing;
    SerialTrace *m_trace = nullptr;

    QList<Radio> m_radios;
    int m_number = 0; // the radio waited for or being written
    bool m_running = false;
    bool m_stopping = false;

    // Waiting for a radio.
    std::unique_ptr<QIODevice> m_probeLine;
    LinkTimer m_probeTimer; // the next identification
    LinkTimer m_windowTimer; // the end of the wait for its answer
    LinkElapsed m_waited;
    QByteArray m_answer;
    qint64 m_probeSentMs = 0; // on m_waited
    // An answer counts only after the cable has been without a radio for radioAbsenceMs.
    bool m_needSilence = false;
    qint64 m_silentSinceMs = -1; // when the unanswered identifications began; -1 while answered
    qint64 m_answeringSinceMs = -1; // when the radio before began answering without a break
    bool m_toldStillThere = false;

    // Writing a radio.
    std::unique_ptr<CloneTransfer> m_transfer;
    LinkTimer m_transferEnd; // lets the finished transfer go once its session has returned
    LinkElapsed m_writing;
    QString m_failure; // why the running transfer was given up
    Cause m_failureCause = Cause::None;
    int m_differences = 0; // of the verify just failed
};

} // namespace vx48
