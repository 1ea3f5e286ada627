// Live adjustment in test mode against the paced virtual radio: the time from a value change to
// the reply to its set frame, compared with the line minimum of that exchange (the 4-byte set
// frame and the 1-byte reply at 2400,N,8,2) and with that minimum plus the pause after the
// reply's first byte.
#include "core/protocol/FrameExchange.h"
#include "core/protocol/TestModeSession.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <algorithm>

using namespace vx48;

namespace {

// Runs the event loop until done() holds (a plain loop: QTest's waiting helpers sleep).
bool runUntil(const std::function<bool()> &done, int limitMs = 5000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(0);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

} // namespace

class bench_TestMode : public QObject
{
    Q_OBJECT

private slots:
    void liveAdjustment()
    {
        RadioEmulator radio(RadioEmulator::Options{});
        QVERIFY(radio.start());
        SerialPortOpener port([path = radio.devicePath()] { return path; }, TestModeLine);
        TestModeSession session(port.opener(), RadioEmulator::Options{}.testModeIdent);
        session.run();
        QVERIFY(runUntil([&] { return session.isLive() && !session.exchange().device(); }));

        constexpr int Changes = 40;
        QList<double> milliseconds;
        bool answered = false;
        connect(&session, &TestModeSession::valueSet, this, [&answered] { answered = true; });
        QBENCHMARK_ONCE {
            for (int i = 1; i <= Changes; ++i) {
                answered = false;
                QElapsedTimer clock;
                clock.start();
                session.setValue(i);
                QVERIFY(runUntil([&] { return answered; }));
                milliseconds.append(clock.nsecsElapsed() / 1e6);
                QVERIFY(runUntil([&] { return session.isLive() && !session.exchange().device(); }));
            }
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        const double minimum = TestModeLine.lineTimeNs(4 + 1) / 1e6;
        const double withPause = minimum + TestModeTiming{}.firstBytePauseMs;
        const double median = milliseconds.at(Changes / 2);
        qInfo("value change to set reply: median %.1f ms, fastest %.1f ms, slowest %.1f ms", median,
            milliseconds.first(), milliseconds.last());
        qInfo("line minimum %.1f ms (%.2fx); with the 20 ms pause after the first byte %.1f ms (%.2fx)", minimum,
            median / minimum, withPause, median / withPause);
    }
};

QTEST_GUILESS_MAIN(bench_TestMode)
#include "bench_TestMode.moc"
