#include "LinkPace.h"
#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/TestModeSession.h"
#include "core/serial/SerialLink.h"
#include "core/serial/SerialTrace.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

const QByteArray Ident = "PROG48";

bool isWrittenAddress(int address)
{
    if (address < 0xE00)
        return address % 0x200 <= 0xFF;
    return inRanges(address, {{0xE00, 0xE3F}, {0xE90, 0xEAF}, {0xF00, 0xF5F}});
}

// An image whose channels all lie in the emulated radio's bands, as the channel table shows them.
MemoryImage programmedImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    storeChannels(image, [](int row) {
        const QString rx = QStringLiteral("%1.01250").arg(row % 2 ? 145 : 440);
        return QStringList{
            rx, rx, "None", "67.0", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", QStringLiteral("C%1").arg(row)};
    });
    return image;
}

// A virtual radio and a serial port open on it, both at pace.
class Link
{
public:
    explicit Link(RadioEmulator::Options options = unpaced(), double pace = TestPace)
        : timing(timingAt(pace))
        , emulator(std::make_unique<RadioEmulator>(withPace(options, pace)))
    {
        QString why;
        started = emulator->start(&why) && openSerialPort(port, emulator->devicePath(), CloneLine, &why);
        if (!started)
            qWarning("%s", qPrintable(why));
    }

    static RadioEmulator::Options withPace(RadioEmulator::Options options, double pace)
    {
        options.pace = pace;
        return options;
    }

    static RadioEmulator::Options unpaced()
    {
        RadioEmulator::Options options;
        options.cloneIdent = Ident;
        options.paced = false;
        return options;
    }

    // Runs the session to its end, answering the Retry/Cancel question with the given answers.
    // The port is closed as soon as the session has finished, as the fronts do.
    std::optional<CloneSession::Outcome> run(CloneSession &session, QList<bool> retryAnswers = {})
    {
        std::optional<CloneSession::Outcome> outcome;
        // A plain event loop: QTest's waiting helpers sleep between rounds of events.
        QEventLoop loop;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        QObject::connect(&session, &CloneSession::finished, &loop, [this, &outcome, &loop](CloneSession::Outcome o) {
            outcome = o;
            port.close();
            loop.quit();
        });
        QObject::connect(&session, &CloneSession::retryOrCancelRequested, [&] {
            ++questions;
            if (!retryAnswers.isEmpty() && retryAnswers.takeFirst())
                session.retry();
            else
                session.cancel();
        });
        session.start();
        loop.exec();
        return outcome;
    }

    QList<QByteArray> frames() const { return emulator->receivedFrames(); }

    // The baud rate of the program's end of the line when the last frame had reached the radio
    // (a real line carries it at 2400 baud); 0 when that moment does not come.
    qint32 lastFrameBaudRate() const
    {
        const qsizetype last = emulator->receivedFrames().size() - 1;
        if (!QTest::qWaitFor([&] { return emulator->frameLine(last).has_value(); }, 5000))
            return 0;
        return emulator->frameLine(last)->baudRate;
    }

    LinkTiming timing;
    std::unique_ptr<RadioEmulator> emulator;
    QSerialPort port;
    bool started = false;
    int questions = 0;
};

} // namespace

class tst_CloneSession : public QObject
{
    Q_OBJECT

private slots:
    void readCopiesTheTransferredRanges_data();
    void readCopiesTheTransferredRanges();
    void writeSendsTheWrittenRanges();
    void bandsComeFromTheRadio();
    void implausibleBandsWriteNothing();
    void silentRadio_data();
    void silentRadio();
    void negativeReplyResendsSameFrame();
    void shortReplyTimesOutAndResends();
    void retryStartsOverWithIdentification();
    void failedReadLeavesImageUntouched();
    void radioGoneMidTransfer();
    void repliesNeverMispaired_data();
    void repliesNeverMispaired();
    void missedReplySlowsOnlyTheNextStep();
    void lateReplyOfEarlierTransfer_data();
    void lateReplyOfEarlierTransfer();
    void verifyAfterWrite_data();
    void verifyAfterWrite();
    void traceOfFullRead();
};

