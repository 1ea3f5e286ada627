#include "LinkPace.h"
#include "TestSupport.h"
#include "datafile/DataFile.h"
#include "image/MemoryImage.h"
#include "link/RadioEmulator.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vx48;
using namespace vx48::test;

namespace {

constexpr int WaitMs = 120'000;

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

QTEST_GUILESS_MAIN(tst_CliFleet)
#include "tst_CliFleet.moc"
