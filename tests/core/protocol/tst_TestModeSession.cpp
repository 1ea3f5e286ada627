/*
 * Drives a TestModeSession against an emulated radio and checks the exact frames sent, the state
 * changes, the value shown and what the radio holds afterwards. A Bench starts the radio, opens
 * the session on its device path and records each chain of exchanges as it ends. A test calls a
 * control such as run() or setValue(), then nextChain() turns the event loop until the chain is
 * over and the port is released. Failure tests change, drop or delay replies, or use another
 * identification or a port that does not exist. Two table-driven tests check value bytes and
 * tuning codes without a radio.
 */
#include "LinkPace.h"
#include "core/protocol/FrameExchange.h"
#include "core/protocol/TestModeFrames.h"
#include "core/protocol/TestModeSession.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace vx48;
using namespace vx48::TestModeFrames;
using namespace vx48::test;

namespace {

// The session sends this to enter test mode, and the emulated radio answers to it by default. A
// Bench built with another radioIdent leaves the session without an answer.
const QByteArray Ident = "TEST48";
using State = TestModeSession::State;

// Runs the event loop until done() holds or limitMs have passed (a plain loop: QTest's waiting
// helpers sleep between rounds of events).
bool runUntil(const std::function<bool()> &done, int limitMs = 10000)
{
    // A condition that already holds returns at once, without a round of events.
    if (done())
        return true;
    QEventLoop loop;
    // Asks done() again every millisecond; port events and timers are delivered between the
    // questions, which is what lets the condition come true.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    // The loop is the context object, so a limit that has not run out yet is cancelled when the
    // loop is destroyed on return.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more instead of remembering what ended the loop, so a condition met just at the
    // limit still counts as met.
    return done();
}

// A virtual radio answering at the pace of its line, and a session on it, both at pace.
struct Bench
{
    // The order of the steps matters: the radio is started before its device path is read, and the
    // opener exists before the session built on it. A failed start is only kept in started, for
    // the test to check.
    explicit Bench(const QByteArray &radioIdent = Ident, const QString &path = {}, double pace = TestPace)
        : timing(timingAt(pace).testMode)
    {
        RadioEmulator::Options options = radioAt(pace, true);
        options.testModeIdent = radioIdent;
        radio = std::make_unique<RadioEmulator>(options);
        started = radio->start();
        // A given path replaces the radio's own, so the session can be pointed at a port the
        // running radio is not on.
        const QString device = path.isEmpty() ? radio->devicePath() : path;
        opener = std::make_unique<SerialPortOpener>([device] { return device; }, TestModeLine);
        session = std::make_unique<TestModeSession>(opener->opener(), Ident, timing);
        // The lambda keeps the address of this Bench, so a Bench has to stay where it was built; a
        // moved one would still have its chains appended to the old object.
        QObject::connect(session.get(), &TestModeSession::chainEnded, session.get(), [this](State chain, bool ok) {
            chains.append({chain, ok});
        });
    }

    // Waits for the next chain to end; its state and success.
    std::pair<State, bool> nextChain()
    {
        // Counting starts at the call: a chain that ended earlier is not returned. Call this right
        // after the control that starts the chain, with no event loop run in between.
        const qsizetype seen = chains.size();
        // The signal alone is not enough: the exchange must also have let go of its device, so the
        // next step starts with the port released. On a timeout the result is Idle and false,
        // which equals none of the pairs the tests expect, so the comparison fails there.
        if (!runUntil([&] { return chains.size() > seen && !session->exchange().device(); }))
            return {State::Idle, false};
        // This is the first chain that ended after the call, even if a further one has ended by
        // now.
        return chains.at(seen);
    }

    // Every frame since the identification, in hex.
    QStringList framesHex() const
    {
        QStringList frames;
        // The identification becomes the word ident and other frames their hex digits, so the
        // bytes 54 06 02 00 are listed as 54060200.
        for (const QByteArray &frame : radio->receivedFrames())
            frames.append(frame == Ident ? QStringLiteral("ident") : QString::fromLatin1(frame.toHex()));
        return frames;
    }