// One full read on a line paced at the radio's own rate, with the radio's timing.
void tst_CloneSession::readCopiesTheTransferredRanges_data()
{
    QTest::addColumn<double>("pace");
    QTest::addColumn<bool>("paced");
    QTest::newRow("replies at once, test pace") << TestPace << false;
    QTest::newRow("paced line, radio pace") << RadioPace << true;
}

void tst_CloneSession::readCopiesTheTransferredRanges()
{
    QFETCH(double, pace);
    QFETCH(bool, paced);
    RadioEmulator::Options options = Link::unpaced();
    options.paced = paced;
    Link link(options, pace);
    QVERIFY(link.started);
    const MemoryImage radio = randomImage(1);
    link.emulator->loadImage(radio);
    const MemoryImage before = randomImage(2);
    MemoryImage image = before;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    QSignalSpy progress(&session, &CloneSession::progressChanged);

    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);

    for (int address = 0; address < MemoryImage::Size; ++address) {
        const quint8 expected = isReadAddress(address) ? radio.byte(address) : before.byte(address);
        if (image.byte(address) != expected)
            QFAIL(qPrintable(QStringLiteral("address %1").arg(address, 3, 16, QChar(u'0'))));
    }
    QCOMPARE(link.frames().size(), 141);
    QCOMPARE(link.frames().first(), Ident);
    QCOMPARE(link.frames().last(), QByteArray("DONE"));
    QCOMPARE(link.lastFrameBaudRate(), 2400);
    QCOMPARE(session.progressValue(), 139);
    QCOMPARE(progress.last().at(2).toInt(), 99);
    QCOMPARE(session.retryCount(), 0);
}

void tst_CloneSession::writeSendsTheWrittenRanges()
{
    Link link;
    QVERIFY(link.started);
    const MemoryImage radioBefore = randomImage(3);
    link.emulator->loadImage(radioBefore);
    MemoryImage image = programmedImage();
    const MemoryImage original = image;
    ChannelTable table;
    table.LoadChannelTable(image);

    CloneSession session(link.port, image, CloneSession::writeRequest(Ident, image), link.timing.clone);
    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);

    const MemoryImage radio = link.emulator->image();
    // Image addresses from 0xF60 on have no place in the radio.
    for (int address = 0; address < 0xF60; ++address) {
        quint8 expected = isWrittenAddress(address) ? original.byte(address) : radioBefore.byte(address);
        if (address >= 0xED3 && address <= 0xED5)
            expected = quint8(QByteArray::fromHex("090A1B").at(address - 0xED3));
        if (radio.byte(address) != expected)
            QFAIL(qPrintable(QStringLiteral("address %1").arg(address, 3, 16, QChar(u'0'))));
    }
    QCOMPARE(image.toByteArray(), original.toByteArray());
    QCOMPARE(link.frames().size(), 127);
    QCOMPARE(link.frames().last(), QByteArray("DONE"));
    QCOMPARE(link.lastFrameBaudRate(), 2400);
    QCOMPARE(session.progressValue(), 125);
}

void tst_CloneSession::bandsComeFromTheRadio()
{
    RadioEmulator::Options options = Link::unpaced();
    options.bands = BandLimits::fromTenthsOfMHz(1440, 1480, 4500, 4700);
    Link link(options);
    QVERIFY(link.started);
    MemoryImage image = programmedImage(); // odd channels at 145 MHz, even ones at 440 MHz
    const MemoryImage original = image;
    ChannelTable table;
    table.LoadChannelTable(image);
    CloneSession session(link.port, image, CloneSession::writeRequest(Ident, image), link.timing.clone);
    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);

    QCOMPARE(session.bands().band1Low, FrequencyValue::fromTenthsOfMHz(1440));
    QCOMPARE(session.bands().band2High, FrequencyValue::fromTenthsOfMHz(4700));
    const QByteArray radio = link.emulator->image().toByteArray();
    QCOMPARE(radio.mid(RecordAddress(0), RecordSize), original.toByteArray().mid(RecordAddress(0), RecordSize));
    QCOMPARE(radio.mid(RecordAddress(1), RecordSize), QByteArray(RecordSize, char(0xFF)));
    QCOMPARE(image.toByteArray(), original.toByteArray());
}

