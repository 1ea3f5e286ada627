/*
 * Tests the batch fill of the channel table and the rules of the input boxes that feed it. In the
 * fill tests, startValues and the choose functions build BatchValues, ApplyBatch works out an edit
 * from a table, a memory image and a random generator, and the cells are read after redo has put
 * that edit into a table. The box tests call the text functions directly, for typing, leaving a
 * box, arrow keys and accepted characters. Frequencies are compared as texts or whole counts of 10
 * Hz, signalling as positions in the table's tone list.
 */
#include "core/channels/ChannelBatch.h"

#include "TestSupport.h"
#include "core/channels/ChannelRecord.h"
#include "core/channels/ChannelTable.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <limits>

// QTest handles data cells through their metatype, so addColumn<BatchValues> and QFETCH need the
// type declared. The macro has to stand at global scope, ahead of their first use.
Q_DECLARE_METATYPE(vx48::ChannelBatch::BatchValues)

using namespace vx48;
using namespace vx48::ChannelBatch;
using vx48::test::rowText;
using vx48::test::setRowText;

namespace {

using Table = ChannelTable;
using Change = std::function<void(BatchValues &)>;

// The expected values below rely on these defaults being 100 MHz for FreqLow and 550 MHz for
// FreqHigh, with both limits themselves allowed.
const FrequencyLimits Limits;
// Twelve cells in column order, from receive frequency to name. Apart from the beat shift they
// differ from what a fill with start values writes, so a cell that was left alone shows up in the
// comparison.
const QString Existing = "430.00000|435.00000|67.0|67.0|Low|Narrow|No|Off|On|On|Compand|OLD";

// English start values over the range first..last.
BatchValues valuesFor(int first, int last, const Change &change = {})
{
    // The order matters. chooseRange can write first and last itself (Range::All sets 1 and 128),
    // so the range follows it, and change runs at the end so that it can replace anything set
    // before. The numbers go in past the box rules, which lets a test ask for a range such as -7
    // to 1000.
    BatchValues values = startValues(0, Limits, 128);
    chooseRange(values, Range::From, 128);
    values.first = first;
    values.last = last;
    // Calling an empty std::function throws std::bad_function_call, so the default argument is
    // skipped.
    if (change)
        change(values);
    return values;
}

// A new image whose nonstandard tones all have a value.
MemoryImage imageWithNonstandardTones()
{
    MemoryImage image;
    InitMemoryImage(image);
    // A zero bit marks an entry as having a value. The QT entries use the bits of 0xF50 and 0xF51,
    // the DT entries those of 0xF52 and 0xF53.
    for (int address = 0xF50; address <= 0xF53; ++address)
        image.setByte(address, 0x00);
    return image;
}

// Takes the value of a nonstandard entry ("QT003", "DT011N") away.
void clearNonstandardTone(MemoryImage &image, const QString &tone)
{
    const int entry = tone.mid(2, 3).toInt() - 1;
    const int address = (tone.startsWith(u'Q') ? 0xF50 : 0xF52) + entry / 8;
    // Setting the bit is what takes the value away. The mask holds that one bit, so the other
    // entries in the byte keep their state.
    image.setBits(address, quint8(1 << (entry % 8)), 0xFF);
}

// The rows of the range (within the table) after the fill, as "|"-joined texts of the given columns.
QStringList filled(const Table &table, const BatchValues &values, std::initializer_list<int> columns, quint32 seed = 1,
    const MemoryImage &image = imageWithNonstandardTones())
{
    // A fixed seed makes a random fill repeatable, so a test can run a second generator with the
    // same seed beside it.
    QRandomGenerator random(seed);
    // The fill goes into a copy, so the caller's table keeps its old rows. The copy is given the
    // size and the rows but no language index; the Chinese cells expected in commonValues
    // therefore depend on ApplyBatch taking the language from table.
    Table after(table.channelCount());
    for (int row = 1; row <= table.channelCount(); ++row)
        after.setRow(row, table.row(row));
    ApplyBatch(table, image, values, Limits, random).redo(after);
    QStringList rows;
    // Clipped as the fill is expected to clip: -7 to 1000 on 128 channels reads rows 1 to 128, and
    // a range with first above last gives an empty list.
    for (int row = std::max(values.first, 1); row <= std::min(values.last, table.channelCount()); ++row) {
        QStringList cells;
        for (int column : columns)
            cells.append(after.cell(row, column));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration; a slot with a partner named
// _data runs once for each row the partner adds. The class holds no state, so a test can also be
// run on its own.
class tst_ChannelBatch : public QObject
{
    Q_OBJECT

private slots:
    void frequencies_data();
    void frequencies();
    void longRunsStayOnTheGrid_data();
    void longRunsStayOnTheGrid();
    void signalling_data();
    void signalling();
    void startWithoutValueFillsNothing_data();
    void startWithoutValueFillsNothing();
    void randomSignallingUsesTheGeneratorAndStopsAt260();
    void randomSignallingPassesOverTonesWithoutValue();
    void commonValues_data();
    void commonValues();
    void busyLockYesIsStoredAsOn();
    void onlyTheRangeChanges_data();
    void onlyTheRangeChanges();
    void choicesResetAndEnable();
    void valuesNoBoxWouldGiveStillFillWithinTheLimits();

    void channelBoxes_data();
    void channelBoxes();
    void channelBoxesLeft_data();
    void channelBoxesLeft();
    void arrowsWrap_data();
    void arrowsWrap();
    void stepBox_data();
    void stepBox();
    void frequencyBoxes_data();
    void frequencyBoxes();
    void keysOfTheBoxes_data();
    void keysOfTheBoxes();
};

void tst_ChannelBatch::frequencies_data()
{
    QTest::addColumn<BatchValues>("values");
    QTest::addColumn<QStringList>("expected"); // receive|transmit of each row of the range

    const auto receive = [](const char *start, double step, Direction direction) {
        return [=](BatchValues &v) {
            v.receiveStart = start;
            v.receiveStepKHz = step;
            v.receiveDirection = direction;
        };
    };
    // Both changes work on the same values, first before second, so where they write the same
    // field the second one stands.
    const auto both = [](Change first, Change second) {
        return [=](BatchValues &v) {
            first(v);
            second(v);
        };
    };
    // The offset is in MHz, unlike the steps, which are in kHz. The sign is carried by the
    // direction: 5 with Down means minus 5 MHz.
    const auto offset = [](double mhz, Direction direction) {
        return [=](BatchValues &v) {
            chooseTransmitFrequency(v, TransmitFrequency::Offset, Limits);
            v.offsetMHz = mhz;
            v.offsetDirection = direction;
        };
    };
    const auto transmit = [](const char *start, double step, Direction direction) {
        return [=](BatchValues &v) {
            chooseTransmitFrequency(v, TransmitFrequency::Incept, Limits);
            v.transmitStart = start;
            v.transmitStepKHz = step;
            v.transmitDirection = direction;
        };
    };
    using D = Direction;

    QTest::newRow("12.5 kHz up, transmit as receive")
        << valuesFor(1, 3, receive("145.00000", 12.5, D::Up))
        << QStringList{"145.00000|145.00000", "145.01250|145.01250", "145.02500|145.02500"};
    // Wrapping goes to the opposite limit itself and drops the excess: 549.99000 plus 25 kHz is
    // 550.01500, which becomes 100.00000 and not 100.01500. The next step starts from there and
    // gives 100.02500.
    QTest::newRow("past FreqHigh wraps to FreqLow")
        << valuesFor(1, 3, receive("549.99000", 25, D::Up))
        << QStringList{"549.99000|549.99000", "100.00000|100.00000", "100.02500|100.02500"};
    QTest::newRow("below FreqLow wraps to FreqHigh")
        << valuesFor(1, 3, receive("100.00000", 5, D::Down))
        << QStringList{"100.00000|100.00000", "550.00000|550.00000", "549.99500|549.99500"};
    QTest::newRow("FreqHigh itself does not wrap")
        << valuesFor(1, 2, receive("549.99500", 5, D::Up)) << QStringList{"549.99500|549.99500", "550.00000|550.00000"};
    QTest::newRow("6.25 kHz steps stay on the 6.25 kHz grid")
        << valuesFor(1, 4, receive("145.00000", 6.25, D::Up))
        << QStringList{"145.00000|145.00000", "145.00625|145.00625", "145.01250|145.01250", "145.01875|145.01875"};
    QTest::newRow("step 0 repeats the start")
        << valuesFor(9, 11, receive("433.12500", 0, D::Down))
        << QStringList{"433.12500|433.12500", "433.12500|433.12500", "433.12500|433.12500"};
    QTest::newRow("offset plus") << valuesFor(1, 2, both(receive("145.00000", 12.5, D::Up), offset(0.6, D::Up)))
                                 << QStringList{"145.00000|145.60000", "145.01250|145.61250"};
    // Channel 1 would send on 104 - 5 = 99 MHz, which is below the limit and goes to 550. Channel
    // 2 gets 105 - 5 = 100 MHz, the limit itself, and keeps it. The offset is applied to each
    // channel's own receive frequency, so a wrapped channel does not shift the next one.
    QTest::newRow("offset minus below FreqLow wraps to FreqHigh")
        << valuesFor(1, 2, both(receive("104.00000", 1000, D::Up), offset(5, D::Down)))
        << QStringList{"104.00000|550.00000", "105.00000|100.00000"};
    QTest::newRow("offset keeps the 6.25 kHz grid of the receive frequency")
        << valuesFor(1, 2, both(receive("145.00625", 6.25, D::Up), offset(0.6, D::Up)))
        << QStringList{"145.00625|145.60625", "145.01250|145.61250"};
    QTest::newRow("transmit start and step of its own")
        << valuesFor(1, 3, both(receive("145.00000", 0, D::Up), transmit("150.00000", 25, D::Down)))
        << QStringList{"145.00000|150.00000", "145.00000|149.97500", "145.00000|149.95000"};
    QTest::newRow("transmit stepping wraps too")
        << valuesFor(1, 2, both(receive("145.00000", 0, D::Up), transmit("550.00000", 10, D::Up)))
        << QStringList{"145.00000|550.00000", "145.00000|100.00000"};
    // 145.00250 is on the 2.5 kHz grid but not on the 6.25 kHz one, so the transmit frequency must
    // be on 2.5 kHz too. 150.00625 lies halfway between 150.00500 and 150.00750 and goes up. One
    // step from the start as given is 150.01250, already on the grid, so the first rounding is not
    // carried into channel 2.
    QTest::newRow("transmit start goes on the receive frequency's grid")
        << valuesFor(1, 2, both(receive("145.00250", 0, D::Up), transmit("150.00625", 6.25, D::Up)))
        << QStringList{"145.00250|150.00750", "145.00250|150.01250"};
    // A receive frequency on both grids can be held with a transmit frequency on either.
    QTest::newRow("transmit start on 6.25 kHz with a receive frequency on both grids")
        << valuesFor(1, 2, both(receive("145.00000", 0, D::Up), transmit("150.00625", 6.25, D::Up)))
        << QStringList{"145.00000|150.00625", "145.00000|150.01250"};
    // 451.01250 plus 4.99375 is 456.00625, which is on the 6.25 kHz grid but not on the 2.5 kHz
    // one. It is kept as it is because the receive frequency fits both.
    QTest::newRow("offset on 6.25 kHz from a receive frequency on both grids")
        << valuesFor(1, 2, both(receive("451.01250", 12.5, D::Up), offset(4.99375, D::Up)))
        << QStringList{"451.01250|456.00625", "451.02500|456.01875"};
}

void tst_ChannelBatch::frequencies()
{
    QFETCH(BatchValues, values);
    QFETCH(QStringList, expected);
    Table table;
    QCOMPARE(filled(table, values, {Table::RxFreqColumn, Table::TxFreqColumn}), expected);
}

// Stepping in single precision through a whole table ends exactly where whole numbers of steps
// end: every channel lies on the grid of the step.
void tst_ChannelBatch::longRunsStayOnTheGrid_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("stepKHz");
    // 1 or -1, used twice by the test: cast to Direction for the fill, and as the sign of the step
    // in the reference run.
    QTest::addColumn<int>("direction");
    QTest::newRow("2.5 kHz up from 100") << "100.00000" << 2.5 << 1;
    QTest::newRow("6.25 kHz up from 400.00625") << "400.00625" << 6.25 << 1;
    QTest::newRow("12.5 kHz down from 549.99500") << "549.99500" << 12.5 << -1;
    QTest::newRow("1000 kHz up from 145.6") << "145.60000" << 1000.0 << 1;
}

void tst_ChannelBatch::longRunsStayOnTheGrid()
{
    QFETCH(QString, start);
    QFETCH(double, stepKHz);
    QFETCH(int, direction);
    const BatchValues values = valuesFor(1, 128, [&](BatchValues &v) {
        v.receiveStart = start;
        v.receiveStepKHz = stepKHz;
        v.receiveDirection = Direction(direction);
    });
    // The same run in whole counts of 10 Hz.
    const auto step = Frequency(stepKHz * 100) * direction;
    // With whole counts nothing is rounded on the way. In the second run a step of 6.25 kHz is 625
    // counts, so 127 steps add 79375 counts and lead from 400.00625 to 400.80000.
    Frequency f = frequencyOfText(start);
    QStringList expected;
    for (int k = 0; k < 128; ++k) {
        // The first channel gets the start itself, so 128 channels take 127 steps.
        if (k > 0) {
            f += step;
            if (f > 55000000)
                f = 10000000;
            else if (f < 10000000)
                f = 55000000;
        }
        expected.append(frequencyText(f));
    }
    QCOMPARE(filled(Table(), values, {Table::RxFreqColumn}), expected);
}

void tst_ChannelBatch::signalling_data()
{
    QTest::addColumn<BatchValues>("values");
    QTest::addColumn<QList<int>>("receive");
    QTest::addColumn<QList<int>>("transmit");
    QTest::addColumn<QStringList>("withoutValue"); // nonstandard entries that have no value

    // The position is an index into the tone list and the interval a number of positions; the
    // closing false switches the random draw off.
    const auto receive = [](int position, int interval, Direction direction) {
        return [=](BatchValues &v) { v.receiveSignalling = {position, interval, direction, false}; };
    };
    // Without Incept the transmit tone follows the receive tone, which is why the rows that use
    // receive alone expect two equal lists.
    const auto withTransmit = [](Change change, int position, int interval, Direction direction) {
        return [=](BatchValues &v) {
            change(v);
            chooseTransmitSignalling(v, TransmitSignalling::Incept);
            v.transmitSignalling = {position, interval, direction, false};
        };
    };
    using D = Direction;

    // Stepping covers positions 0 to 260, although the tone list goes on past them; a start can be
    // chosen from that later part, as the rows with 300 show.
    QTest::newRow("258 + 5 wraps to 0, not 263 or 2")
        << valuesFor(1, 3, receive(258, 5, D::Up)) << QList<int>{258, 0, 5} << QList<int>{258, 0, 5} << QStringList();
    QTest::newRow("3 - 5 wraps to 260") << valuesFor(1, 3, receive(3, 5, D::Down)) << QList<int>{3, 260, 255}
                                        << QList<int>{3, 260, 255} << QStringList();
    // No step is taken with interval 0, so the wrap at 260 does not touch the start.
    QTest::newRow("interval 0 gives a start past 260 to every channel")
        << valuesFor(1, 3, receive(300, 0, D::Up)) << QList<int>{300, 300, 300} << QList<int>{300, 300, 300}
        << QStringList();
    // The first channel keeps 300 as chosen. The step to 305 is past 260, so the second channel
    // gets 0 and the third 5.
    QTest::newRow("a start past 260 steps on from 0")
        << valuesFor(1, 3, receive(300, 5, D::Up)) << QList<int>{300, 0, 5} << QList<int>{300, 0, 5} << QStringList();
    QTest::newRow("transmit steps on its own") << valuesFor(1, 3, withTransmit(receive(10, 2, D::Up), 100, 20, D::Down))
                                               << QList<int>{10, 12, 14} << QList<int>{100, 80, 60} << QStringList();
    // A receive tone goes out with a transmit tone: "None" to send becomes the first CTCSS tone.
    QTest::newRow("receive tone with transmit None sends 67.0")
        << valuesFor(1, 2, withTransmit(receive(0, 5, D::Up), 0, 0, D::Up)) << QList<int>{0, 5} << QList<int>{0, 1}
        << QStringList();
    // QT001 and QT003 are at positions 51 and 53. From 50 the step lands on 51 and is repeated to
    // reach 52; the next lands on 53 and is repeated to reach 54; 55 follows in one step.
    QTest::newRow("stepping up passes over QT entries without a value")
        << valuesFor(1, 4, receive(50, 1, D::Up)) << QList<int>{50, 52, 54, 55} << QList<int>{50, 52, 54, 55}
        << QStringList{"QT001", "QT003"};
    // Passing over an entry takes another whole interval and does not settle for the nearest
    // neighbour: 192 - 8 = 184 is DT011N, so the second channel gets 176 and the third 168.
    QTest::newRow("stepping down passes over a DT entry without a value")
        << valuesFor(1, 3, withTransmit(receive(0, 0, D::Up), 192, 8, D::Down)) << QList<int>{0, 0, 0}
        << QList<int>{192, 176, 168} << QStringList{"DT011N"};
}

void tst_ChannelBatch::signalling()
{
    QFETCH(BatchValues, values);
    QFETCH(QList<int>, receive);
    QFETCH(QList<int>, transmit);
    QFETCH(QStringList, withoutValue);
    Table table;
    const QStringList &tones = table.toneList();
    QStringList expected;
    // The loop runs over receive and uses the same index for transmit, so both lists of a data row
    // must be as long as the channel range.
    for (qsizetype k = 0; k < receive.size(); ++k)
        expected.append(tones[receive[k]] + u'|' + tones[transmit[k]]);
    MemoryImage image = imageWithNonstandardTones();
    for (const QString &tone : withoutValue)
        clearNonstandardTone(image, tone);
    // The seed is given just to reach the image argument; no data row here draws at random.
    QCOMPARE(filled(table, values, {Table::DecodeColumn, Table::EncodeColumn}, 1, image), expected);
}

// A start that is a nonstandard tone without a value is refused as a whole; a random start is no
// choice and is not looked at.
void tst_ChannelBatch::startWithoutValueFillsNothing_data()
{
    QTest::addColumn<BatchValues>("values");
    QTest::addColumn<bool>("fills");

    // Position 53 is QT003, one of the two entries whose value the test takes away.
    QTest::newRow("receive start QT003") << valuesFor(1, 3, [](BatchValues &v) { v.receiveSignalling.position = 53; })
                                         << false;
    // Position 298 is DT002I. It lies past 260, where stepping does not go, so it matters as a
    // chosen start.
    QTest::newRow("transmit start DT002I") << valuesFor(1, 3, [](BatchValues &v) {
        chooseTransmitSignalling(v, TransmitSignalling::Incept);
        v.transmitSignalling.position = 298;
    }) << false;
    QTest::newRow("receive start QT003 drawn at random instead") << valuesFor(1, 3, [](BatchValues &v) {
        v.receiveSignalling.position = 53;
        v.receiveSignalling.random = true;
    }) << true;
    QTest::newRow("receive start QT002, which has a value")
        << valuesFor(1, 3, [](BatchValues &v) { v.receiveSignalling.position = 52; }) << true;
}

void tst_ChannelBatch::startWithoutValueFillsNothing()
{
    QFETCH(BatchValues, values);
    QFETCH(bool, fills);
    MemoryImage image = imageWithNonstandardTones();
    clearNonstandardTone(image, "QT003");
    clearNonstandardTone(image, "DT002I");
    Table table;
    QRandomGenerator random(1);
    // startTonesUsable and ApplyBatch have to agree: whatever the check refuses must give an edit
    // without any rows, not one that merely leaves out the first channel.
    QCOMPARE(startTonesUsable(table, image, values), fills);
    QCOMPARE(ApplyBatch(table, image, values, Limits, random).isEmpty(), !fills);
}

// Drawn tones are drawn again when they land on a nonstandard entry without a value.
void tst_ChannelBatch::randomSignallingPassesOverTonesWithoutValue()
{
    MemoryImage image;
    InitMemoryImage(image); // no nonstandard entry has a value
    BatchValues values = valuesFor(1, 128, [](BatchValues &v) {
        v.receiveSignalling.random = true;
        chooseTransmitSignalling(v, TransmitSignalling::Incept);
        v.transmitSignalling.random = true;
    });
    // Three seeds, 128 channels and two tones per channel make 768 tones, which gives the draws
    // many chances to land on a nonstandard position.
    for (quint32 seed : {1u, 7u, 4242u}) {
        const QStringList rows = filled(Table(), values, {Table::DecodeColumn, Table::EncodeColumn}, seed, image);
        for (const QString &row : rows) {
            for (const QString &tone : row.split(u'|'))
                QVERIFY2(!isNonstandardTone(tone), qPrintable(row));
        }
    }
}

void tst_ChannelBatch::randomSignallingUsesTheGeneratorAndStopsAt260()
{
    Table table;
    const QStringList &tones = table.toneList();
    for (quint32 seed : {1u, 7u, 4242u}) {
        // Receive drawn at random, transmit "Default": each channel sends what it receives.
        BatchValues values = valuesFor(1, 128, [](BatchValues &v) { v.receiveSignalling.random = true; });
        // This generator follows the one inside filled draw for draw. That works because the
        // default image gives the nonstandard tones a value: a tone drawn again would use up an
        // extra number and put the two out of step.
        QRandomGenerator draws(seed);
        QStringList expected;
        for (int row = 1; row <= 128; ++row) {
            // generateDouble returns at least 0 and less than 1, so multiplying by 261 and cutting
            // to int gives 0 to 260.
            const QString tone = tones[int(draws.generateDouble() * 261)];
            expected.append(tone + u'|' + tone);
        }
        QCOMPARE(filled(table, values, {Table::DecodeColumn, Table::EncodeColumn}, seed), expected);

        // Both drawn: receive first, then transmit, channel by channel; none past D565I.
        chooseTransmitSignalling(values, TransmitSignalling::Incept);
        values.transmitSignalling.random = true;
        // A new generator from the same seed, since draws has already handed out 128 numbers.
        QRandomGenerator again(seed);
        const QStringList rows = filled(table, values, {Table::DecodeColumn, Table::EncodeColumn}, seed);
        for (const QString &row : rows) {
            const QStringList pair = row.split(u'|');
            // Receive and transmit are drawn in separate statements to fix their order; C++ does
            // not fix it for two calls among the arguments of one function.
            const int receive = int(again.generateDouble() * 261);
            const int transmit = int(again.generateDouble() * 261);
            QCOMPARE(pair[0], tones[receive]);
            // Position 0 is "None". It is replaced by the first tone when the channel receives a
            // tone, and stays when the channel receives "None" as well.
            QCOMPARE(pair[1], transmit == 0 && receive != 0 ? tones[1] : tones[transmit]);
            QVERIFY(tones.indexOf(pair[0]) <= 260 && tones.indexOf(pair[1]) <= 260);
        }
    }
}

void tst_ChannelBatch::commonValues_data()
{
    QTest::addColumn<int>("windowLanguage");
    QTest::addColumn<int>("tableLanguage");
    // Indexes into the lists of commonItems. For BCL and VOX the first entry switches the function
    // on, so 1 means off there, while for beat shift and option 0 means off.
    QTest::addColumn<QList<int>>("choices"); // power, W/N, scan, beat shift, BCL, VOX, option
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // columns 5..12

    QTest::newRow("start values") << 0 << 0 << QList<int>{0, 0, 0, 0, 1, 1, 0} << ""
                                  << "High|Wide|Yes|Off|Off|Off|Off|";
    QTest::newRow("every second entry") << 0 << 0 << QList<int>{1, 1, 1, 1, 0, 0, 1} << "AB-1"
                                        << "Low|Narrow|No|Beat Shift1|On|On|Compand|AB-1";
    // The name box refuses these characters, but the name is set directly here and the fill writes
    // it as given.
    QTest::newRow("last entries") << 0 << 0 << QList<int>{1, 0, 0, 2, 0, 1, 2} << "%+/=["
                                  << "Low|Wide|Yes|Beat Shift2|On|Off|Scramble|%+/=[";
    QTest::newRow("Chinese window, Chinese table") << 1 << 1 << QList<int>{1, 1, 1, 2, 0, 1, 1} << ""
                                                   << "低|窄带|否|拍频偏移2|开|关|压扩|";
    // The window keeps the language it opened in; the table writes its own.
    QTest::newRow("Chinese window, English table") << 1 << 0 << QList<int>{1, 1, 0, 1, 0, 0, 2} << "X"
                                                   << "Low|Narrow|Yes|Beat Shift1|On|On|Scramble|X";
}

void tst_ChannelBatch::commonValues()
{
    QFETCH(int, windowLanguage);
    QFETCH(int, tableLanguage);
    QFETCH(QList<int>, choices);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Table table;
    table.setLanguageIndex(tableLanguage);
    // Row 7 holds a channel beforehand, so the rows with an empty name also show that the fill
    // removes "OLD" and does not keep it.
    setRowText(table, 7, Existing);
    // The window's language decides the texts in values, the table's language the texts in the
    // cells. ApplyBatch has to translate between them when they differ, as in the last data row.
    BatchValues values = startValues(windowLanguage, Limits, 128);
    chooseRange(values, Range::From, 128);
    values.first = values.last = 7;
    // The pointer to member names the box, so one lambda serves all seven lists. QList::value
    // returns an empty string for an index past the end of a list.
    const auto item
        = [&](QString BatchValues::*member, int k) { return commonItems(member, windowLanguage).value(choices[k]); };
    values.power = item(&BatchValues::power, 0);
    values.bandwidth = item(&BatchValues::bandwidth, 1);
    values.scanAdd = item(&BatchValues::scanAdd, 2);
    values.beatShift = item(&BatchValues::beatShift, 3);
    values.bcl = item(&BatchValues::bcl, 4);
    values.vox = item(&BatchValues::vox, 5);
    values.option = item(&BatchValues::option, 6);
    values.name = name;
    const QStringList row = filled(table, values, {5, 6, 7, 8, 9, 10, 11, 12});
    QCOMPARE(row, QStringList{expected});
}

// Yes to busy channel lockout shows On and clears bit 4 of byte 8, which means "lock out".
void tst_ChannelBatch::busyLockYesIsStoredAsOn()
{
    MemoryImage image;
    InitMemoryImage(image);
    Table table;
    table.LoadChannelTable(image);
    QRandomGenerator random(1);
    // Both answers run on the same table and image, so "No" has to set again the bit that "Yes"
    // has cleared. A fill that left the flag alone would fail in the second round.
    for (const auto &[answer, locked] : {std::pair{"Yes", true}, std::pair{"No", false}}) {
        const char *const bcl = answer; // a lambda may not capture a structured binding (clang 14)
        const BatchValues values = valuesFor(3, 3, [bcl](BatchValues &v) { v.bcl = bcl; });
        ApplyBatch(table, image, values, Limits, random).redo(table);
        QCOMPARE(table.cell(3, Table::BclColumn), QString(locked ? "On" : "Off"));
        table.SaveCHData(image);
        // Table rows count from 1 and records from 0, so row 3 is record 2.
        QCOMPARE(bool(image.byte(RecordAddress(2) + 8) & 0x10), !locked);
    }
}

void tst_ChannelBatch::onlyTheRangeChanges_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("changed");
    QTest::newRow("one channel") << 5 << 5 << QList<int>{5};
    QTest::newRow("middle") << 60 << 62 << QList<int>{60, 61, 62};
    QTest::newRow("first and last channels") << 127 << 128 << QList<int>{127, 128};
    QTest::newRow("last above the table stops at 128") << 128 << 300 << QList<int>{128};
    QTest::newRow("first below 1 starts at 1") << -4 << 1 << QList<int>{1};
    QTest::newRow("first after last writes nothing") << 9 << 8 << QList<int>{};
}

// Channels of the range become programmed channels, whether they were empty or not; every
// other row keeps its texts.
void tst_ChannelBatch::onlyTheRangeChanges()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, changed);
    Table table;
    // Odd rows hold a channel and even rows are empty. The range 60 to 62 thus overwrites an
    // empty, a programmed and another empty channel.
    for (int row = 1; row <= 128; row += 2)
        setRowText(table, row, Existing);
    Table after;
    for (int row = 1; row <= 128; ++row)
        after.setRow(row, table.row(row));
    QRandomGenerator random(1);
    const BatchValues values = valuesFor(first, last, [](BatchValues &v) { v.receiveStart = "146.52000"; });
    // ApplyBatch works from table without changing it; redo does the writing, here into after.
    // That leaves table as the reference for the rows outside the range.
    const ChannelRowsEdit edit = ApplyBatch(table, imageWithNonstandardTones(), values, Limits, random);
    edit.redo(after);
    // With the other settings at their start values the transmit frequency repeats the receive
    // frequency and both tones are "None". The text ends in a separator because the name is empty.
    const QString programmed = "146.52000|146.52000|None|None|High|Wide|Yes|Off|Off|Off|Off|";
    for (int row = 1; row <= 128; ++row) {
        const QString expected = changed.contains(row) ? programmed : rowText(table, row);
        QCOMPARE(rowText(after, row), expected);
    }
    QCOMPARE(edit.isEmpty(), changed.isEmpty());
}

