#include "TestSupport.h"
#include "VirtualTransfer.h"
#include "core/image/MemoryImage.h"
#include "core/jobs/FleetWrite.h"
#include "core/protocol/CloneFrames.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/CloneTransfer.h"
#include "core/protocol/LinkTiming.h"
#include "core/serial/LinkClock.h"
#include "core/serial/SerialLink.h"
#include "core/virtualradio/CloneResponder.h"
#include "core/virtualradio/RadioResponder.h"
#include "core/virtualradio/VirtualClock.h"
#include "core/virtualradio/VirtualLine.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

constexpr qint64 NsPerMs = 1'000'000;
const QByteArray Ident = "PROG48";
constexpr BandLimits Bands = BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4800);
const CloneTiming RadioTiming = LinkTiming::radio().clone;
constexpr qint64 WaitLimitMs = 30'000;
// How long a radio stays on the cable after its last transfer before it is taken off.
constexpr int TakeOffMs = 1500;
// A cable left empty long enough between two radios, and one put back too soon.
const int ProperAbsenceMs = 2 * RadioTiming.radioAbsenceMs;
const int ShortAbsenceMs = RadioTiming.radioAbsenceMs / 2;
// Longer than any run here, in virtual time.
constexpr qint64 RunLimitNs = 60LL * 60 * 1000 * NsPerMs;
// A radio falls silent after this many of the write's frames.
constexpr int SilentAfterWrites = 40;
// Where a radio stores a written byte wrongly: in channel 5.
constexpr int WrongImageAddress = RecordAddress(4) + 2;

// The data file written into every radio: random bytes with 128 channels in the radio's bands.
MemoryImage fileImage()
{
    MemoryImage image = randomImage(33);
    storeChannels(image, [](int row) {
        const QString rx = QStringLiteral("%1.02500").arg(row % 2 ? 150 : 430);
        return QStringList{
            rx, rx, "None", "D023N", "Low", "Narrow", "No", "Off", "On", "On", "Off", QStringLiteral("F%1").arg(row)};
    });
    return image;
}

// The memory every radio holds before it is written.
QByteArray freshMemory()
{
    QRandomGenerator random(5);
    QByteArray memory(RadioResponse::AddressSpace, Qt::Uninitialized);
    for (char &byte : memory)
        byte = char(random.bounded(256));
    return memory;
}

bool isCommand(const QByteArray &frame, quint8 command)
{
    return !frame.isEmpty() && quint8(frame.front()) == command;
}

// The memory of a fresh radio after one write of the file.
QByteArray memoryWrittenOnce()
{
    QByteArray memory = freshMemory();
    CloneResponder radio(Ident, Bands, memory);
    MemoryImage image = fileImage();
    const VirtualTransfer write = runVirtualTransfer(radio, image, CloneSession::writeRequest(Ident, image));
    return write.outcome == CloneSession::Outcome::Completed ? memory : QByteArray();
}

// One radio: its memory, its side of the clone protocol and the fault a row gives it.
class Radio final : public RadioResponder
{
public:
    enum class Fault {
        None,
        FallsSilentMidWrite, // stops answering anything after SilentAfterWrites write frames
        StoresAByteWrongly, // the byte at WrongImageAddress
    };

    explicit Radio(Fault fault = Fault::None)
        : m_fault(fault)
        , m_memory(freshMemory())
        , m_clone(Ident, Bands, m_memory)
    {
    }

    Scan scan(QByteArrayView input) const override { return m_clone.scan(input); }
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return m_clone.ident(); }
    bool inSession() const override { return m_clone.inSession(); }
    void drop() override { m_clone.drop(); }

    const QByteArray &memory() const { return m_memory; }
    // Every frame it took, in order.
    const QList<QByteArray> &frames() const { return m_frames; }
    // Called with each frame as it arrives, before it is answered.
    std::function<void(const QByteArray &frame)> onFrame;

private:
    void storeWrongly(const QByteArray &frame);

    const Fault m_fault;
    QByteArray m_memory;
    CloneResponder m_clone;
    QList<QByteArray> m_frames;
    int m_writes = 0;
};