// An identification reply whose bands cannot be a radio's is a bad reply: nothing is written.
void tst_CloneSession::implausibleBandsWriteNothing()
{
    RadioEmulator::Options options = Link::unpaced();
    options.bands = BandLimits::fromTenthsOfMHz(1740, 1360, 4000, 4800);
    Link link(options);
    QVERIFY(link.started);
    link.emulator->loadImage(randomImage(12));
    const MemoryImage radioBefore = link.emulator->image();
    MemoryImage image = programmedImage();
    ChannelTable table;
    table.LoadChannelTable(image);
    CloneSession session(link.port, image, CloneSession::writeRequest(Ident, image), link.timing.clone);

    QCOMPARE(link.run(session, {false}), CloneSession::Outcome::Cancelled);

    QTRY_COMPARE(link.frames().size(), 9);
    QCOMPARE(link.frames().mid(0, 8), QList<QByteArray>(8, Ident));
    QCOMPARE(link.frames().last(), QByteArray("E"));
    QCOMPARE(link.emulator->image().toByteArray(), radioBefore.toByteArray());
}

void tst_CloneSession::silentRadio_data()
{
    QTest::addColumn<bool>("reading");
    QTest::newRow("read") << true;
    QTest::newRow("write") << false;
}

void tst_CloneSession::silentRadio()
{
    QFETCH(bool, reading);
    Link link;
    QVERIFY(link.started);
    link.emulator->setReplyFilter([](const QByteArray &, const QByteArray &) { return QByteArray(); });
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    CloneSession session(link.port, image,
        reading ? CloneSession::readRequest(Ident) : CloneSession::writeRequest(Ident, image), link.timing.clone);

    QCOMPARE(link.run(session, {false}), CloneSession::Outcome::Cancelled);

    QCOMPARE(link.questions, 1);
    QTRY_COMPARE(link.frames().size(), 9);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(link.frames().at(i), Ident);
    QCOMPARE(link.frames().last(), QByteArray("E"));
    QCOMPARE(link.lastFrameBaudRate(), 2400);
}

void tst_CloneSession::negativeReplyResendsSameFrame()
{
    Link link;
    QVERIFY(link.started);
    int refused = 0;
    link.emulator->setReplyFilter([&refused](const QByteArray &frame, const QByteArray &reply) {
        if (frame.startsWith("W") && refused == 0) {
            ++refused;
            return QByteArray("\x15");
        }
        return reply;
    });
    MemoryImage image = programmedImage();
    ChannelTable table;
    table.LoadChannelTable(image);
    CloneSession session(link.port, image, CloneSession::writeRequest(Ident, image), link.timing.clone);
    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);
    QCOMPARE(session.retryCount(), 1);
    QCOMPARE(link.frames().at(1), link.frames().at(2));
    QCOMPARE(link.frames().size(), 128);
}

void tst_CloneSession::shortReplyTimesOutAndResends()
{
    Link link;
    QVERIFY(link.started);
    int shortened = 0;
    link.emulator->setReplyFilter([&shortened](const QByteArray &frame, const QByteArray &reply) {
        if (frame == QByteArray::fromHex("520EA00E") && shortened++ == 0)
            return reply.left(10);
        return reply;
    });
    const MemoryImage radio = randomImage(4);
    link.emulator->loadImage(radio);
    MemoryImage image;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);
    QCOMPARE(session.retryCount(), 1);
    QCOMPARE(link.frames().at(2), link.frames().at(3));
    QCOMPARE(image.toByteArray().mid(0x00E, 14), radio.toByteArray().mid(0x00E, 14));
}