void tst_ChannelBatch::choicesResetAndEnable()
{
    BatchValues values = startValues(0, Limits, 128);
    // The result is a snapshot that does not follow later changes to values, so enabledControls is
    // called again after further choices.
    Enabled enabled = enabledControls(values);
    QVERIFY(!enabled.channelBoxes && !enabled.offset && !enabled.transmitStepping);
    QVERIFY(enabled.receiveSignalling.list && enabled.receiveSignalling.random);
    QVERIFY(!enabled.transmitSignalling.list && !enabled.transmitSignalling.random);

    chooseRange(values, Range::From, 128);
    values.first = 20;
    values.last = 30;
    QVERIFY(enabledControls(values).channelBoxes);
    // Going back to All replaces 20 and 30 by the whole table, so the earlier choice does not
    // linger in the values.
    chooseRange(values, Range::All, 128);
    QCOMPARE(values.first, 1);
    QCOMPARE(values.last, 128);

    chooseTransmitFrequency(values, TransmitFrequency::Offset, Limits);
    values.offsetMHz = 5;
    values.offsetDirection = Direction::Down;
    enabled = enabledControls(values);
    QVERIFY(enabled.offset && !enabled.transmitStepping);
    chooseTransmitFrequency(values, TransmitFrequency::Incept, Limits);
    values.transmitStart = "440.00000";
    values.transmitStepKHz = 25;
    values.transmitDirection = Direction::Down;
    enabled = enabledControls(values);
    QVERIFY(!enabled.offset && enabled.transmitStepping);
    QCOMPARE(values.offsetMHz, 5.0); // choosing another option resets nothing
    // Default clears the settings of both other options at once: the offset with its direction,
    // and the transmit start with its step and direction.
    chooseTransmitFrequency(values, TransmitFrequency::Default, Limits);
    QCOMPARE(values.offsetMHz, 0.0);
    QCOMPARE(values.offsetDirection, Direction::Up);
    QCOMPARE(values.transmitStart, QStringLiteral("100.00000"));
    QCOMPARE(values.transmitStepKHz, 0.0);
    QCOMPARE(values.transmitDirection, Direction::Up);

    // A random draw has no use for list position, interval or direction, so those controls are
    // disabled. The random switch itself stays enabled, or it could not be turned off again.
    // Receive is drawn here while transmit is not, which shows that the two sides are judged
    // separately.
    values.receiveSignalling.random = true;
    chooseTransmitSignalling(values, TransmitSignalling::Incept);
    values.transmitSignalling = {40, 3, Direction::Down, false};
    enabled = enabledControls(values);
    QVERIFY(!enabled.receiveSignalling.list && !enabled.receiveSignalling.interval);
    QVERIFY(!enabled.receiveSignalling.direction && enabled.receiveSignalling.random);
    QVERIFY(enabled.transmitSignalling.list && enabled.transmitSignalling.interval);
    QVERIFY(enabled.transmitSignalling.direction && enabled.transmitSignalling.random);
    values.transmitSignalling.random = true;
    QVERIFY(!enabledControls(values).transmitSignalling.list);
    // Default also takes back the random switch, so a later return to Incept starts from position
    // 0 without a draw.
    chooseTransmitSignalling(values, TransmitSignalling::Default);
    QCOMPARE(values.transmitSignalling.position, 0);
    QCOMPARE(values.transmitSignalling.interval, 0);
    QCOMPARE(values.transmitSignalling.random, false);
    QCOMPARE(values.transmitSignalling.direction, Direction::Up);
}

