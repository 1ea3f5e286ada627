#include "LinkPace.h"
#include "core/protocol/FrameExchange.h"
#include "core/serial/PseudoTerminal.h"
#include "core/serial/SerialLink.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

using Wait = FrameExchange::ReplyWait;

// The far end of a line played by the test, and an exchange on a serial port opened on it.
struct Line
{
    explicit Line(double pace = TestPace)
        : timing(timingAt(pace).clone.exchange)
    {
        started = terminal.open();
        port = std::make_unique<SerialPortOpener>([path = terminal.slavePath()] { return path; }, timing.line.settings);
        exchange = std::make_unique<FrameExchange>(port->opener(), timing);
    }

    // The frame the exchange sent, once it has reached this end (what came within the wait
    // otherwise: the caller compares it).
    QByteArray received(qsizetype size)
    {
        QByteArray bytes;
        [[maybe_unused]] const bool complete = QTest::qWaitFor(
            [&] {
                bytes += terminal.readAll();
                return bytes.size() >= size;
            },
            5000);
        return bytes;
    }

    ExchangeTiming timing;
    PseudoTerminal terminal;
    std::unique_ptr<SerialPortOpener> port;
    std::unique_ptr<FrameExchange> exchange;
    bool started = false;
};

} // namespace

class tst_FrameExchange : public QObject
{
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
    void quietLineDiscardsWhatComes();
    void chainEndsAfterTheLastFrameLeftTheLine_data();
    void chainEndsAfterTheLastFrameLeftTheLine();
};

void tst_FrameExchange::replies_data()
{
    QTest::addColumn<bool>("fromFirstByte");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("answer"); // what the far end sends after the frame
    QTest::addColumn<bool>("replied");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("extra");
    QTest::newRow("whole, exact") << false << 3 << QByteArray("\x06\x01\x02") << true << QByteArray("\x06\x01\x02")
                                  << qint64(0);
    // The front of the input is the reply; what follows stays for the session to see.
    QTest::newRow("whole, one byte more")
        << false << 2 << QByteArray("\x06\x01\x02") << true << QByteArray("\x06\x01") << qint64(1);
    QTest::newRow("whole, short") << false << 3 << QByteArray("\x06\x01") << false << QByteArray() << qint64(0);
    QTest::newRow("whole, silent") << false << 1 << QByteArray() << false << QByteArray() << qint64(0);
    // From the first byte: the last bytes are the reply.
    QTest::newRow("first byte, one byte more")
        << true << 2 << QByteArray("\x15\x06\x07") << true << QByteArray("\x06\x07") << qint64(1);
    QTest::newRow("first byte, short") << true << 3 << QByteArray("\x06") << false << QByteArray() << qint64(0);
}

void tst_FrameExchange::replies()
{
    QFETCH(bool, fromFirstByte);
    QFETCH(int, length);
    QFETCH(QByteArray, answer);
    QFETCH(bool, replied);
    QFETCH(QByteArray, reply);
    QFETCH(qint64, extra);
    Line line;
    QVERIFY(line.started);
    QVERIFY(line.exchange->begin());
    QSignalSpy replies(line.exchange.get(), &FrameExchange::replied);
    QSignalSpy timeouts(line.exchange.get(), &FrameExchange::timedOut);
    Wait wait;
    wait.length = length;
    wait.timing = fromFirstByte ? Wait::Timing::FromFirstByte : Wait::Timing::Whole;
    wait.pauseMs = 4;
    wait.timeoutMs = 100;
    wait.firstBytePauseMs = 4;

    const QByteArray frame("R\x0e\xa0\x00", 4);
    line.exchange->send(frame, wait);
    QCOMPARE(line.received(4), frame);
    if (!answer.isEmpty())
        line.terminal.write(answer);

    QTRY_COMPARE_WITH_TIMEOUT(replies.size() + timeouts.size(), 1, 5000);
    QCOMPARE(line.exchange->state(), FrameExchange::State::Ready);
    QCOMPARE(replies.size(), replied ? 1 : 0);
    if (replied) {
        QCOMPARE(replies.at(0).at(0).toByteArray().toHex(' '), reply.toHex(' '));
        QCOMPARE(replies.at(0).at(1).toLongLong(), extra);
        QCOMPARE(line.exchange->unexpectedInput(), fromFirstByte ? 0 : extra);
    }
    // Nothing more happens: one outcome per frame.
    QTest::qWait(3 * wait.timeoutMs);
    QCOMPARE(replies.size() + timeouts.size(), 1);
}