RadioResponder::Response Radio::respond(QByteArrayView frame)
{
    const QByteArray bytes = frame.toByteArray();
    m_frames.append(bytes);
    if (onFrame)
        onFrame(bytes);
    Response response = m_clone.respond(frame);
    if (!isCommand(bytes, CloneFrames::WriteCommand))
        return response;
    ++m_writes;
    if (m_fault == Fault::FallsSilentMidWrite && m_writes > SilentAfterWrites)
        response.reply.clear();
    if (m_fault == Fault::StoresAByteWrongly)
        storeWrongly(bytes);
    return response;
}

void Radio::storeWrongly(const QByteArray &frame)
{
    const int wrong = CloneFrames::ClonedAreas[0].radio + WrongImageAddress;
    const int first = quint8(frame[2]) << 8 | quint8(frame[3]);
    if (wrong >= first && wrong < first + quint8(frame[1]))
        m_memory[wrong] = char(~m_memory[wrong]);
}

// The cable the run talks over, with radios put on and taken off in the order of the list (a
// radio may come more than once). A radio whose session has ended and that gets no further
// transfer within TakeOffMs is taken off, unless it is left on; the cable then stays empty for
// absentMs before the next one is put on.
class Cable final : public RadioResponder
{
public:
    Cable(VirtualClock &clock, QList<Radio *> radios, int absentMs, bool leftOn)
        : m_clock(clock)
        , m_radios(std::move(radios))
        , m_absentMs(absentMs)
        , m_leftOn(leftOn)
        , m_on(m_radios.value(0))
        , m_takeOff(&clock, [this] { takeOff(); })
        , m_putOn(&clock, [this] { m_on = m_radios.value(m_next++); })
    {
    }

    // Opens lines on this cable.
    LineOpener opener(const LineTiming &timing)
    {
        return [this, timing](QString *) -> std::unique_ptr<QIODevice> {
            auto line = std::make_unique<VirtualLine>(m_clock, *this, timing);
            m_lines.append(line.get());
            return line;
        };
    }
    // Whether an abort byte reached a radio while a reply was still on its way to the program.
    bool abortCrossedAReply() const { return m_abortCrossedAReply; }

    Scan scan(QByteArrayView input) const override { return m_on ? m_on->scan(input) : Scan::unknown(); }
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return m_on ? m_on->ident() : QByteArrayView(); }
    bool inSession() const override { return m_on && m_on->inSession(); }
    void drop() override
    {
        if (m_on)
            m_on->drop();
    }

private:
    void takeOff();
    bool carryingAReply() const
    {
        return std::any_of(m_lines.cbegin(), m_lines.cend(), [](const auto &line) { return line && line->carrying(); });
    }

    VirtualClock &m_clock;
    const QList<Radio *> m_radios;
    const int m_absentMs;
    const bool m_leftOn;
    Radio *m_on; // null while the cable is empty
    qsizetype m_next = 1;
    LinkTimer m_takeOff;
    LinkTimer m_putOn;
    QList<QPointer<VirtualLine>> m_lines;
    bool m_abortCrossedAReply = false;
};

RadioResponder::Response Cable::respond(QByteArrayView frame)
{
    if (frame == CloneFrames::AbortByte && carryingAReply())
        m_abortCrossedAReply = true;
    // A transfer under way keeps the radio on; an identification alone (a probe) does not.
    const QByteArray bytes = frame.toByteArray();
    if (isCommand(bytes, CloneFrames::ReadCommand) || isCommand(bytes, CloneFrames::WriteCommand))
        m_takeOff.stop();
    const Response response = m_on->respond(frame);
    if (response.session != Response::Session::Continues && !m_leftOn)
        m_takeOff.start(TakeOffMs);
    return response;
}

void Cable::takeOff()
{
    m_on = nullptr;
    if (m_next < m_radios.size())
        m_putOn.start(m_absentMs);
}

// A write of the file into count radios over a cable, all on one virtual clock.
struct FleetBench
{
    FleetBench(QList<Radio *> radios, int count, bool verify, int absentMs, bool leftOn = false)
        : cable(clock, std::move(radios), absentMs, leftOn)
        , timing(LinkTiming::radio().onClock(&clock).clone)
        , fleet(cable.opener(timing.exchange.line), fileImage(), CloneSession::writeRequest(Ident, fileImage(), verify),
              count, WaitLimitMs, timing)
    {
        QObject::connect(&fleet, &FleetWrite::finished, [this] { finished = true; });
    }