    TestModeTiming timing;
    std::unique_ptr<RadioEmulator> radio;
    std::unique_ptr<SerialPortOpener> opener;
    // Members are destroyed from last to first, so the session goes before the opener and the
    // radio it works on. Keep it declared after both.
    std::unique_ptr<TestModeSession> session;
    // One entry for each chainEnded signal in order of arrival: the state the chain ended in, then
    // whether it succeeded.
    QList<std::pair<State, bool>> chains;
    bool started = false;
};

// Byte arrays are compared as hex text so that a mismatch is printed in the same form as the
// tables here.
QString hex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the function of the same name
// with _data, where there is one. The class has no fields: a test that needs a radio builds its
// own Bench, so tests do not depend on each other's order.
class tst_TestModeSession : public QObject
{
    Q_OBJECT

private slots:
    void valueBytes_data();
    void valueBytes();
    void tuningPoints_data();
    void tuningPoints();
    void exchanges_data();
    void exchanges();
    void failedChainReturnsToIdle_data();
    void failedChainReturnsToIdle();
    void lateReplyNeverTakenForTheNextRun_data();
    void lateReplyNeverTakenForTheNextRun();
    void dragEndsWithRadioAtShownValue();
    void portThatCannotOpen();
    void controlsLockedOutsideIdle();
    void unacknowledgedFrameFailsItsChain_data();
    void unacknowledgedFrameFailsItsChain();
    void erasedValueIsNotSet();
};

void tst_TestModeSession::valueBytes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bytes");
    // The A4 rows hold 511 minus the value, shifted left by five bits. For 250 that is 261, or
    // 0x105, which becomes 0x20A0; for 300 it is 211, or 0xD3, which becomes 0x1A60.
    QTest::newRow("A4 250") << 4 << 250 << QByteArray::fromHex("20A0");
    QTest::newRow("A4 300") << 4 << 300 << QByteArray::fromHex("1A60");
    QTest::newRow("A4 0") << 4 << 0 << QByteArray::fromHex("3FE0");
    QTest::newRow("A4 511") << 4 << 511 << QByteArray::fromHex("0000");
    // 511 - 504 = 7, and 7 shifted left by five is 0xE0, so the whole value sits in the second
    // byte. A decoder that looked at the first byte alone would miss it.
    QTest::newRow("A4 504") << 4 << 504 << QByteArray::fromHex("00E0");
    // The other items here carry the value unchanged in the first byte and zero in the second: 77
    // is 0x4D.
    QTest::newRow("A5 77") << 5 << 77 << QByteArray::fromHex("4D00");
    QTest::newRow("A1 255") << 1 << 255 << QByteArray::fromHex("FF00");
}

void tst_TestModeSession::valueBytes()
{
    QFETCH(int, item);
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    QCOMPARE(hex(encodeValue(item, value)), hex(bytes));
    QCOMPARE(decodeValue(item, quint8(bytes[0]), quint8(bytes[1])), value);
    // Whatever the radio sends, the value stays in range.
    QCOMPARE(decodeValue(4, 0xFF, 0xFF), 0);
    // A read reply is the acknowledgement 06 followed by both value bytes. With one value byte
    // missing there is no value at all, rather than one made from half of the bytes.
    QCOMPARE(valueOfReadReply(4, QByteArray::fromHex("0620A0")), std::optional(250));
    QCOMPARE(valueOfReadReply(4, QByteArray::fromHex("0620")), std::nullopt);
}

