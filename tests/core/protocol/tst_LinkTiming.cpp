/*
 * Compares link timing shrunk by a factor with the radio's own timing, first with the factor
 * passed in directly, then with it read from an environment variable. Each test runs once per row
 * of its data function, and the rows pair an input with the factor that must take effect. Expected
 * values are computed from the radio timing, so changing a radio pause needs no edit here, while
 * the baud rate, the stop bits and the 82.5 ms line time are fixed numbers. The environment test
 * changes the variable for the whole process.
 */
#include "core/protocol/LinkTiming.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace vx48;

class tst_LinkTiming : public QObject
{
    Q_OBJECT

private slots:
    void scaledKeepsRelations_data();
    void scaledKeepsRelations();
    void environmentScale_data();
    void environmentScale();
};

void tst_LinkTiming::scaledKeepsRelations_data()
{
    QTest::addColumn<double>("factor");
    // Differs from the factor where that is refused: zero and -0.5 fall back to 1.0, the full
    // radio timing, not to the shortest waits.
    QTest::addColumn<double>("applied"); // the factor taken
    QTest::newRow("a fifth") << 0.2 << 0.2;
    QTest::newRow("a tenth") << 0.1 << 0.1;
    QTest::newRow("one") << 1.0 << 1.0;
    QTest::newRow("slower is refused") << 3.0 << 1.0;
    QTest::newRow("zero is refused") << 0.0 << 1.0;
    QTest::newRow("negative is refused") << -0.5 << 1.0;
}

// Every pause, timeout and line time shrinks by the factor; the margins around a chain's end
// allow for the system and stay.
void tst_LinkTiming::scaledKeepsRelations()
{
    QFETCH(double, factor);
    QFETCH(double, applied);
    const LinkTiming radio = LinkTiming::radio();
    const LinkTiming scaled = radio.scaled(factor);
    // The floor of 1 ms keeps a short wait from rounding to zero: 4 ms at 0.1 gives 0.4, which
    // rounds to 0 and becomes 1.
    const auto shrunk = [applied](int ms) { return std::max(1, qRound(ms * applied)); };

    QCOMPARE(scaled.clone.sendPauseMs, shrunk(radio.clone.sendPauseMs));
    QCOMPARE(scaled.clone.replyTimeoutMs, shrunk(radio.clone.replyTimeoutMs));
    QCOMPARE(scaled.clone.startQuietMs, shrunk(radio.clone.startQuietMs));
    QCOMPARE(scaled.clone.quietLimitMs, shrunk(radio.clone.quietLimitMs));
    QCOMPARE(scaled.clone.verifyGapMs, shrunk(radio.clone.verifyGapMs));
    QCOMPARE(scaled.clone.radioProbeMs, shrunk(radio.clone.radioProbeMs));
    QCOMPARE(scaled.clone.closePauseMs, shrunk(radio.clone.closePauseMs));
    QCOMPARE(scaled.clone.settleMs, shrunk(radio.clone.settleMs));
    QCOMPARE(scaled.clone.lateReplyLimitMs, shrunk(radio.clone.lateReplyLimitMs));
    QCOMPARE(scaled.testMode.replyTimeoutMs, shrunk(radio.testMode.replyTimeoutMs));
    QCOMPARE(scaled.testMode.firstBytePauseMs, shrunk(radio.testMode.firstBytePauseMs));
    QCOMPARE(scaled.testMode.endHoldMs, shrunk(radio.testMode.endHoldMs));
    QCOMPARE(scaled.testMode.runQuietMs, shrunk(radio.testMode.runQuietMs));
    QCOMPARE(scaled.testMode.chainQuietMs, shrunk(radio.testMode.chainQuietMs));
    QCOMPARE(scaled.testMode.quietLimitMs, shrunk(radio.testMode.quietLimitMs));
    QCOMPARE(scaled.testMode.readSettleMs, shrunk(radio.testMode.readSettleMs));
    QCOMPARE(scaled.clone.exchange.replySlackMs, shrunk(radio.clone.exchange.replySlackMs));
    QCOMPARE(scaled.clone.exchange.lineMarginMs, radio.clone.exchange.lineMarginMs);
    QCOMPARE(scaled.clone.exchange.drainLimitMs, radio.clone.exchange.drainLimitMs);

    // The port is opened as for the radio; only the time the bytes take shrinks.
    QCOMPARE(scaled.clone.exchange.line.settings.baudRate, 2400);
    QCOMPARE(scaled.testMode.exchange.line.settings.stopBits, QSerialPort::TwoStop);
    for (const qint64 bytes : {1, 18, 37}) {
        const qint64 full = radio.clone.exchange.line.lineTimeNs(bytes);
        // Ten bits a byte at 2400 baud, rounded up to a whole nanosecond by adding 2399 before the
        // division: one byte takes 4166667 ns.
        QCOMPARE(full, (bytes * 10 * 1'000'000'000 + 2399) / 2400);
        const qint64 paced = scaled.clone.exchange.line.lineTimeNs(bytes);
        // One nanosecond of slack admits either rounding: 4166667 ns at 0.2 is 833333.4, so 833333
        // and 833334 both pass.
        QVERIFY2(paced >= qint64(double(full) * applied) && paced <= qint64(double(full) * applied) + 1,
            qPrintable(QStringLiteral("%1 bytes: %2 ns of %3 ns").arg(bytes).arg(paced).arg(full)));
    }
    // 18 bytes at 8N2: 82.5 ms on the line.
    QCOMPARE(scaled.testMode.exchange.line.lineTimeMs(18), int(std::ceil(82.5 * applied)));
}

void tst_LinkTiming::environmentScale_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("scale");
    QTest::newRow("unset") << QByteArray() << 1.0;
    QTest::newRow("a fifth") << QByteArray("0.2") << 0.2;
    QTest::newRow("not a number") << QByteArray("fast") << 1.0;
    QTest::newRow("slower") << QByteArray("4") << 1.0;
    QTest::newRow("zero") << QByteArray("0") << 1.0;
}

void tst_LinkTiming::environmentScale()
{
    QFETCH(QByteArray, value);
    QFETCH(double, scale);
    // A null value stands for an unset variable. Every row sets or removes it first, so none
    // inherits the previous row's value.
    if (value.isNull())
        qunsetenv("VX48_TIME_SCALE");
    else
        qputenv("VX48_TIME_SCALE", value);
    QCOMPARE(LinkTiming::environmentScale(), scale);
    QCOMPARE(
        LinkTiming::fromEnvironment().clone.replyTimeoutMs, LinkTiming::radio().scaled(scale).clone.replyTimeoutMs);
}

QTEST_GUILESS_MAIN(tst_LinkTiming)
#include "tst_LinkTiming.moc"