void tst_CloneSession::retryStartsOverWithIdentification()
{
    Link link;
    QVERIFY(link.started);
    MemoryImage image;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    // The radio falls silent at the fifth read request until the program starts over.
    bool silent = false;
    bool first = true;
    link.emulator->setReplyFilter([&silent, &first](const QByteArray &frame, const QByteArray &reply) {
        if (frame == Ident && !first)
            silent = false;
        if (frame == QByteArray::fromHex("520EA038") && first) {
            silent = true;
            first = false;
        }
        return silent ? QByteArray() : reply;
    });
    QCOMPARE(link.run(session, {true}), CloneSession::Outcome::Completed);
    QCOMPARE(link.questions, 1);
    const QList<QByteArray> frames = link.frames();
    // Identification, 4 answered requests, the fifth sent 8 times, then the identification again.
    QCOMPARE(frames.at(13), Ident);
    for (int i = 5; i < 13; ++i)
        QCOMPARE(frames.at(i), QByteArray::fromHex("520EA038"));
    QCOMPARE(frames.size(), 13 + 141);
}

void tst_CloneSession::failedReadLeavesImageUntouched()
{
    Link link;
    QVERIFY(link.started);
    link.emulator->loadImage(randomImage(5));
    link.emulator->setReplyFilter([](const QByteArray &frame, const QByteArray &reply) {
        return frame == QByteArray::fromHex("520EA600") ? QByteArray() : reply;
    });
    const MemoryImage before = randomImage(6);
    MemoryImage image = before;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    QCOMPARE(link.run(session, {false}), CloneSession::Outcome::Cancelled);
    QCOMPARE(image.toByteArray(), before.toByteArray());
    QTRY_COMPARE(link.frames().last(), QByteArray("E"));
}

void tst_CloneSession::radioGoneMidTransfer()
{
    Link link;
    QVERIFY(link.started);
    RadioEmulator *emulator = link.emulator.get();
    link.emulator->setReplyFilter([emulator](const QByteArray &frame, const QByteArray &reply) {
        if (frame == QByteArray::fromHex("520EA0EE"))
            emulator->deleteLater(); // the cable is pulled
        return reply;
    });
    link.emulator.release();
    MemoryImage image;
    InitMemoryImage(image);
    const MemoryImage before = image;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    QCOMPARE(link.run(session, {false}), CloneSession::Outcome::Cancelled);
    QCOMPARE(link.questions, 1);
    QCOMPARE(image.toByteArray(), before.toByteArray());
}

// Replies carry no address: a late reply must not be taken for the answer to another frame. The
// read ends with the radio's bytes, or fails and leaves the image as it was.
void tst_CloneSession::repliesNeverMispaired_data()
{
    QTest::addColumn<bool>("paced");
    QTest::addColumn<QByteArray>("request"); // its first reply is late
    QTest::addColumn<double>("delay"); // in reply timeouts
    QTest::addColumn<double>("secondDelay"); // of the reply to the request sent again
    QTest::addColumn<bool>("completes"); // the automatic retries are enough
    const QByteArray fifth = QByteArray::fromHex("520EA038");
    const QByteArray nearTheEnd = QByteArray::fromHex("5210B220"); // the replies after it are as long
    QTest::newRow("1.2 timeouts late near the end") << true << nearTheEnd << 1.2 << 0.0 << true;
    QTest::newRow("2.6 timeouts late") << true << fifth << 2.6 << 0.0 << true;
    QTest::newRow("6 timeouts late near the end, at once") << false << nearTheEnd << 6.0 << 0.0 << false;
    // The first reply answers the request sent again; the second, coming after it, falls into the
    // wait for the next request's reply.
    QTest::newRow("answered twice, the second in the next wait") << true << fifth << 1.25 << 0.4 << true;
}