void tst_TestModeSession::tuningPoints_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("address");
    // A1 and A3 have one code each. From A4 on, an item has four: its first code, plus 1 for High,
    // plus 2 for Narrow. A5 starts at 7, so Low 12.5 is 7 + 2 = 9; A6 High 12.5 is 11 + 1 + 2 =
    // 14.
    QTest::newRow("A1 ignores the options") << 1 << true << true << 0 << 0xAEE2;
    QTest::newRow("A3") << 3 << false << false << 2 << 0xAEE4;
    // A4 values take two bytes each, so the address moves by two per code: code 6 lies at 0xAEE6 +
    // 2 * 3 = 0xAEEC. From A5 on it moves by one: code 14 lies at 0xAEEE + 7 = 0xAEF5.
    QTest::newRow("A4 Low 25") << 4 << false << false << 3 << 0xAEE6;
    QTest::newRow("A4 High 25") << 4 << true << false << 4 << 0xAEE8;
    QTest::newRow("A4 High 12.5") << 4 << true << true << 6 << 0xAEEC;
    QTest::newRow("A5 Low 25") << 5 << false << false << 7 << 0xAEEE;
    QTest::newRow("A5 Low 12.5") << 5 << false << true << 9 << 0xAEF0;
    QTest::newRow("A6 High 12.5") << 6 << true << true << 14 << 0xAEF5;
}

void tst_TestModeSession::tuningPoints()
{
    QFETCH(int, item);
    QFETCH(bool, high);
    QFETCH(bool, narrow);
    QFETCH(int, code);
    QFETCH(int, address);
    const TuningPoint point{
        item, high ? TestFrequency::High : TestFrequency::Low, narrow ? Bandwidth::Narrow : Bandwidth::Wide};
    QCOMPARE(int(point.code()), code);
    QCOMPARE(int(point.address()), address);
    // The radio finds the same place from the code.
    const auto back = pointOfCode(code);
    // QVERIFY leaves the test on failure, so back is not dereferenced when it is empty.
    QVERIFY(back.has_value());
    QCOMPARE(int(back->address()), address);
    QCOMPARE(back->item, item);
    // Codes count from zero, so CodeCount is the first number that names no point.
    QVERIFY(!pointOfCode(CodeCount).has_value());
}

// Run, then a value change, then OK or Cancel, frame by frame against the radio; every frame
// reaches the radio while the line is still at 2400,N,8,2.
void tst_TestModeSession::exchanges_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<QByteArray>("stored"); // in the radio before
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("change"); // -1: none
    QTest::addColumn<QString>("finish"); // "ok", "cancel" or "" (stays Live)
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QByteArray>("storedAfter");
    QTest::addColumn<double>("pace");

    // The read frame is 54 (T), the tuning code and 02 00. A4 High 12.5 has code 6, hence
    // 54060200.
    QTest::newRow("read A4 High 12.5") << 4 << true << true << QByteArray::fromHex("20A0") << 250 << -1 << ""
                                       << QStringList{"ident", "54060200"} << QByteArray::fromHex("20A0") << TestPace;
    // A live set is 41 (A), the code and the value bytes. It changes only what the radio is using
    // at the moment, so the stored bytes stay 20A0 although 300 was set.
    QTest::newRow("set A4 High 12.5 to 300")
        << 4 << true << true << QByteArray::fromHex("20A0") << 250 << 300 << ""
        << QStringList{"ident", "54060200", "41061a60"} << QByteArray::fromHex("20A0") << TestPace;
    // OK sends done, then the store frame, then DONE. The store frame is 57 (W), the number of
    // bytes, the address and the value bytes: 01 stores just 4D at 0xAEEE, although the 00 after
    // it is sent too.
    QTest::newRow("OK on A5 Low 25 with 77")
        << 5 << false << false << QByteArray::fromHex("10") << 16 << 77 << "ok"
        << QStringList{"ident", "54070200", "41074d00", "646f6e65", "5701aeee4d00", "444f4e45"}
        << QByteArray::fromHex("4D") << RadioPace;
    // The stored 0000 reads as 511. The new value 0 becomes 3FE0, and the count 02 makes the radio
    // store both bytes.
    QTest::newRow("OK on A4 Low 25 stores two bytes")
        << 4 << false << false << QByteArray::fromHex("0000") << 511 << 0 << "ok"
        << QStringList{"ident", "54030200", "41033fe0", "646f6e65", "5702aee63fe0", "444f4e45"}
        << QByteArray::fromHex("3FE0") << TestPace;
    // Cancel leaves with done and DONE and no store frame between them, so the 0x80 in the radio
    // survives the live value 90 (0x5A).
    QTest::newRow("Cancel on A1") << 1 << false << false << QByteArray::fromHex("80") << 128 << 90 << "cancel"
                                  << QStringList{"ident", "54000200", "41005a00", "646f6e65", "444f4e45"}
                                  << QByteArray::fromHex("80") << TestPace;
    // Without a change no live set is sent. A6 High 25 has code 11 + 1 = 12, which is the 0c in
    // the read frame.
    QTest::newRow("Cancel right after Run")
        << 6 << true << false << QByteArray::fromHex("33") << 0x33 << -1 << "cancel"
        << QStringList{"ident", "540c0200", "646f6e65", "444f4e45"} << QByteArray::fromHex("33") << TestPace;
}