// Bytes that come while the line is watched are thrown away and counted; the watch ends once the
// line has been quiet for the time asked, or at the limit.
void tst_FrameExchange::quietLineDiscardsWhatComes()
{
    Line line;
    QVERIFY(line.started);
    QVERIFY(line.exchange->begin());
    QSignalSpy quiet(line.exchange.get(), &FrameExchange::quiet);
    line.exchange->waitQuiet(40, 2000);
    for (int i = 0; i < 3; ++i) {
        line.terminal.write("\x06\x06");
        QTest::qWait(10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 1, 5000);
    QCOMPARE(quiet.at(0).at(0).toLongLong(), 6);
    QCOMPARE(quiet.at(0).at(1).toBool(), false);
    QCOMPARE(line.exchange->unexpectedInput(), 0);

    // A line that never falls quiet: the limit ends the watch.
    QTimer chatter;
    connect(&chatter, &QTimer::timeout, [&] { line.terminal.write("\x01"); });
    chatter.start(5);
    line.exchange->waitQuiet(40, 200);
    QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 2, 5000);
    QCOMPARE(quiet.at(1).at(1).toBool(), true);
    QVERIFY(quiet.at(1).at(0).toLongLong() > 0);
    chatter.stop();
    line.exchange->waitQuiet(40, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 3, 5000);

    // Awaiting bytes still owed: a quiet line does not end the watch before they all came.
    line.exchange->waitFor(4, 20, 5000);
    line.terminal.write("\x06\x06");
    QTest::qWait(150);
    QCOMPARE(quiet.size(), 3);
    line.terminal.write("\x06\x06");
    QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 4, 5000);
    QCOMPARE(quiet.at(3).at(0).toLongLong(), 4);
    QCOMPARE(quiet.at(3).at(1).toBool(), false);

    // They never come: the limit ends it.
    line.exchange->waitFor(4, 20, 100);
    QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 5, 5000);
    QCOMPARE(quiet.at(4).at(0).toLongLong(), 0);
    QCOMPARE(quiet.at(4).at(1).toBool(), true);
}

void tst_FrameExchange::chainEndsAfterTheLastFrameLeftTheLine_data()
{
    QTest::addColumn<double>("pace");
    QTest::newRow("test pace") << TestPace;
    QTest::newRow("radio pace") << RadioPace;
}

// The device is given back only once the last frame (which gets no reply) has had its line time
// and the margin, so a port closed then has carried the frame at the line's settings.
void tst_FrameExchange::chainEndsAfterTheLastFrameLeftTheLine()
{
    QFETCH(double, pace);
    Line line(pace);
    QVERIFY(line.started);
    QVERIFY(line.exchange->begin());
    QSignalSpy ended(line.exchange.get(), &FrameExchange::ended);
    QElapsedTimer clock;
    clock.start();
    line.exchange->end("DONE", 0);
    QCOMPARE(line.exchange->state(), FrameExchange::State::Ending);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    const qint64 elapsedNs = clock.nsecsElapsed();
    QCOMPARE(line.exchange->state(), FrameExchange::State::Closed);
    QVERIFY(!line.exchange->device());
    QVERIFY(!line.port->port().isOpen());
    QCOMPARE(line.received(4), QByteArray("DONE"));
    const qint64 heldNs = line.timing.line.lineTimeNs(4) + qint64(line.timing.lineMarginMs) * 1'000'000;
    QVERIFY2(
        elapsedNs >= heldNs, qPrintable(QStringLiteral("given back after %1 ns of %2").arg(elapsedNs).arg(heldNs)));
}

QTEST_GUILESS_MAIN(tst_FrameExchange)
#include "tst_FrameExchange.moc"
