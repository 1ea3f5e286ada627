#include "LinkPace.h"
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"
#include "core/serial/SerialLink.h"
#include "core/virtualradio/RadioEmulator.h"
#include "core/virtualradio/RadioSeries.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

constexpr int WaitMs = 120'000;
// Where the tests that stop a transfer begin to answer late: well into the transfer.
constexpr int LateFromFrame = 25;

// Random bytes with 128 channels inside the virtual radio's bands, each named after its row.
MemoryImage radioImage()
{
    MemoryImage image = randomImage(33);
    storeChannels(image, [](int row) {
        const QString rx = QStringLiteral("%1.02500").arg(row % 2 ? 150 : 430);
        return QStringList{
            rx, rx, "None", "D023N", "Low", "Narrow", "No", "Off", "On", "On", "Off", QStringLiteral("F%1").arg(row)};
    });
    return image;
}

QByteArray recordOf(const MemoryImage &image, int record)
{
    return image.toByteArray().mid(RecordAddress(record), RecordSize);
}

// A vx48-cli started in dir, with its settings and backups there.
class Program
{
public:
    Program(const QString &dir, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", dir + "/config");
        environment.insert("XDG_DATA_HOME", dir + "/data");
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(dir);
        m_process.start(QStringLiteral(VX48_CLI), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Serves events until the program ended, or until stop() is true; false on a timeout.
    bool wait(const std::function<bool()> &stop = {})
    {
        return QTest::qWaitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                return m_process.state() == QProcess::NotRunning || (stop && stop());
            },
            WaitMs);
    }
    // Serves events as they come until the program ended (no polling: a virtual radio in this
    // process reads each byte the moment it arrives); false on a timeout.
    bool waitServing()
    {
        if (m_process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            timeout.start(WaitMs);
            loop.exec();
        }
        m_out += m_process.readAllStandardOutput();
        return m_process.state() == QProcess::NotRunning;
    }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    // -1 unless it ended by itself.
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    QStringList outLines()
    {
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out).split(u'\n', Qt::SkipEmptyParts);
    }
    QByteArray err() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QByteArray m_out;
};

// "radio 2 of 3: failed in 1.2 s, 7 retries (the radio stopped answering)" as number, result and
// retries; empty when the line has another form.
QStringList radioLine(const QString &line, int count)
{
    static const QRegularExpression form(R"(^radio (\d+) of (\d+): (\S+) in \d+\.\d s, (\d+) retries(?: \(.+\))?$)");
    const auto match = form.match(line);
    if (!match.hasMatch() || match.captured(2).toInt() != count)
        return {};
    return {match.captured(1), match.captured(3), match.captured(4)};
}

qsizetype countOf(const QList<QByteArray> &frames, const QByteArray &frame)
{
    return std::count(frames.cbegin(), frames.cend(), frame);
}

bool isWriteFrame(const QByteArray &frame)
{
    return !frame.isEmpty() && frame.front() == 'W';
}

// A radio that answers everything but what filter drops; it never leaves the cable.
using FaultOf = std::function<RadioEmulator::ReplyFilter(RadioEmulator &)>;

// The lines and the log of a run that ended.
struct RunSeen
{
    int exitCode = -1;
    QStringList results; // the result word of each radio line
    QString summary;
    QByteArray err;
    QStringList verifyWords; // the verify column of each log row
};

RunSeen seenOf(Program &fleet, const QString &logPath, int count)
{
    RunSeen seen;
    seen.exitCode = fleet.exitCode();
    seen.err = fleet.err();
    const QStringList lines = fleet.outLines();
    for (const QString &line : lines.mid(0, lines.size() - 1))
        seen.results.append(radioLine(line, count).value(1, line));
    seen.summary = lines.value(lines.size() - 1);
    QFile log(logPath);
    if (log.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> rows = log.readAll().split('\n');
        for (const QByteArray &row : rows.mid(1)) {
            if (!row.isEmpty())
                seen.verifyWords.append(QString::fromUtf8(row.split(',').value(4)));
        }
    }
    return seen;
}

} // namespace

class tst_CliFleet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesRadiosInTurn_data();
    void writesRadiosInTurn();
    void runEndsEarly_data();
    void runEndsEarly();
    void sameRadioIsNeverCountedTwice_data();
    void sameRadioIsNeverCountedTwice();
    void pulledCableWhileWaitingIsALostPort();
    void stopEndsTheRadioAsCancelDoes_data();
    void stopEndsTheRadioAsCancelDoes();
    void radioThatTakesOneIdentificationPerSession();
};

