#include "LinkPace.h"
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"
#include "core/protocol/TestModeFrames.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>

using namespace vx48;
using namespace vx48::test;
using namespace vx48::TestModeFrames;

namespace {

constexpr int WaitMs = 20'000;

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// One line "vx48-cli: ..." and nothing more.
bool isOneErrorLine(const QByteArray &err)
{
    return err.startsWith("vx48-cli: ") && err.endsWith('\n') && err.count('\n') == 1;
}

// The command-line options that name a tuning value.
QStringList pointArguments(const TuningPoint &point)
{
    QStringList arguments{"--item", itemKey(point.item)};
    if (TuningPoint::usesOptions(point.item)) {
        arguments << "--freq" << (point.frequency == TestFrequency::High ? "high" : "low");
        arguments << "--width" << (point.bandwidth == Bandwidth::Narrow ? "12.5" : "25");
    }
    return arguments;
}

// The value stored for a point in an image (its radio address minus 0xA000).
int storedValue(const MemoryImage &image, const TuningPoint &point)
{
    const int address = point.address() - 0xA000;
    return decodeValue(point.item, image.byte(address), point.storedLength() == 2 ? image.byte(address + 1) : 0);
}

} // namespace

class tst_CliTune : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tunesEveryValue();
    void radioThatDoesNotAnswer_data();
    void radioThatDoesNotAnswer();
    void rejectsBadArguments_data();
    void rejectsBadArguments();
    void tracesOfBothSides();
    void lateReplyAcrossTunes();
    void refusedFrameFails_data();
    void refusedFrameFails();
    void valueNeverStoredIsNotSet();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QProcessEnvironment environment() const;
    bool startRadio(const QStringList &extra);
    bool stopRadio();
    Result tune(const QStringList &arguments) const;
    // The same while this process serves its own virtual radio.
    Result tuneServing(const QStringList &arguments) const;

    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_radio;
};

// The programs started inherit the test pace.
void tst_CliTune::init()
{
    setProgramPace(TestPace);
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void tst_CliTune::cleanup()
{
    stopRadio();
    m_radio.reset();
    m_dir.reset();
}

// The settings file of both programs lives in the temporary folder (it does not exist: the
// identifications are the defaults).
QProcessEnvironment tst_CliTune::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    return environment;
}

// "vx48-cli simulate" at the pace of a real line, linked at "radio" in the temporary folder.
bool tst_CliTune::startRadio(const QStringList &extra)
{
    m_radio = std::make_unique<QProcess>();
    m_radio->setProcessEnvironment(environment());
    m_radio->start(QStringLiteral(VX48_CLI), QStringList{"simulate", "--link", path("radio")} + extra);
    return QTest::qWaitFor([this] { return QFileInfo(path("radio")).isSymLink(); }, WaitMs);
}

bool tst_CliTune::stopRadio()
{
    if (!m_radio || m_radio->state() == QProcess::NotRunning)
        return false;
    ::kill(pid_t(m_radio->processId()), SIGTERM);
    return m_radio->waitForFinished(WaitMs) && m_radio->exitCode() == 0;
}

Result tst_CliTune::tune(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(VX48_CLI), QStringList{"tune"} + arguments);
    Result result;
    if (!process.waitForFinished(WaitMs) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

Result tst_CliTune::tuneServing(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(VX48_CLI), QStringList{"tune"} + arguments);
    Result result;
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, WaitMs)
        || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Each of the radio's tuning values: read, set live and stored; then one set without storing.
// The radio's memory comes back in its --save file.
void tst_CliTune::tunesEveryValue()
{
    MemoryImage before = randomImage(31);
    QVERIFY(DataFile::write(path("before.dat"), before));
    QVERIFY(startRadio({"--image", path("before.dat"), "--save", path("after.dat")}));
    const QStringList port{"--port", path("radio")};

    QList<int> newValues;
    for (int code = 0; code < CodeCount; ++code) {
        const TuningPoint point = *pointOfCode(code);
        const int value = (code * 37 + 11) % (point.maximum() + 1);
        newValues.append(value);
        const Result result = tune(port + pointArguments(point) + QStringList{"--set", QString::number(value)});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray::number(storedValue(before, point)) + '\n');
        QCOMPARE(result.err, QByteArray());
    }
    const TuningPoint highNarrowDeviation{4, TestFrequency::High, Bandwidth::Narrow};
    Result result = tune(port + pointArguments(highNarrowDeviation));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray::number(newValues.at(highNarrowDeviation.code())) + '\n');
    result = tune(port + QStringList{"--item", "A2", "--set", "3", "--no-store"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray::number(newValues.at(1)) + '\n');

    QVERIFY(stopRadio());
    MemoryImage after;
    QCOMPARE(DataFile::read(path("after.dat"), after), DataFile::ReadStatus::Ok);
    for (int code = 0; code < CodeCount; ++code)
        QCOMPARE(storedValue(after, *pointOfCode(code)), newValues.at(code));
    // Nothing else of the memory changed.
    for (int address = 0; address < 0xEE2; ++address)
        QCOMPARE(after.byte(address), before.byte(address));
}