// Values that did not pass through the window's boxes: every channel still gets frequencies
// within the limits and texts of the lists.
void tst_ChannelBatch::valuesNoBoxWouldGiveStillFillWithinTheLimits()
{
    // NaN is neither above nor below a limit, so a plain comparison does not catch it, and 1e300
    // fits in no integer type. Both reach the fill without a box having turned them into something
    // usable.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BatchValues values = valuesFor(-7, 1000, [nan](BatchValues &v) {
        v.receiveStart = "abc";
        v.receiveStepKHz = nan;
        chooseTransmitFrequency(v, TransmitFrequency::Offset, Limits);
        v.offsetMHz = 1e300;
        // Here and in the transmit values below, positions lie far above and below the usual ones,
        // and the intervals are negative or longer than the stepping range, so neither may be used
        // as an index unchecked.
        v.receiveSignalling = {5000, -40, Direction::Down, false};
        chooseTransmitSignalling(v, TransmitSignalling::Incept);
        v.transmitSignalling = {-3, 1000, Direction::Up, false};
    });
    const QStringList rows
        = filled(Table(), values, {Table::RxFreqColumn, Table::TxFreqColumn, Table::DecodeColumn, Table::EncodeColumn});
    // Copied rather than bound to a reference, because the temporary Table is gone at the end of
    // this statement.
    const QStringList tones = Table().toneList();
    for (int row = 1; row <= 128; ++row) {
        // value returns an empty string for a missing row, so a fill that stopped early fails at
        // the count of cells and does not read past the end of the list.
        const QStringList cells = rows.value(row - 1).split(u'|');
        QCOMPARE(cells.size(), 4);
        for (int k : {0, 1}) {
            const Frequency f = frequencyOfText(cells[k]);
            // Writing the number out again must give the same cell. This rules out a text that can
            // be read as a frequency within the limits but is not in the table's own form.
            QVERIFY2(f >= 10000000 && f <= 55000000 && frequencyText(f) == cells[k], qPrintable(cells[k]));
        }
        QVERIFY(tones.contains(cells[2]) && tones.contains(cells[3]));
    }
}