void tst_CliFleet::initTestCase()
{
    setProgramPace(TestPace);
}

void tst_CliFleet::writesRadiosInTurn_data()
{
    QTest::addColumn<int>("failing"); // the radio that stops answering halfway; 0: none
    QTest::addColumn<QStringList>("options");
    // Per radio written: number, result, retries, verify as the log writes them.
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("three written") << 0 << QStringList{}
                                   << QList<QStringList>{{"1", "written", "0", "off"}, {"2", "written", "0", "off"},
                                          {"3", "written", "0", "off"}}
                                   << "3 radios: all written" << 0;
    QTest::newRow("three verified, the second fails mid-write")
        << 2 << QStringList{"--verify"}
        << QList<QStringList>{{"1", "written", "0", "passed"}, {"2", "failed", "7", "not-run"},
               {"3", "written", "0", "passed"}}
        << "3 radios: 2 written; not written: 2" << 1;
}

// One file into three radios put on the cable one after another: a line per radio, the summary,
// a log row per radio after the rows already there, and each radio's memory as it was taken off.
void tst_CliFleet::writesRadiosInTurn()
{
    QFETCH(int, failing);
    QFETCH(QStringList, options);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, summary);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const MemoryImage written = radioImage();
    QVERIFY(DataFile::write(dir.filePath("in.dat"), written));
    const QByteArray earlierRun = "date,radio,result,retries,verify\n2026-01-02 03:04:05,1,written,0,off\n";
    QVERIFY(writeFile(dir.filePath("log.csv"), earlierRun));
    const QString link = dir.filePath("radio");
    QStringList simulate{"simulate", "--no-pace", "--link", link, "--save", "out.dat", "--radios", "3"};
    if (failing)
        simulate += {"--fail-radio", QString::number(failing)};
    Program radios(dir.path(), simulate);
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(link).isSymLink(); }, 10'000));

    Program fleet(
        dir.path(), QStringList{"write", "--port", link, "in.dat", "--radios", "3", "--log", "log.csv"} + options);
    QVERIFY(fleet.wait());
    const QStringList lines = fleet.outLines();
    const QByteArray err = fleet.err();
    QCOMPARE(fleet.exitCode(), exitCode);
    QCOMPARE(lines.size(), 4);
    for (int index = 0; index < 3; ++index)
        QCOMPARE(radioLine(lines[index], 3), rows[index].mid(0, 3));
    QCOMPARE(lines.constLast(), summary);
    QVERIFY2(err.contains("waiting for radio 3 of 3"), err.constData());

    QFile log(dir.filePath("log.csv"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    QVERIFY2(logText.startsWith(earlierRun), logText.constData());
    const QStringList newRows = QString::fromUtf8(logText.mid(earlierRun.size())).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(newRows.size(), 3);
    for (int index = 0; index < 3; ++index) {
        const QStringList fields = newRows[index].split(u',');
        QCOMPARE(fields.size(), 5);
        QVERIFY2(QDateTime::fromString(fields[0], "yyyy-MM-dd HH:mm:ss").isValid(), qPrintable(newRows[index]));
        QCOMPARE(fields.mid(1), rows[index]);
    }

    // Each radio taken off kept its memory; the virtual radio ends after the last.
    QVERIFY(radios.wait());
    QCOMPARE(radios.exitCode(), 0);
    for (int number = 1; number <= 3; ++number) {
        MemoryImage kept;
        QCOMPARE(DataFile::read(dir.filePath("out.dat.%1").arg(number), kept), DataFile::ReadStatus::Ok);
        const bool wholeWrite = number != failing;
        QCOMPARE(recordOf(kept, 0), recordOf(written, 0));
        // A radio that fell silent halfway holds only the first half of the channels.
        QCOMPARE(recordOf(kept, 127) == recordOf(written, 127), wholeWrite);
        if (wholeWrite) {
            for (int record = 0; record < 128; ++record)
                QCOMPARE(recordOf(kept, record), recordOf(written, record));
        }
    }
    QVERIFY(!QFileInfo::exists(dir.filePath("out.dat.4")));
}

void tst_CliFleet::runEndsEarly_data()
{
    QTest::addColumn<QString>("stop"); // when SIGINT comes; empty: none
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("summary");
    QTest::newRow("Ctrl+C between radios")
        << "between radios" << QStringList{} << QStringList{"written"} << "3 radios: 1 written; not written: 2, 3";
    QTest::newRow("Ctrl+C during a write")
        << "during a write" << QStringList{} << QStringList{"cancelled"} << "3 radios: 0 written; not written: 1, 2, 3";
    QTest::newRow("no next radio within --wait")
        << "" << QStringList{"--wait", "1"} << QStringList{"written", "no-radio"}
        << "3 radios: 1 written; not written: 2, 3";
}

// The run ends before its last radio: Ctrl+C between radios at once, during a write by ending
// that radio as Cancel does (the abort byte); a radio that does not come within the wait limit
// ends it too. The lines, the summary and the log say what was done.
void tst_CliFleet::runEndsEarly()
{
    QFETCH(QString, stop);
    QFETCH(QStringList, options);
    QFETCH(QStringList, results);
    QFETCH(QString, summary);
    QTemporaryDir dir;
    QVERIFY(DataFile::write(dir.filePath("in.dat"), radioImage()));
    // One radio that never leaves the cable: after it, no other radio answers.
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    const auto probedAfterWrite = [&radio] {
        const QList<QByteArray> &frames = radio.receivedFrames();
        return frames.size() > 2 && frames.constLast() == "PROG48" && frames[frames.size() - 2] == "DONE";
    };

    Program fleet(dir.path(),
        QStringList{"write", "--port", radio.devicePath(), "in.dat", "--radios", "3", "--log", "log.csv"} + options);
    if (!stop.isEmpty()) {
        QVERIFY(fleet.wait(
            [&] { return stop == "during a write" ? radio.receivedFrames().size() >= 30 : probedAfterWrite(); }));
        fleet.signal(SIGINT);
    }
    QVERIFY(fleet.wait());
    const QByteArray err = fleet.err();
    QCOMPARE(fleet.exitCode(), 1);
    const QStringList lines = fleet.outLines();
    QCOMPARE(lines.size(), results.size() + 1);
    for (int index = 0; index < results.size(); ++index)
        QCOMPARE(radioLine(lines[index], 3).value(1), results[index]);
    QCOMPARE(lines.constLast(), summary);
    QCOMPARE(err.endsWith("vx48-cli: stopped\n"), !stop.isEmpty());
    QFile log(dir.filePath("log.csv"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> logLines = log.readAll().split('\n');
    QCOMPARE(logLines.size(), results.size() + 2); // the header, a row per radio, the end of the last line
    for (int index = 0; index < results.size(); ++index)
        QVERIFY(logLines[index + 1].contains(QStringLiteral(",%1,%2,").arg(index + 1).arg(results[index]).toUtf8()));
    QTest::qWait(100); // whatever was sent has arrived
    // Nothing but the identification after the first radio's end.
    const QList<QByteArray> frames = radio.receivedFrames();
    const qsizetype end = frames.indexOf(stop == "during a write" ? QByteArray("E") : QByteArray("DONE"));
    QVERIFY(end > 0);
    for (const QByteArray &frame : frames.mid(end + 1))
        QCOMPARE(frame, QByteArray("PROG48"));
}

void tst_CliFleet::sameRadioIsNeverCountedTwice_data()
{
    QTest::addColumn<FaultOf>("fault");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("told"); // on standard error

    // The reply to the first identification after the radio's "DONE" is lost.
    const FaultOf lostReply = [](RadioEmulator &) {
        return [done = false, dropped = false](const QByteArray &frame, const QByteArray &reply) mutable {
            done = done || frame == "DONE";
            if (frame == "PROG48" && done && !dropped) {
                dropped = true;
                return QByteArray();
            }
            return reply;
        };
    };
    // The radio stops answering halfway through its write; once the write has given it up, it
    // answers again, but the replies to its first two identifications are lost.
    const FaultOf failedAndLeftOn = [](RadioEmulator &) {
        return [writes = 0, aborted = false, lost = 0](const QByteArray &frame, const QByteArray &reply) mutable {
            if (isWriteFrame(frame) && ++writes > RadioSeries::FailingAfterWrites && !aborted)
                return QByteArray();
            aborted = aborted || frame == "E";
            if (frame == "PROG48" && aborted && lost < 2) {
                ++lost;
                return QByteArray();
            }
            return reply;
        };
    };
    QTest::newRow("a lost reply after the write") << lostReply << QStringList{"written", "no-radio"}
                                                  << "radio 1 still answers: take it off the cable and leave the cable "
                                                     "free for at least 2 s before putting the next radio on";
    QTest::newRow("a failed radio left on the cable, losing replies")
        << failedAndLeftOn << QStringList{"failed", "no-radio"} << "";
}

// A radio left on the cable is written once: neither a lost reply nor its own failure makes it
// the next radio. Its user is told to take it off.
void tst_CliFleet::sameRadioIsNeverCountedTwice()
{
    QFETCH(FaultOf, fault);
    QFETCH(QStringList, results);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(DataFile::write(dir.filePath("in.dat"), radioImage()));
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    radio.setReplyFilter(fault(radio));

    Program fleet(dir.path(),
        {"write", "--port", radio.devicePath(), "in.dat", "--radios", "2", "--wait", "3", "--log", "log.csv"});
    QVERIFY(fleet.wait());
    const RunSeen seen = seenOf(fleet, dir.filePath("log.csv"), 2);
    QCOMPARE(seen.exitCode, 1);
    QCOMPARE(seen.results, results);
    QVERIFY2(seen.err.contains(told.toUtf8()), seen.err.constData());
    // One write session reached the radio, and nothing was written after it ended.
    const QList<QByteArray> frames = radio.receivedFrames();
    const qsizetype end = std::max(frames.indexOf("DONE"), frames.indexOf("E"));
    QVERIFY(end > 0);
    QCOMPARE(countOf(frames, "DONE") + countOf(frames, "E"), 1);
    QVERIFY(std::none_of(frames.cbegin() + end, frames.cend(), isWriteFrame));
}

// A cable pulled while the run waits for the next radio ends the run at once, as a lost port.
void tst_CliFleet::pulledCableWhileWaitingIsALostPort()
{
    QTemporaryDir dir;
    QVERIFY(DataFile::write(dir.filePath("in.dat"), radioImage()));
    auto radio = std::make_unique<RadioEmulator>(radioAt(TestPace, false));
    QVERIFY(radio->start());
    Program fleet(dir.path(), {"write", "--port", radio->devicePath(), "in.dat", "--radios", "2", "--wait", "100"});
    QVERIFY(fleet.wait([&radio] {
        const QList<QByteArray> &frames = radio->receivedFrames();
        return frames.size() > 2 && frames.constLast() == "PROG48" && frames.contains("DONE");
    }));
    radio.reset(); // the device goes away

    QVERIFY(fleet.wait());
    const RunSeen seen = seenOf(fleet, dir.filePath("none.csv"), 2);
    QCOMPARE(seen.exitCode, 1);
    QCOMPARE(seen.results, (QStringList{"written", "failed"}));
    QVERIFY2(fleet.outLines().value(1).contains("lost the serial port"), qPrintable(fleet.outLines().value(1)));
}

void tst_CliFleet::stopEndsTheRadioAsCancelDoes_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("inVerify"); // the signal comes while the written radio is read back
    QTest::addColumn<QStringList>("results"); // of a fleet; empty for a single write
    QTest::addColumn<QStringList>("verifyWords");
    QTest::addColumn<QByteArray>("told");

    QTest::newRow("Ctrl+C during a fleet's write")
        << SIGINT << QStringList{"--radios", "2", "--log", "log.csv"} << false << QStringList{"cancelled"}
        << QStringList{"off"} << QByteArray("vx48-cli: stopped\n");
    QTest::newRow("Ctrl+C during a fleet's verify")
        << SIGINT << QStringList{"--radios", "2", "--log", "log.csv", "--verify"} << true << QStringList{"written"}
        << QStringList{"cancelled"} << QByteArray("vx48-cli: stopped\n");
    QTest::newRow("SIGTERM during a write") << SIGTERM << QStringList() << false << QStringList() << QStringList()
                                            << QByteArray("stopped: transfer cancelled (the radio got the abort byte)");
    QTest::newRow("Ctrl+C during a read") << SIGINT << QStringList{"read"} << false << QStringList() << QStringList()
                                          << QByteArray("stopped: transfer cancelled (the radio got the abort byte)");
}

// A signal ends the radio under way as Cancel does: the abort byte goes out after the reply to the
// frame in flight, and reaches the radio while the port still has the clone line's settings. A
// radio stopped while its write was read back was written.
void tst_CliFleet::stopEndsTheRadioAsCancelDoes()
{
    QFETCH(int, signal);
    QFETCH(QStringList, options);
    QFETCH(bool, inVerify);
    QFETCH(QStringList, results);
    QFETCH(QStringList, verifyWords);
    QFETCH(QByteArray, told);
    QTemporaryDir dir;
    QVERIFY(DataFile::write(dir.filePath("in.dat"), radioImage()));
    RadioEmulator radio(radioAt(TestPace, true));
    QVERIFY(radio.start());
    // From the frames the signal is meant for on, every reply comes late in its timeout: the
    // signal mostly finds a frame awaiting its reply. The frames before run at the line's pace.
    const int lateMs = timingAt(TestPace).clone.replyTimeoutMs * 6 / 10;
    radio.setReplyDelay([lateMs, inVerify, frames = 0, verifying = false](const QByteArray &frame) mutable {
        verifying = verifying || frame == "DONE";
        ++frames;
        return (inVerify ? verifying && frame != "DONE" : frames >= LateFromFrame) ? lateMs : 0;
    });
    const bool read = options.value(0) == "read";
    const QStringList arguments = read ? QStringList{"read", "--port", radio.devicePath(), "-o", "out.dat"}
                                       : QStringList{"write", "--port", radio.devicePath(), "in.dat"} + options;

    Program cli(dir.path(), arguments);
    QVERIFY(cli.wait([&radio, inVerify] {
        const QList<QByteArray> &frames = radio.receivedFrames();
        const qsizetype done = frames.indexOf("DONE");
        return inVerify ? done > 0 && frames.size() > done + 10 : frames.size() >= LateFromFrame + 5;
    }));
    cli.signal(signal);
    QVERIFY(cli.waitServing());

    if (results.isEmpty()) {
        QCOMPARE(cli.exitCode(), 1);
        const QByteArray err = cli.err();
        QVERIFY2(err.contains(told), err.constData());
    } else {
        const RunSeen seen = seenOf(cli, dir.filePath("log.csv"), 2);
        QCOMPARE(seen.exitCode, 1);
        QCOMPARE(seen.results, results);
        QCOMPARE(seen.verifyWords, verifyWords);
        QVERIFY2(seen.err.endsWith(told), seen.err.constData());
    }
    const QList<QByteArray> frames = radio.receivedFrames();
    const qsizetype abort = frames.lastIndexOf("E");
    QVERIFY(abort > 0);
    QVERIFY(!radio.cameWhileReplying(abort));
    QVERIFY(QTest::qWaitFor([&radio, abort] { return radio.frameLine(abort).has_value(); }));
    QCOMPARE(radio.frameLine(abort)->baudRate, CloneLine.baudRate);
    QCOMPARE(radio.frameLine(abort)->stopBits, 1);
    QVERIFY(!QFileInfo::exists(dir.filePath("out.dat")));
}

// A radio that takes one identification per session is written in the session the waiting
// identification opened.
void tst_CliFleet::radioThatTakesOneIdentificationPerSession()
{
    QTemporaryDir dir;
    QVERIFY(DataFile::write(dir.filePath("in.dat"), radioImage()));
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    radio.setReplyFilter([open = false](const QByteArray &frame, const QByteArray &reply) mutable {
        if (frame == "PROG48") {
            if (open)
                return QByteArray();
            open = true;
        }
        if (frame == "DONE" || frame == "E")
            open = false;
        return reply;
    });

    Program fleet(dir.path(), {"write", "--port", radio.devicePath(), "in.dat", "--radios", "1", "--verify"});
    QVERIFY(fleet.wait());
    const RunSeen seen = seenOf(fleet, dir.filePath("none.csv"), 1);
    QCOMPARE(seen.results, QStringList{"written"});
    QCOMPARE(seen.exitCode, 0);
    QCOMPARE(countOf(radio.receivedFrames(), "PROG48"), 2); // the write's and the verify's
}

QTEST_GUILESS_MAIN(tst_CliFleet)
#include "tst_CliFleet.moc"