void tst_CloneSession::repliesNeverMispaired()
{
    QFETCH(bool, paced);
    QFETCH(QByteArray, request);
    QFETCH(double, delay);
    QFETCH(double, secondDelay);
    QFETCH(bool, completes);
    RadioEmulator::Options options = Link::unpaced();
    options.paced = paced;
    Link link(options);
    QVERIFY(link.started);
    const int timeoutMs = link.timing.clone.replyTimeoutMs;
    const QList<int> delaysMs{int(delay * timeoutMs), int(secondDelay * timeoutMs)};
    const MemoryImage radio = randomImage(8);
    link.emulator->loadImage(radio);
    int delayed = 0;
    link.emulator->setReplyDelay([&](const QByteArray &frame) {
        return frame == request && delayed < delaysMs.size() ? delaysMs[delayed++] : 0;
    });
    const MemoryImage before = randomImage(9);
    MemoryImage image = before;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);

    const auto outcome = link.run(session, {false});

    QVERIFY(outcome.has_value());
    QCOMPARE(delayed > 1, true);
    if (*outcome == CloneSession::Outcome::Cancelled) {
        QVERIFY(!completes);
        QCOMPARE(image.toByteArray(), before.toByteArray());
        return;
    }
    for (int address = 0; address < MemoryImage::Size; ++address) {
        const quint8 expected = isReadAddress(address) ? radio.byte(address) : before.byte(address);
        if (image.byte(address) != expected)
            QFAIL(qPrintable(QStringLiteral("address %1").arg(address, 3, 16, QChar(u'0'))));
    }
}

// After a missed reply the line is watched once more, after the reply to the frame sent again,
// until the missed one could no longer come; the steps after it go out at full pace.
void tst_CloneSession::missedReplySlowsOnlyTheNextStep()
{
    Link link;
    QVERIFY(link.started);
    int requests = 0;
    link.emulator->setReplyFilter([&requests](const QByteArray &frame, const QByteArray &reply) {
        return frame.startsWith('R') && ++requests == 5 ? QByteArray() : reply;
    });
    MemoryImage image;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    QSignalSpy watches(&session.exchange(), &FrameExchange::quiet);

    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);

    QCOMPARE(session.retryCount(), 1);
    // Before the identification, before the request is sent again, and after its reply.
    QCOMPARE(watches.size(), 3);
    QCOMPARE(watches.at(2).at(1).toBool(), true);
}

// A reply that comes after its transfer gave up (here the last reply of a tune) is never taken
// for a reply of the next transfer, which starts as soon as the tune has given up: the write sends
// the channels as they are, and none of them is reported as refused.
void tst_CloneSession::lateReplyOfEarlierTransfer_data()
{
    // After the tune's last frame has reached the radio, in the tune's reply timeouts.
    QTest::addColumn<double>("delay");
    QTest::newRow("arrives while the identification is on the line") << 1.04;
    QTest::newRow("arrives with the identification reply") << 1.4;
}

void tst_CloneSession::lateReplyOfEarlierTransfer()
{
    QFETCH(double, delay);
    RadioEmulator::Options options = Link::unpaced();
    options.paced = true;
    // Read one byte late, these limits would exclude every channel.
    options.bands = BandLimits::fromTenthsOfMHz(1360, 1740, 4100, 4800);
    Link link(options);
    QVERIFY(link.started);
    link.port.close();
    const QString device = link.emulator->devicePath();
    SerialPortOpener tunePort([device] { return device; }, TestModeLine);
    TestModeSession tune(tunePort.opener(), options.testModeIdent, link.timing.testMode);
    const int delayMs = int(delay * link.timing.testMode.replyTimeoutMs);
    tune.run();
    QTRY_VERIFY(tune.isLive() && !tune.exchange().device());

    MemoryImage image = programmedImage();
    ChannelTable table;
    table.LoadChannelTable(image);
    CloneSession session(link.port, image, CloneSession::writeRequest(Ident, image), link.timing.clone);
    connect(&tune, &TestModeSession::chainEnded, &session, [&] {
        QVERIFY(openSerialPort(link.port, device, CloneLine, nullptr));
        session.start();
    });
    link.emulator->setReplyDelay([delayMs](const QByteArray &frame) { return frame == "done" ? delayMs : 0; });
    tune.leave();
    // The first page of the channel records, channels 1..18, has reached the radio.
    QTRY_VERIFY_WITH_TIMEOUT(session.stepIndex() > 16, 10000);

    QCOMPARE(session.bands().band2Low, FrequencyValue::fromTenthsOfMHz(4100));
    QCOMPARE(session.refusedChannels(), QList<RefusedChannel>());
    const QByteArray radio = link.emulator->image().toByteArray();
    for (int record = 0; record < 18; ++record) {
        const int address = RecordAddress(record);
        QCOMPARE(radio.mid(address, RecordSize).toHex(' '), image.toByteArray().mid(address, RecordSize).toHex(' '));
    }
}