void tst_TestModeSession::exchanges()
{
    QFETCH(int, item);
    QFETCH(bool, high);
    QFETCH(bool, narrow);
    QFETCH(QByteArray, stored);
    QFETCH(int, read);
    QFETCH(int, change);
    QFETCH(QString, finish);
    QFETCH(QStringList, frames);
    QFETCH(QByteArray, storedAfter);
    QFETCH(double, pace);
    Bench bench(Ident, {}, pace);
    QVERIFY(bench.started);
    TestModeSession &session = *bench.session;
    // The item and its options are chosen before run(), because setItem() is refused once the
    // session has left Idle.
    QVERIFY(session.setItem(item));
    session.setTestFrequency(high ? TestFrequency::High : TestFrequency::Low);
    session.setBandwidth(narrow ? Bandwidth::Narrow : Bandwidth::Wide);
    // Taken only after the item, frequency and bandwidth are set, as all three decide the address.
    const int address = session.point().address();
    // A copy of the radio's memory is changed and loaded back before the Run reads it. Image
    // offsets start at radio address 0xA000, so 0xAEE6 is offset 0xEE6.
    MemoryImage image = bench.radio->image();
    for (qsizetype i = 0; i < stored.size(); ++i)
        image.setByte(address - 0xA000 + int(i), quint8(stored[i]));
    bench.radio->loadImage(image);
    // Must be listening before run(), which moves to Entering before it returns.
    QSignalSpy states(&session, &TestModeSession::stateChanged);

    session.run();
    QCOMPARE(session.state(), State::Entering);
    // Entering and reading form one chain, which is reported once, under the state it ended in.
    QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
    QCOMPARE(session.state(), State::Live);
    QCOMPARE(session.value(), read);
    QCOMPARE(session.lastReadValue(), read);
    QCOMPARE(session.maximum(), item == 4 ? 511 : 255);
    QCOMPARE(states.at(0).at(0).value<State>(), State::Entering);
    QCOMPARE(states.at(1).at(0).value<State>(), State::Reading);

    if (change >= 0) {
        session.setValue(change);
        QCOMPARE(session.state(), State::Setting);
        QCOMPARE(bench.nextChain(), std::make_pair(State::Setting, true));
        QCOMPARE(session.state(), State::Live);
        // The live value is asked from the radio itself, so this does not rest on what the session
        // believes it has sent.
        QCOMPARE(bench.radio->liveTuningValue(session.point().code()), std::optional(change));
    }
    // OK ends in Storing and Cancel in Leaving. pressClose() answers false here because the
    // session first has to take the radio out of test mode; once Idle it answers true.
    if (finish == u"ok")
        session.pressRun();
    else if (finish == u"cancel")
        QVERIFY(!session.pressClose());
    if (!finish.isEmpty()) {
        QCOMPARE(bench.nextChain(), std::make_pair(finish == u"ok" ? State::Storing : State::Leaving, true));
        QCOMPARE(session.state(), State::Idle);
        QVERIFY(!bench.radio->inTestMode());
    }

    QCOMPARE(bench.framesHex(), frames);
    // Covers as many bytes as the row stored: one for A5, two for A4.
    for (qsizetype i = 0; i < stored.size(); ++i)
        QCOMPARE(bench.radio->radioByte(quint16(address + i)), quint8(storedAfter[i]));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // The line settings of a frame are optional and may be filled in later than the frame
        // itself, so wait for them before dereferencing.
        QVERIFY(runUntil([&] { return bench.radio->frameLine(i).has_value(); }));
        QCOMPARE(bench.radio->frameLine(i)->baudRate, 2400);
        QCOMPARE(bench.radio->frameLine(i)->stopBits, 2);
    }
}

