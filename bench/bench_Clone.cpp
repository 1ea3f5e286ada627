// Full clone transfers against the paced virtual radio, compared with the time the bytes of all
// frames and replies need on a 2400-baud line (10 bits a byte).
#include "fullimage.h"

#include "core/protocol/CloneSession.h"
#include "core/serial/SerialLink.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTest>

using namespace vx48;

namespace {

constexpr double BytesPerSecond = 240.0;

double lineRateMinimumSeconds(CloneFrames::Direction direction, const QByteArray &ident)
{
    const MemoryImage copy;
    qint64 bytes = 0;
    for (int step = 0; step <= CloneFrames::stepTotal(direction); ++step)
        bytes += CloneFrames::frame(direction, step, ident, copy).size() + CloneFrames::replyLength(direction, step);
    return double(bytes) / BytesPerSecond;
}

} // namespace

class bench_Clone : public QObject
{
    Q_OBJECT

private slots:
    void fullTransfer_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<bool>("missedReply"); // the radio does not answer one request, once
        QTest::newRow("read") << true << false << false;
        QTest::newRow("write") << false << false << false;
        // The write, then the read-back of what it sent.
        QTest::newRow("write and verify") << false << true << false;
        // The line minimum does not include the 500 ms the missing reply is waited for.
        QTest::newRow("read, one reply missing") << true << false << true;
    }

    void fullTransfer()
    {
        QFETCH(bool, reading);
        QFETCH(bool, verify);
        QFETCH(bool, missedReply);
        RadioEmulator radio(RadioEmulator::Options{});
        QVERIFY(radio.start());
        radio.loadImage(fullChannelImage());
        int requests = 0;
        if (missedReply) {
            radio.setReplyFilter([&requests](const QByteArray &frame, const QByteArray &reply) {
                return frame.startsWith('R') && ++requests == 10 ? QByteArray() : reply;
            });
        }
        QSerialPort port;
        QVERIFY(openSerialPort(port, radio.devicePath(), CloneLine, nullptr));
        MemoryImage image = fullChannelImage();
        ChannelTable table;
        table.LoadChannelTable(image);
        const QByteArray ident = RadioEmulator::Options{}.cloneIdent;
        const auto request
            = reading ? CloneSession::readRequest(ident) : CloneSession::writeRequest(ident, image, verify);

        QElapsedTimer elapsed;
        QBENCHMARK_ONCE {
            CloneSession session(port, image, request);
            // A plain event loop: QTest's waiting helpers sleep between rounds of events.
            QEventLoop loop;
            connect(&session, &CloneSession::finished, &loop, &QEventLoop::quit);
            elapsed.start();
            session.start();
            loop.exec();
        }
        const double seconds = elapsed.nsecsElapsed() / 1e9;
        double minimum = lineRateMinimumSeconds(request.direction, ident);
        if (verify)
            minimum += lineRateMinimumSeconds(CloneFrames::Direction::Verify, ident);
        qInfo("%s: %.3f s, line-rate minimum %.3f s, %+.2f %%", QTest::currentDataTag(), seconds, minimum,
            100.0 * (seconds - minimum) / minimum);
    }
};

QTEST_GUILESS_MAIN(bench_Clone)
#include "bench_Clone.moc"