void tst_CloneSession::verifyAfterWrite_data()
{
    QTest::addColumn<QList<int>>("wrongBytes"); // radio addresses where the radio stores another byte
    // The channels at 440 MHz lie outside the radio's bands: the write sends them empty, and that
    // is what the read-back is compared with. One read-back request goes unanswered once: the
    // verify retries as a read does.
    QTest::addColumn<bool>("narrowBandsAndRetry");
    QTest::addColumn<int>("differing");
    QTest::addColumn<int>("firstAddress");
    QTest::newRow("radio stores all") << QList<int>{} << true << 0 << -1;
    QTest::newRow("three wrong bytes") << QList<int>{0xAA1C, 0xAA1D, 0xB212} << false << 3 << 0xA1C;
    // The fixed bytes go last but lie below the tone table.
    QTest::newRow("lowest address first") << QList<int>{0xB212, 0xAED4} << false << 2 << 0xED4;
}

// The write is read back with a second chain and compared with what it sent; a byte the radio
// stored wrongly is found by the read-back, not by a changed reply.
void tst_CloneSession::verifyAfterWrite()
{
    QFETCH(QList<int>, wrongBytes);
    QFETCH(bool, narrowBandsAndRetry);
    QFETCH(int, differing);
    QFETCH(int, firstAddress);
    RadioEmulator::Options options = Link::unpaced();
    if (narrowBandsAndRetry)
        options.bands = BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4200);
    Link link(options);
    QVERIFY(link.started);
    link.emulator->setWriteFilter([&wrongBytes](const QByteArray &frame) {
        QByteArray stored = frame;
        const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
        for (const int wrong : wrongBytes) {
            if (wrong >= address && wrong < address + quint8(frame[1]))
                stored[4 + wrong - address] = char(stored[4 + wrong - address] ^ 0x5A);
        }
        return stored;
    });
    int dropped = narrowBandsAndRetry ? 0 : 1;
    link.emulator->setReplyFilter([&dropped](const QByteArray &frame, const QByteArray &reply) {
        return frame == QByteArray::fromHex("5210A400") && dropped++ == 0 ? QByteArray() : reply;
    });
    MemoryImage image = programmedImage();
    const MemoryImage original = image;
    ChannelTable table;
    table.LoadChannelTable(image);
    CloneSession session(link.port, image, CloneSession::writeRequest(Ident, image, true), link.timing.clone);
    QSignalSpy verifyStarted(&session, &CloneSession::verifyStarted);

    const auto outcome = link.run(session);

    QCOMPARE(outcome, differing ? CloneSession::Outcome::VerifyFailed : CloneSession::Outcome::Completed);
    QCOMPARE(session.readBackDifference().count, differing);
    QCOMPARE(session.readBackDifference().firstAddress, firstAddress);
    QCOMPARE(verifyStarted.size(), 1);
    QCOMPARE(session.retryCount(), narrowBandsAndRetry ? 1 : 0);
    // The radio's memory really holds other bytes than were sent.
    QList<int> storedWrongly;
    for (int step = 1; step <= 125; ++step) {
        const CloneFrames::WrittenBytes sent = CloneFrames::writtenBytes(step, session.writeCopy());
        for (int i = 0; i < sent.data.size(); ++i) {
            if (link.emulator->radioByte(quint16(sent.radio + i)) != quint8(sent.data[i]))
                storedWrongly.append(sent.radio + i);
        }
    }
    QList<int> expectedWrong = wrongBytes;
    std::sort(storedWrongly.begin(), storedWrongly.end());
    std::sort(expectedWrong.begin(), expectedWrong.end());
    QCOMPARE(storedWrongly, expectedWrong);
    if (narrowBandsAndRetry)
        QCOMPARE(
            link.emulator->image().toByteArray().mid(RecordAddress(1), RecordSize), QByteArray(RecordSize, char(0xFF)));
    QCOMPARE(image.toByteArray(), original.toByteArray());
    // The write, then a read request for exactly each write frame's addresses.
    const QList<QByteArray> frames = link.frames();
    const int resent = session.retryCount();
    QCOMPARE(frames.size(), 127 + 127 + resent);
    QCOMPARE(frames.at(127), Ident);
    QList<QByteArray> readBack = frames.mid(128, 125 + resent);
    if (resent)
        readBack.removeOne(QByteArray::fromHex("5210A400"));
    for (int step = 1; step <= 125; ++step) {
        const QByteArray &write = frames.at(step);
        QCOMPARE(readBack.at(step - 1).toHex(' '), (QByteArray("R") + write.mid(1, 3)).toHex(' '));
    }
    QCOMPARE(frames.last(), QByteArray("DONE"));
}