void tst_CliTune::radioThatDoesNotAnswer_data()
{
    QTest::addColumn<QStringList>("radio"); // simulate options; empty: no radio at all
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("another identification")
        << QStringList{"--test-ident", "OTHER1"} << QStringList() << QByteArray("does not answer");
    QTest::newRow("--ident the radio does not know")
        << QStringList() << QStringList{"--ident", "WRONG1"} << QByteArray("does not answer");
    QTest::newRow("no device") << QStringList() << QStringList() << QByteArray("cannot open");
}

void tst_CliTune::radioThatDoesNotAnswer()
{
    QFETCH(QStringList, radio);
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, message);
    if (message != "cannot open")
        QVERIFY(startRadio(radio));
    const Result result = tune(QStringList{"--port", path("radio"), "--item", "A1", "--set", "9"} + extra);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(isOneErrorLine(result.err) && result.err.contains(message), result.err.constData());
    QCOMPARE(result.out, QByteArray());
}

void tst_CliTune::rejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QStringList port{"--port", "/dev/null"};
    QTest::newRow("no port") << QStringList{"--item", "A1"};
    QTest::newRow("no item") << port;
    QTest::newRow("item A7") << port + QStringList{"--item", "A7"};
    QTest::newRow("item 1") << port + QStringList{"--item", "1"};
    QTest::newRow("freq middle") << port + QStringList{"--item", "A4", "--freq", "middle"};
    QTest::newRow("width 20") << port + QStringList{"--item", "A4", "--width", "20"};
    QTest::newRow("set above 255") << port + QStringList{"--item", "A5", "--set", "256"};
    QTest::newRow("set above 511") << port + QStringList{"--item", "A4", "--set", "512"};
    QTest::newRow("set negative") << port + QStringList{"--item", "A4", "--set=-1"};
    QTest::newRow("set not a number") << port + QStringList{"--item", "A4", "--set", "1e2"};
    QTest::newRow("no-store without set") << port + QStringList{"--item", "A4", "--no-store"};
    QTest::newRow("short ident") << port + QStringList{"--item", "A4", "--ident", "TEST4"};
    QTest::newRow("unknown option") << port + QStringList{"--item", "A4", "--store"};
}

void tst_CliTune::rejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    const Result result = tune(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(isOneErrorLine(result.err), result.err.constData());
    QCOMPARE(result.out, QByteArray());
}

namespace {

// The lines of a trace file after its header: the direction and the bytes of each.
QStringList traceLines(const QString &path, const QString &header)
{
    QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()
        || !QRegularExpression(QStringLiteral("^# \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "))
                .match(lines.first())
                .hasMatch()
        || !lines.first().endsWith(header))
        return {QStringLiteral("bad header: ") + lines.value(0)};
    lines.removeFirst();
    const QRegularExpression line(QStringLiteral("^ *\\d+ ms ([<>] .*)$"));
    for (QString &text : lines)
        text = line.match(text).captured(1);
    return lines;
}

} // namespace