void tst_ChannelBatch::channelBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("channel: leading zeros go") << int(Box::Channel) << "007"
                                               << "7";
    QTest::newRow("channel: above 128") << int(Box::Channel) << "129"
                                        << "128";
    // Empty and 0 are outside 1 to 128, yet they are left alone during typing; channelBoxesLeft
    // raises them to 1 once the user leaves the box.
    QTest::newRow("channel: empty stays empty") << int(Box::Channel) << ""
                                                << "";
    QTest::newRow("channel: zero") << int(Box::Channel) << "00"
                                   << "0";
    QTest::newRow("interval: above 20") << int(Box::Interval) << "21"
                                        << "20";
    QTest::newRow("interval: 20") << int(Box::Interval) << "20"
                                  << "20";
    QTest::newRow("step: above 1000") << int(Box::Step) << "1000.5"
                                      << "1000";
    QTest::newRow("step: 1000") << int(Box::Step) << "1000"
                                << "1000";
    // Typing is checked against the upper limit and not against the list of steps, which stepLeft
    // applies later.
    QTest::newRow("step: a fraction") << int(Box::Step) << "6.25"
                                      << "6.25";
    QTest::newRow("name: capitals") << int(Box::Name) << "ab-1z"
                                    << "AB-1Z";
}

void tst_ChannelBatch::channelBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(whileTyping(Box(box), typed, 128), shown);
}