// One line per frame and per reply, in order, with the power-on password masked.
// At the radio's timing: the trace shows the pause after each frame.
void tst_CloneSession::traceOfFullRead()
{
    Link link(Link::unpaced(), RadioPace);
    QVERIFY(link.started);
    MemoryImage radio = randomImage(11);
    const QByteArray password = QByteArray::fromHex("01070309");
    for (int i = 0; i < 4; ++i)
        radio.setByte(0xEA2 + i, quint8(password[i]));
    link.emulator->loadImage(radio);
    QTemporaryDir dir;
    SerialTrace trace;
    QVERIFY(trace.open(dir.filePath("trace.txt"), "read", link.emulator->devicePath()));
    MemoryImage image;
    CloneSession session(link.port, image, CloneSession::readRequest(Ident), link.timing.clone);
    session.setTrace(&trace);
    QCOMPARE(link.run(session), CloneSession::Outcome::Completed);

    const QStringList lines = QString::fromUtf8(readFile(dir.filePath("trace.txt"))).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.first().startsWith("# ") && lines.first().endsWith(" read, port " + link.emulator->devicePath()));
    QCOMPARE(lines.size(), 1 + 141 + 140); // frames and replies
    const QRegularExpression format(R"(^ *(\d+) ms ([<>]) ((?:[0-9A-F]{2}|\*\*)(?: (?:[0-9A-F]{2}|\*\*))*)$)");
    qint64 time = 0;
    qint64 sentTime = -link.timing.clone.sendPauseMs;
    QString request;
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = format.match(lines.at(i));
        QVERIFY2(match.hasMatch() && lines.at(i).indexOf(" ms ") == 7, qPrintable(lines.at(i)));
        QVERIFY(match.captured(1).toLongLong() >= time);
        time = match.captured(1).toLongLong();
        const bool sent = i % 2 == 1;
        // Whole milliseconds, cut: a pause of 20 ms may show as 19.
        if (sent) {
            QVERIFY2(time - sentTime >= link.timing.clone.sendPauseMs - 1, qPrintable(lines.at(i)));
            sentTime = time;
        }
        QCOMPARE(match.captured(2), sent ? ">" : "<");
        const QString bytes = match.captured(3);
        QCOMPARE(bytes.contains("**"), !sent && request == "52 10 AE A0");
        if (sent)
            request = bytes;
    }
    QCOMPARE(lines.at(1).section(" > ", 1), QString::fromLatin1(Ident.toHex(' ').toUpper()));
    QCOMPARE(lines.last().section(" > ", 1), "44 4F 4E 45");
    const int row = int(lines.indexOf(QRegularExpression(".* > 52 10 AE A0$")));
    QVERIFY(row > 0);
    QByteArray expected = "06" + radio.toByteArray().mid(0xEA0, 16).toHex().toUpper();
    QString shown = QString::fromLatin1(QByteArray::fromHex(expected).toHex(' ').toUpper());
    shown.replace(3 * 3, 11, "** ** ** **"); // bytes 3..6 of the reply: radio 0xAEA2..0xAEA5
    QCOMPARE(lines.at(row + 1).section(" < ", 1), shown);
    QCOMPARE(image.toByteArray().mid(0xEA2, 4), password); // the digits were read, only the trace hides them
}

QTEST_GUILESS_MAIN(tst_CloneSession)
#include "tst_CloneSession.moc"
