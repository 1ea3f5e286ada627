/*
 * Runs single frequency edits through ChannelEditRules::commitText and checks the receive and
 * transmit pair that results. Each data row gives the pair before, the edited column, the typed
 * text and the expected pair. The resulting row is then saved to a memory image and loaded back,
 * so a pair the image cannot hold exactly fails the test.
 */
#include "core/channels/ChannelEditRules.h"

#include "TestSupport.h"

#include <QTest>

using namespace vx48;
using namespace vx48::test;

namespace {

using Table = ChannelTable;

// Starts with a separator so it can be appended directly to a receive|transmit pair; using it on
// both sides also checks that the other columns stay unchanged.
const QString Tail = QStringLiteral("|None|None|High|Wide|Yes|Off|Off|Off|Off|");

} // namespace

class tst_ChannelEditRules : public QObject
{
    Q_OBJECT

private slots:
    void committedFrequencyKeepsThePairStorable_data();
    void committedFrequencyKeepsThePairStorable();
};

void tst_ChannelEditRules::committedFrequencyKeepsThePairStorable_data()
{
    QTest::addColumn<QString>("frequencies"); // receive|transmit before
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("committed"); // receive|transmit after

    QTest::newRow("transmit on 6.25 kHz with a receive frequency on both grids")
        << "451.01250|451.01250" << 2 << "456.00625"
        << "451.01250|456.00625";
    // 145.60600 is 0.25 kHz below 145.60625, a multiple of 6.25 kHz, but 1 kHz above 145.60500.
    QTest::newRow("transmit off both grids goes to the nearer one") << "145.00000|145.00000" << 2 << "145.6060"
                                                                    << "145.00000|145.60625";
    QTest::newRow("a new receive frequency moves a transmit frequency it cannot be held with")
        << "145.00000|145.60625" << 1 << "145.0025"
        << "145.00250|145.60750";
    // 145.60250 is 23296.4 steps of 6.25 kHz, so it drops to step 23296, which is 145.60000.
    QTest::newRow("... onto the 6.25 kHz grid") << "145.00000|145.60250" << 1 << "145.00625"
                                                << "145.00625|145.60000";
    QTest::newRow("a new receive frequency keeps a transmit frequency it can be held with")
        << "145.00000|145.60625" << 1 << "145.00625"
        << "145.00625|145.60625";
}

// What the cell shows after the commit is what the channel stores.
void tst_ChannelEditRules::committedFrequencyKeepsThePairStorable()
{
    QFETCH(QString, frequencies);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, committed);

    Table table;
    setRowText(table, 3, frequencies + Tail);
    const ChannelEditRules::TextCommit commit = ChannelEditRules::commitText(table, 3, column, typed, {});
    QVERIFY(!commit.outOfRange);
    QCOMPARE(rowText(commit.row), committed + Tail);

    MemoryImage image;
    InitMemoryImage(image);
    table.setRow(3, commit.row);
    table.SaveCHData(image);
    // Loading into the same table replaces row 3, so the last comparison sees what the image held.
    table.LoadChannelTable(image);
    QCOMPARE(rowText(table, 3), committed + Tail);
}

QTEST_GUILESS_MAIN(tst_ChannelEditRules)
#include "tst_ChannelEditRules.moc"