void tst_ChannelBatch::channelBoxesLeft_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("leftFirst");
    QTest::addColumn<QString>("settledFirst");
    QTest::addColumn<QString>("settledLast");
    QTest::newRow("empty first becomes 1") << ""
                                           << "128" << true << "1"
                                           << "128";
    // The box just left is put into range first, and the other one follows it: 0 becomes 1, and
    // since first is 5 and now above last, it drops to 1 as well.
    QTest::newRow("0 last becomes 1, first follows") << "5"
                                                     << "0" << false << "1"
                                                     << "1";
    // This row and the next start from the same pair, 50 and 20. Which box was left decides
    // whether both end at 50 or at 20.
    QTest::newRow("first above last moves last") << "50"
                                                 << "20" << true << "50"
                                                 << "50";
    QTest::newRow("last below first moves first") << "50"
                                                  << "20" << false << "20"
                                                  << "20";
    QTest::newRow("above 128") << "1"
                               << "999" << false << "1"
                               << "128";
    QTest::newRow("in order: nothing moves") << "3"
                                             << "9" << true << "3"
                                             << "9";
}

void tst_ChannelBatch::channelBoxesLeft()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, leftFirst);
    QFETCH(QString, settledFirst);
    QFETCH(QString, settledLast);
    // The test slot has the same name and hides the free function inside the class, so the
    // namespace has to be spelled out.
    const ChannelBoxes settled = ChannelBatch::channelBoxesLeft({first, last}, leftFirst, 128);
    QCOMPARE(settled.first, settledFirst);
    QCOMPARE(settled.last, settledLast);
}