void tst_TestModeSession::failedChainReturnsToIdle_data()
{
    QTest::addColumn<QByteArray>("radioIdent");
    QTest::addColumn<QByteArray>("changed"); // the frame whose reply the radio changes
    // "cut": its last byte missing; "nak": 15 instead of 06 first; "extra": one byte more
    QTest::addColumn<QString>("change");
    QTest::addColumn<State>("failing");
    QTest::addColumn<int>("frames");
    // The read frame for code 0, which is the point of a new session; this test never calls
    // setItem().
    const QByteArray read = QByteArray::fromHex("54000200");
    // The radio knows another identification, so it neither answers nor counts the frame: zero
    // received frames, and the change column plays no part.
    QTest::newRow("no answer to the enter string")
        << QByteArray("OTHER1") << QByteArray() << "cut" << State::Entering << 0;
    QTest::newRow("short read reply") << Ident << read << "cut" << State::Reading << 2;
    QTest::newRow("short enter reply") << Ident << Ident << "cut" << State::Entering << 1;
    QTest::newRow("read reply without 06") << Ident << read << "nak" << State::Reading << 2;
    QTest::newRow("byte after the read reply") << Ident << read << "extra" << State::Reading << 2;
}

// The value shown is never one of a failed read.
void tst_TestModeSession::failedChainReturnsToIdle()
{
    QFETCH(QByteArray, radioIdent);
    QFETCH(QByteArray, changed);
    QFETCH(QString, change);
    QFETCH(State, failing);
    QFETCH(int, frames);
    Bench bench(radioIdent);
    QVERIFY(bench.started);
    // The filter refers to the test's own variables. They are declared before the Bench and so
    // outlive the radio that calls it.
    bench.radio->setReplyFilter([&](const QByteArray &frame, const QByteArray &reply) {
        if (frame != changed)
            return reply;
        // Only the first byte is replaced and the length stays right, so the failure can come from
        // nothing but the missing 06.
        if (change == u"nak")
            return '\x15' + reply.mid(1);
        return change == u"extra" ? reply + '\x06' : reply.left(reply.size() - 1);
    });

    bench.session->run();
    QCOMPARE(bench.nextChain(), std::make_pair(failing, false));
    QCOMPARE(bench.session->state(), State::Idle);
    QCOMPARE(bench.session->value(), 0);
    // The count shows that nothing was sent after the failing frame: a failed read ends at two
    // frames, the identification and the read itself.
    QCOMPARE(bench.radio->receivedFrames().size(), frames);
    QVERIFY(!bench.session->exchange().device());
}

// A store whose reply comes after the chain gave up: the radio has stored the value, and the
// late reply is never taken for a reply of the next Run, which starts as soon as the store has
// given up. That Run reads the stored value or fails; the one after it reads the value.
void tst_TestModeSession::lateReplyNeverTakenForTheNextRun_data()
{
    // After the store frame has reached the radio, in reply timeouts.
    QTest::addColumn<double>("delay");
    // Both delays are above one timeout, so the session has given up before the reply comes. 1.04
    // puts it 4 % of a timeout after that moment at the earliest, 1.4 puts it 40 % after.
    QTest::newRow("arrives while the enter string is on the line") << 1.04;
    QTest::newRow("arrives during the Run") << 1.4;
}