    bool run()
    {
        fleet.start();
        return clock.runUntil([this] { return finished; }, RunLimitNs);
    }

    QStringList results() const
    {
        QStringList words;
        for (const FleetWrite::Radio &radio : fleet.radios())
            words.append(FleetWrite::resultWord(radio.result));
        return words;
    }

    VirtualClock clock;
    Cable cable;
    const CloneTiming timing;
    FleetWrite fleet;
    bool finished = false;
};

// Whether stop() comes with the last of the frames a radio took.
using StopAt = std::function<bool(const QList<QByteArray> &frames)>;

} // namespace

Q_DECLARE_METATYPE(Radio::Fault)
Q_DECLARE_METATYPE(StopAt)

class tst_FleetWrite : public QObject
{
    Q_OBJECT

private slots:
    void writesEachRadioInTurn_data();
    void writesEachRadioInTurn();
    void radioWrittenIsNeverTakenForTheNext_data();
    void radioWrittenIsNeverTakenForTheNext();
    void stopEndsTheRadioAsCancelDoes_data();
    void stopEndsTheRadioAsCancelDoes();
};

void tst_FleetWrite::writesEachRadioInTurn_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<Radio::Fault>("fault"); // of the second radio
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("problem"); // part of the second radio's

    QTest::newRow("three radios") << false << Radio::Fault::None << QStringList{"written", "written", "written"}
                                  << QString();
    QTest::newRow("the second falls silent mid-write")
        << false << Radio::Fault::FallsSilentMidWrite << QStringList{"written", "failed", "written"}
        << "the radio stopped answering";
    QTest::newRow("verified, the second stores a byte wrongly")
        << true << Radio::Fault::StoresAByteWrongly << QStringList{"written", "verify-failed", "written"}
        << "first at " + CloneTransfer::addressText(WrongImageAddress);
}

// Three radios put on the cable one after another, each taken off long enough: each is written
// with what one write of the file gives; a radio that fails is recorded and the next one follows.
void tst_FleetWrite::writesEachRadioInTurn()
{
    QFETCH(bool, verify);
    QFETCH(Radio::Fault, fault);
    QFETCH(QStringList, results);
    QFETCH(QString, problem);
    const QByteArray written = memoryWrittenOnce();
    QVERIFY(!written.isEmpty() && written != freshMemory());
    Radio first;
    Radio second(fault);
    Radio third;
    FleetBench bench({&first, &second, &third}, 3, verify, ProperAbsenceMs);

    QVERIFY(bench.run());
    QCOMPARE(bench.results(), results);
    QVERIFY2(bench.fleet.radios()[1].problem.contains(problem), qPrintable(bench.fleet.radios()[1].problem));
    const QList<const Radio *> radios{&first, &second, &third};
    for (int index = 0; index < 3; ++index)
        QVERIFY2((radios[index]->memory() == written) == (results[index] == "written"),
            qPrintable(QStringLiteral("radio %1, %2").arg(index + 1).arg(results[index])));
}

void tst_FleetWrite::radioWrittenIsNeverTakenForTheNext_data()
{
    QTest::addColumn<int>("comesBack"); // after how long the first radio comes back; -1: never
    QTest::addColumn<bool>("leftOn");
    QTest::addColumn<bool>("stillThere"); // the run tells that the first radio still answers
    QTest::addColumn<QString>("problem"); // part of the second radio's

    QTest::newRow("no radio comes") << -1 << false << false << "no radio answered within 30 s";
    QTest::newRow("the first left on the cable") << -1 << true << true << "the radio before was never off the cable";
    QTest::newRow("the first put back too soon")
        << ShortAbsenceMs << false << true << "the radio before was never off the cable";
}