void tst_ChannelBatch::arrowsWrap_data()
{
    QTest::addColumn<bool>("channel");
    QTest::addColumn<QString>("text");
    // The up arrow is -1 and makes the number smaller, as when moving up through a list; the down
    // arrow is 1.
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("expected");
    QTest::newRow("channel up from 1") << true << "1" << -1 << "128";
    QTest::newRow("channel down from 128") << true << "128" << 1 << "1";
    QTest::newRow("channel up") << true << "64" << -1 << "63";
    // Up from an empty box gives the same result as up from 1.
    QTest::newRow("channel up from empty") << true << "" << -1 << "128";
    QTest::newRow("interval up from 0") << false << "0" << -1 << "20";
    QTest::newRow("interval down from 20") << false << "20" << 1 << "0";
    QTest::newRow("interval down") << false << "7" << 1 << "8";
    // A delta of 0 stands for no arrow at all: it makes the test call intervalLeft, the rule for
    // leaving the box.
    QTest::newRow("interval left empty") << false << "" << 0 << "0";
}

void tst_ChannelBatch::arrowsWrap()
{
    QFETCH(bool, channel);
    QFETCH(QString, text);
    QFETCH(int, delta);
    QFETCH(QString, expected);
    if (channel)
        QCOMPARE(channelAfterArrow(text, delta, 128), expected);
    else if (delta == 0)
        QCOMPARE(intervalLeft(text), expected);
    else
        QCOMPARE(intervalAfterArrow(text, delta), expected);
}