void tst_TestModeSession::lateReplyNeverTakenForTheNextRun()
{
    QFETCH(double, delay);
    Bench bench;
    QVERIFY(bench.started);
    const int delayMs = int(delay * bench.timing.replyTimeoutMs);
    TestModeSession &session = *bench.session;
    QVERIFY(session.setItem(5));
    session.run();
    QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
    session.setValue(77);
    QCOMPARE(bench.nextChain(), std::make_pair(State::Setting, true));
    // Only store frames begin with W; the other frames are answered without extra delay, so the
    // chain fails at the store and nowhere else.
    bench.radio->setReplyDelay([delayMs](const QByteArray &frame) { return frame.startsWith('W') ? delayMs : 0; });
    // Starting the next Run from inside chainEnded leaves the smallest possible gap after the
    // failed store. Other chains are ignored, or each Run would start another.
    connect(&session, &TestModeSession::chainEnded, &session, [&session](State chain) {
        if (chain != State::Storing)
            return;
        // Clears the 77 still shown, so a 77 seen later must have come from a read.
        session.setValue(0);
        session.run();
    });
    const qsizetype before = bench.chains.size();

    session.pressRun();
    // Waits for two endings, the failed store and the Run started from the handler. nextChain()
    // would report only the first of them.
    QVERIFY(runUntil([&] { return bench.chains.size() == before + 2 && !session.exchange().device(); }));
    QCOMPARE(bench.chains.at(before), std::make_pair(State::Storing, false));
    QCOMPARE(bench.radio->storedTuningValue(session.point().code()), 77);
    // The late reply may spoil this Run or miss it, and both are accepted. What must not happen is
    // a success with another value, or a failure that leaves a value behind.
    if (bench.chains.at(before + 1).second) {
        QCOMPARE(session.value(), 77);
    } else {
        QCOMPARE(session.value(), 0);
        session.run();
        QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
        QCOMPARE(session.value(), 77);
    }
}

// Changes that come while a value is being set reach the radio once that chain is over. The
// changes come 3 ms apart, as from a slider dragged on a real line.
void tst_TestModeSession::dragEndsWithRadioAtShownValue()
{
    Bench bench(Ident, {}, RadioPace);
    QVERIFY(bench.started);
    TestModeSession &session = *bench.session;
    session.run();
    QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
    // Created after the Run, so it counts only the values set by the drag.
    QSignalSpy sent(&session, &TestModeSession::valueSet);

    // The loop makes 31 changes, from 100 to 160 in steps of 2. qWait() runs the event loop, so
    // chains start and end between them.
    for (int value = 100; value <= 160; value += 2) {
        session.setValue(value);
        QTest::qWait(3);
    }
    QVERIFY(runUntil([&] { return session.isLive() && !session.exchange().device(); }));
    QCOMPARE(session.value(), 160);
    QCOMPARE(bench.radio->liveTuningValue(0), std::optional(160));
    QCOMPARE(sent.last().at(0).toInt(), 160);
    // Fewer acknowledged sets than the 31 changes means that values passed over during a running
    // chain were dropped and only a later one was sent.
    QVERIFY(sent.size() < 31);
}

void tst_TestModeSession::portThatCannotOpen()
{
    Bench bench(Ident, QStringLiteral("/nonexistent/vx48-radio"));
    QSignalSpy errors(bench.session.get(), &TestModeSession::portError);
    // The failure is reported before run() returns, so the checks follow directly and no chain is
    // waited for.
    bench.session->run();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.at(0).at(0).toString().contains(u"/nonexistent/vx48-radio"));
    QCOMPARE(bench.session->state(), State::Idle);
}