// After the first radio no other comes: the first, whether it is left on the cable or put back
// before the cable has been empty for radioAbsenceMs, is never written again, and its user is
// told to take it off. The run ends once the wait limit has passed.
void tst_FleetWrite::radioWrittenIsNeverTakenForTheNext()
{
    QFETCH(int, comesBack);
    QFETCH(bool, leftOn);
    QFETCH(bool, stillThere);
    QFETCH(QString, problem);
    Radio first;
    QList<Radio *> radios{&first};
    if (comesBack >= 0)
        radios.append(&first);
    FleetBench bench(radios, 2, false, comesBack, leftOn);
    QSignalSpy told(&bench.fleet, &FleetWrite::previousRadioAnswers);
    qint64 waitStartNs = -1;
    QObject::connect(&bench.fleet, &FleetWrite::waitingForRadio, [&](int number) {
        if (number == 2)
            waitStartNs = bench.clock.nowNs();
    });

    QVERIFY(bench.run());
    QCOMPARE(bench.results(), (QStringList{"written", "no-radio"}));
    QVERIFY2(bench.fleet.radios()[1].problem.contains(problem), qPrintable(bench.fleet.radios()[1].problem));
    QList<int> toldFor;
    for (const QList<QVariant> &arguments : told)
        toldFor.append(arguments[0].toInt());
    QCOMPARE(toldFor, stillThere ? QList<int>{1} : QList<int>());
    const qsizetype done = first.frames().indexOf("DONE");
    QVERIFY(done > 0);
    QCOMPARE(first.frames().lastIndexOf("DONE"), done);
    QVERIFY(std::none_of(first.frames().cbegin() + done, first.frames().cend(),
        [](const QByteArray &frame) { return isCommand(frame, CloneFrames::WriteCommand); }));
    const qint64 waitedMs = (bench.clock.nowNs() - waitStartNs) / NsPerMs;
    QVERIFY2(waitStartNs >= 0 && waitedMs >= WaitLimitMs && waitedMs <= WaitLimitMs + RadioTiming.radioProbeMs,
        qPrintable(QString::number(waitedMs)));
}

void tst_FleetWrite::stopEndsTheRadioAsCancelDoes_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<StopAt>("stopAt");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("verifyCancelled");

    const StopAt thirtiethWrite = [](const QList<QByteArray> &frames) {
        return std::count_if(frames.cbegin(), frames.cend(), [](const QByteArray &frame) {
            return isCommand(frame, CloneFrames::WriteCommand);
        }) == 30;
    };
    const StopAt tenthReadBack = [](const QList<QByteArray> &frames) {
        const qsizetype done = frames.indexOf("DONE");
        return done > 0 && std::count_if(frames.cbegin() + done, frames.cend(), [](const QByteArray &frame) {
            return isCommand(frame, CloneFrames::ReadCommand);
        }) == 10;
    };
    QTest::newRow("during the write") << false << thirtiethWrite << "cancelled" << false;
    QTest::newRow("during the verify") << true << tenthReadBack << "written" << true;
}

// stop() while a frame awaits its reply ends the radio as Cancel does: the abort byte follows that
// frame once its reply has come, and the run ends. A radio stopped while it was read back was
// written.
void tst_FleetWrite::stopEndsTheRadioAsCancelDoes()
{
    QFETCH(bool, verify);
    QFETCH(StopAt, stopAt);
    QFETCH(QString, result);
    QFETCH(bool, verifyCancelled);
    Radio first;
    Radio second;
    FleetBench bench({&first, &second}, 2, verify, ProperAbsenceMs);
    qsizetype stoppedAt = -1;
    first.onFrame = [&](const QByteArray &) {
        if (stoppedAt >= 0 || !stopAt(first.frames()))
            return;
        stoppedAt = first.frames().size() - 1;
        bench.clock.scheduleNs(0, [&bench] { bench.fleet.stop(); });
    };

    QVERIFY(bench.run());
    QCOMPARE(bench.results(), QStringList{result});
    QCOMPARE(bench.fleet.radios()[0].verifyCancelled, verifyCancelled);
    QVERIFY(stoppedAt > 0);
    QCOMPARE(first.frames().mid(stoppedAt + 1), QList<QByteArray>{"E"});
    QVERIFY(!bench.cable.abortCrossedAReply());
    QVERIFY(!first.inSession());
    QVERIFY(second.frames().isEmpty());
}

QTEST_GUILESS_MAIN(tst_FleetWrite)
#include "tst_FleetWrite.moc"