void tst_ChannelBatch::stepBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("settled");
    QTest::newRow("12.5") << "12.5"
                          << "12.5";
    QTest::newRow("5") << "5"
                       << "5";
    QTest::newRow("6.25") << "6.25"
                          << "6.25";
    // 7 is 0.5 away from 7.5 and 0.75 away from 6.25.
    QTest::newRow("7 is nearer 7.5 than 6.25") << "7"
                                               << "7.5";
    QTest::newRow("3 goes to 2.5") << "3"
                                   << "2.5";
    QTest::newRow("above 1000") << "5000"
                                << "1000";
    QTest::newRow("empty") << ""
                           << "0";
    // accepts judges single characters and cannot know that a point is already there, so a second
    // point gets this far. The text from the second point on is dropped.
    QTest::newRow("two points") << "12.5.5"
                                << "12.5";
}

void tst_ChannelBatch::stepBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, settled);
    QCOMPARE(stepLeft(typed), settled);
    // The settled text must also read back as the number it shows, because BatchValues holds its
    // steps as numbers, not as text.
    QCOMPARE(boxValue(stepLeft(typed)), settled.toDouble());
}

void tst_ChannelBatch::frequencyBoxes_data()
{
    QTest::addColumn<bool>("offset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("settled");
    QTest::addColumn<bool>("outOfRange");
    QTest::newRow("start on the grid") << false << "145.0125"
                                       << "145.01250" << false;
    // 145.0031 is 0.6 kHz above 145.00250 and 1.9 kHz below 145.00500.
    QTest::newRow("start to the nearer grid") << false << "145.0031"
                                              << "145.00250" << false;
    QTest::newRow("start with a leading zero") << false << "0145.5"
                                               << "145.50000" << false;
    QTest::newRow("start above FreqHigh") << false << "600"
                                          << "550.00000" << true;
    // No decimal point is supplied for the user: the text is read as 4350 MHz, not as 435.0, and
    // cut to the upper limit.
    QTest::newRow("start without point") << false << "4350"
                                         << "550.00000" << true;
    QTest::newRow("start below FreqLow") << false << "99.9"
                                         << "100.00000" << true;
    // An empty start is reported as out of range, whereas an empty offset further down becomes
    // zero without a report.
    QTest::newRow("start empty") << false << ""
                                 << "100.00000" << true;
    QTest::newRow("start at FreqHigh") << false << "550"
                                       << "550.00000" << false;
    QTest::newRow("offset 0.6") << true << "0.6"
                                << "0.60000" << false;
    QTest::newRow("offset of two integer digits") << true << "10.7"
                                                  << "10.70000" << false;
    QTest::newRow("offset to the grid") << true << "5.0031"
                                        << "5.00250" << false;
    QTest::newRow("offset empty") << true << ""
                                  << "0.00000" << false;
    // 100 itself is too large for an offset and becomes 99.99500, unlike a start frequency, where
    // the upper limit of 550 is accepted.
    QTest::newRow("offset at MaxOffset") << true << "100"
                                         << "99.99500" << true;
    QTest::newRow("offset above MaxOffset") << true << "250.5"
                                            << "99.99500" << true;
    // The range is checked after rounding: 99.9999 is below 100 as typed, but the nearest grid
    // point is 100.00000, which is too large.
    QTest::newRow("offset rounding up to MaxOffset") << true << "99.9999"
                                                     << "99.99500" << true;
}

void tst_ChannelBatch::frequencyBoxes()
{
    QFETCH(bool, offset);
    QFETCH(QString, typed);
    QFETCH(QString, settled);
    QFETCH(bool, outOfRange);
    const BoxText box = offset ? offsetLeft(typed) : startFrequencyLeft(typed, Limits);
    QCOMPARE(box.text, settled);
    QCOMPARE(box.outOfRange, outOfRange);
}

void tst_ChannelBatch::keysOfTheBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("refused");
    QTest::newRow("channel") << int(Box::Channel) << "0123456789"
                             << ".-a ";
    QTest::newRow("interval") << int(Box::Interval) << "0123456789"
                              << ".-a ";
    QTest::newRow("frequency") << int(Box::Frequency) << "0123456789."
                               << ",-a ";
    // The sign of an offset comes from offsetDirection, so the box takes digits and a point but no
    // sign.
    QTest::newRow("offset: no minus") << int(Box::Offset) << "0123456789."
                                      << "-+a ";
    QTest::newRow("step") << int(Box::Step) << "0123456789."
                          << ",-a ";
    // Small letters are accepted because whileTyping turns them into capitals. The last two
    // refused characters are letters as well, so a general Unicode letter test would let too much
    // through.
    QTest::newRow("name: what a channel name stores") << int(Box::Name) << "09AZaz-"
                                                      << " %+/=[]*_.,#\u00e9\u4e2d";
}

void tst_ChannelBatch::keysOfTheBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, taken);
    QFETCH(QString, refused);
    for (QChar c : taken)
        QVERIFY2(accepts(Box(box), c), qPrintable(QString(c)));
    for (QChar c : refused)
        QVERIFY2(!accepts(Box(box), c), qPrintable(QString(c)));
}

// The main function generated here creates no application object, so the tests have to do without
// widgets and an event loop.
QTEST_APPLESS_MAIN(tst_ChannelBatch)
#include "tst_ChannelBatch.moc"