// tune traces what it sends (">") and receives ("<"); the virtual radio traces the same traffic
// from its side.
void tst_CliTune::tracesOfBothSides()
{
    QVERIFY(startRadio({"--trace", path("radio-trace.txt")}));
    const Result result = tune({"--port", path("radio"), "--item", "A5", "--trace", path("tune-trace.txt")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(stopRadio());

    const QStringList program = traceLines(path("tune-trace.txt"), "tune, port " + path("radio"));
    QCOMPARE(program.size(), 7); // enter, read, "done" and "DONE", with 3 replies
    QCOMPARE(program.first(), "> 54 45 53 54 34 38"); // TEST48
    QCOMPARE(program.at(2), "> 54 07 02 00");
    QCOMPARE(program.at(3).left(2), "< ");
    QCOMPARE(program.at(3).size(), 2 + 3 * 3 - 1);
    QCOMPARE(program.last(), "> 44 4F 4E 45");
    const QStringList radio = traceLines(path("radio-trace.txt"), "simulate, port " + path("radio"));
    QCOMPARE(radio.size(), program.size());
    for (int i = 0; i < program.size(); ++i) {
        const bool sent = i % 2 == 0;
        QCOMPARE(program.at(i).at(0), sent ? u'>' : u'<');
        QCOMPARE(radio.at(i), QString(sent ? u'<' : u'>') + program.at(i).mid(1));
    }
}

// The radio stores a value but answers only after tune has given up: the next tune, started at
// once, prints the stored value or fails with one line; it never prints another value.
void tst_CliTune::lateReplyAcrossTunes()
{
    RadioEmulator radio(radioAt(TestPace, true));
    QVERIFY(radio.start());
    // 1.4 reply timeouts after the store frame has reached the radio.
    const int delayMs = int(1.4 * timingAt(TestPace).testMode.replyTimeoutMs);
    radio.setReplyDelay([delayMs](const QByteArray &frame) { return frame.startsWith('W') ? delayMs : 0; });
    const QStringList arguments{"--port", radio.devicePath(), "--item", "A5"};

    const Result first = tuneServing(arguments + QStringList{"--set", "77"});
    QCOMPARE(first.exitCode, 1);
    QVERIFY2(first.err.contains("did not confirm storing the value"), first.err.constData());
    QCOMPARE(radio.storedTuningValue(TuningPoint{5}.code()), 77);
    const Result second = tuneServing(arguments);

    if (second.exitCode == 0) {
        QCOMPARE(second.out, QByteArray("77\n"));
    } else {
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(isOneErrorLine(second.err), second.err.constData());
        QCOMPARE(second.out, QByteArray());
    }
}

namespace {

// The frames of a tune --set that the radio acknowledges with one byte, and the identification.
bool isFrameOf(const QByteArray &frame, const QByteArray &which)
{
    if (which == "ident")
        return frame == "TEST48";
    if (which == "done")
        return frame == "done";
    return frame.startsWith(which); // "A" a live set, "W" a store
}

} // namespace

// A reply other than the acknowledgement stops tune at the frame it answers: exit 1, one line
// naming what the radio did not do and what came, and no frame after that one.
void tst_CliTune::refusedFrameFails_data()
{
    QTest::addColumn<QByteArray>("frame"); // "ident", "A", "done" or "W"
    QTest::addColumn<QByteArray>("reply"); // in place of the radio's own; empty: none
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<bool>("readPrinted");

    const QByteArray nak("\x15");
    const QByteArray notEntered("did not enter test mode");
    const QByteArray notTaken("did not take the value 77");
    const QByteArray notEnded("did not confirm the end of the live setting");
    const QByteArray notStored("did not confirm storing the value 77");
    const QByteArray refused("it refused (NAK)");
    const QByteArray silent("it does not answer");
    QTest::newRow("identification NAK") << QByteArray("ident") << nak << notEntered << refused << false;
    QTest::newRow("identification garbage")
        << QByteArray("ident") << QByteArray(18, 'Z') << notEntered << QByteArray("it answered 5A 5A") << false;
    QTest::newRow("identification silence") << QByteArray("ident") << QByteArray() << notEntered << silent << false;
    QTest::newRow("live set NAK") << QByteArray("A") << nak << notTaken << refused << true;
    QTest::newRow("live set garbage") << QByteArray("A") << QByteArray("\x41") << notTaken
                                      << QByteArray("it answered 41 instead of its acknowledgement") << true;
    QTest::newRow("live set silence") << QByteArray("A") << QByteArray() << notTaken << silent << true;
    QTest::newRow("done NAK") << QByteArray("done") << nak << notEnded << refused << true;
    QTest::newRow("done garbage") << QByteArray("done") << QByteArray(1, '\0') << notEnded
                                  << QByteArray("it answered 00 instead") << true;
    QTest::newRow("done silence") << QByteArray("done") << QByteArray() << notEnded << silent << true;
    QTest::newRow("store NAK") << QByteArray("W") << nak << notStored << refused << true;
    QTest::newRow("store garbage") << QByteArray("W") << QByteArray("\xFF") << notStored
                                   << QByteArray("it answered FF instead") << true;
    QTest::newRow("store silence") << QByteArray("W") << QByteArray() << notStored << silent << true;
}

void tst_CliTune::refusedFrameFails()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, step);
    QFETCH(QByteArray, fault);
    QFETCH(bool, readPrinted);
    RadioEmulator radio(radioAt(TestPace, true));
    QVERIFY(radio.start());
    radio.setReplyFilter([&](const QByteArray &received, const QByteArray &normal) {
        return isFrameOf(received, frame) ? reply : normal;
    });

    const Result result = tuneServing({"--port", radio.devicePath(), "--item", "A5", "--set", "77"});

    QCOMPARE(result.exitCode, 1);
    QVERIFY2(isOneErrorLine(result.err), result.err.constData());
    QVERIFY2(result.err.contains(step) && result.err.contains(fault), result.err.constData());
    QCOMPARE(result.out, readPrinted ? QByteArray("255\n") : QByteArray());
    QVERIFY(!radio.receivedFrames().isEmpty());
    QVERIFY2(
        isFrameOf(radio.receivedFrames().constLast(), frame), radio.receivedFrames().constLast().toHex().constData());
}

// Erased memory (FF FF) holds no deviation value: tune says so rather than printing a number, and
// a value set and stored is read back.
void tst_CliTune::valueNeverStoredIsNotSet()
{
    RadioEmulator radio(radioAt(TestPace, true));
    QVERIFY(radio.start());
    const QStringList deviation{"--port", radio.devicePath(), "--item", "A4", "--freq", "high"};

    Result result = tuneServing(deviation + QStringList{"--set", "0"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("not set\n"));
    QCOMPARE(radio.storedTuningValue(TuningPoint{4, TestFrequency::High}.code()), 0);
    result = tuneServing(deviation);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("0\n"));
}

QTEST_GUILESS_MAIN(tst_CliTune)
#include "tst_CliTune.moc"