void tst_TestModeSession::controlsLockedOutsideIdle()
{
    Bench bench;
    QVERIFY(bench.started);
    TestModeSession &session = *bench.session;
    QVERIFY(session.setItem(4));
    // Values are limited to the item's maximum: 600 becomes 511 for A4. Choosing A2, whose maximum
    // is 255, then lowers the value again and announces that once.
    session.setValue(600);
    QCOMPARE(session.value(), 511);
    QSignalSpy values(&session, &TestModeSession::valueChanged);
    QVERIFY(session.setItem(2));
    QCOMPARE(session.value(), 255);
    QCOMPARE(values.size(), 1);
    QVERIFY(!session.setItem(7));

    session.run();
    // No value has been read yet: OK does nothing, and the item stays.
    session.pressRun();
    // Refused while entering and again when Live, so the point that was read stays the one that is
    // set and stored.
    QVERIFY(!session.setItem(1));
    QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
    QVERIFY(!session.setItem(1));
    QCOMPARE(session.point().item, 2);
    // The first press starts leaving and answers false; only the press made in Idle answers true.
    // A window can thus close on true alone.
    QVERIFY(!session.pressClose());
    QCOMPARE(bench.nextChain(), std::make_pair(State::Leaving, true));
    QVERIFY(session.pressClose());
    // Code 1 is A2. There is neither a live set nor a store frame, which shows that the early OK
    // had no delayed effect.
    QCOMPARE(bench.framesHex(), (QStringList{"ident", "54010200", "646f6e65", "444f4e45"}));
}

namespace {

using Step = TestModeFailure::Step;
using Fault = TestModeFailure::Fault;

} // namespace

// Every frame but the read has its acknowledgement (the identification reply, or 06): anything
// else ends the chain as failed at that frame, nothing more is sent, and failure() tells what came.
void tst_TestModeSession::unacknowledgedFrameFailsItsChain_data()
{
    QTest::addColumn<QByteArray>("frame"); // the frame whose reply the radio changes
    QTest::addColumn<QByteArray>("reply"); // empty: none
    QTest::addColumn<State>("chain");
    QTest::addColumn<Step>("step");
    QTest::addColumn<Fault>("fault");

    const QByteArray nak("\x15");
    // A5 Low 25 has code 7 and 77 is 0x4D. These frames must match what the test below makes the
    // session send, or the filter would never act.
    const QByteArray set = QByteArray::fromHex("41074d00");
    const QByteArray done("done");
    const QByteArray store = QByteArray::fromHex("5701aeee4d00");
    // 06 first, but band limits no radio has (all zero).
    const QByteArray badBands = '\x06' + QByteArray(17, '\0');
    QTest::newRow("identification NAK") << Ident << nak << State::Entering << Step::Enter << Fault::Refused;
    QTest::newRow("identification without bands")
        << Ident << badBands << State::Entering << Step::Enter << Fault::BadReply;
    QTest::newRow("identification silence")
        << Ident << QByteArray() << State::Entering << Step::Enter << Fault::NoReply;
    QTest::newRow("live set NAK") << set << nak << State::Setting << Step::Set << Fault::Refused;
    QTest::newRow("live set garbage") << set << QByteArray("?") << State::Setting << Step::Set << Fault::BadReply;
    QTest::newRow("live set silence") << set << QByteArray() << State::Setting << Step::Set << Fault::NoReply;
    QTest::newRow("done NAK") << done << nak << State::Storing << Step::LeaveLive << Fault::Refused;
    // 07 differs from 06 in the lowest bit, and the 86 used for the store differs in the highest.
    // Both must be refused, so the acknowledgement has to match in all eight bits.
    QTest::newRow("done garbage") << done << QByteArray("\x07") << State::Storing << Step::LeaveLive << Fault::BadReply;
    QTest::newRow("done silence") << done << QByteArray() << State::Storing << Step::LeaveLive << Fault::NoReply;
    QTest::newRow("store NAK") << store << nak << State::Storing << Step::Store << Fault::Refused;
    QTest::newRow("store garbage") << store << QByteArray("\x86") << State::Storing << Step::Store << Fault::BadReply;
    QTest::newRow("store silence") << store << QByteArray() << State::Storing << Step::Store << Fault::NoReply;
}

void tst_TestModeSession::unacknowledgedFrameFailsItsChain()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    QFETCH(State, chain);
    QFETCH(Step, step);
    QFETCH(Fault, fault);
    Bench bench;
    QVERIFY(bench.started);
    TestModeSession &session = *bench.session;
    QVERIFY(session.setItem(5));
    // Only the reply to the chosen frame is replaced; an empty one means that the radio stays
    // silent.
    bench.radio->setReplyFilter(
        [&](const QByteArray &received, const QByteArray &normal) { return received == frame ? reply : normal; });
    QSignalSpy acknowledged(&session, &TestModeSession::valueSet);

    session.run();
    // Walks through the chains that must succeed first, stopping before the one under test: none
    // for Entering, the Run for Setting, the Run and the live set for Storing.
    if (chain != State::Entering) {
        QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
        session.setValue(77);
        if (chain == State::Storing) {
            QCOMPARE(bench.nextChain(), std::make_pair(State::Setting, true));
            session.pressRun();
        }
    }

    QCOMPARE(bench.nextChain(), std::make_pair(chain, false));
    QCOMPARE(session.state(), State::Idle);
    QCOMPARE(session.failure().step, step);
    QCOMPARE(session.failure().fault, fault);
    // The failure keeps the whole reply that was received, and nothing when none came.
    QCOMPARE(session.failure().reply, reply.left(fault == Fault::NoReply ? 0 : reply.size()));
    // In the Storing rows the live set before OK was acknowledged, which gives the one signal. A
    // failed set must not give any.
    QCOMPARE(acknowledged.size(), chain == State::Storing ? 1 : 0);
    QCOMPARE(bench.radio->receivedFrames().constLast(), frame);
}

// A read of FF FF finds a value that was never stored: not set until one is chosen; OK without one
// stores nothing, and a chosen value is sent even when it is the 0 shown.
void tst_TestModeSession::erasedValueIsNotSet()
{
    Bench bench;
    QVERIFY(bench.started);
    TestModeSession &session = *bench.session;
    QVERIFY(session.setItem(4));
    QSignalSpy setChanges(&session, &TestModeSession::valueSetChanged);

    session.run();
    QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
    // FF FF decodes to 0 for A4, the same number as a stored 3FE0, so the value alone cannot tell
    // the two apart and a separate flag is needed.
    QVERIFY(!session.valueIsSet());
    QVERIFY(!session.lastReadIsSet());
    QCOMPARE(session.value(), 0);
    QCOMPARE(setChanges.size(), 1);
    // With no value set, OK takes the same way out as Cancel: the chain ends as Leaving and no
    // store frame is sent.
    session.pressRun();
    QCOMPARE(bench.nextChain(), std::make_pair(State::Leaving, true));
    QCOMPARE(bench.framesHex(), (QStringList{"ident", "54030200", "646f6e65", "444f4e45"}));

    // Makes the frame list below cover the second Run only.
    bench.radio->clearReceivedFrames();
    session.run();
    QCOMPARE(bench.nextChain(), std::make_pair(State::Reading, true));
    // 0 is already shown, so a check for a changed number would send nothing. Choosing it still
    // counts as setting it, and 3FE0 goes out.
    session.setValue(0);
    QVERIFY(session.valueIsSet());
    QCOMPARE(bench.nextChain(), std::make_pair(State::Setting, true));
    session.pressRun();
    QCOMPARE(bench.nextChain(), std::make_pair(State::Storing, true));
    QCOMPARE(bench.radio->storedTuningValue(session.point().code()), 0);
    QCOMPARE(bench.framesHex(), (QStringList{"ident", "54030200", "41033fe0", "646f6e65", "5702aee63fe0", "444f4e45"}));
}

// Supplies main() with a QCoreApplication, whose event loop the ports and timers need, and no
// display. The moc output is included below because the Q_OBJECT class is declared in a source
// file.
QTEST_GUILESS_MAIN(tst_TestModeSession)
#include "tst_TestModeSession.moc"
