/*
 * Checks that the grid's item model announces changes of the channel table correctly. Each data
 * row carries a change as a callable, run on a table that a model already wraps; signal spies then
 * compare the announced range with the rows touched, and the model's cells and captions are read
 * back against the table. Table rows count from 1, with row 0 holding the captions, while model
 * rows count from 0, so table row 7 is model row 6.
 */
#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "gui/channels/ChannelGridModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace vx48;

namespace {

using Table = ChannelTable;

const QString Channel = "146.52000|146.52000|88.5|88.5|Low|Narrow|No|Off|On|Off|Compand|AB";

} // namespace

using TableChange = std::function<void(ChannelTable &)>;
// Lets a test data column hold a callable, since such columns go through Qt's metatype system.
Q_DECLARE_METATYPE(TableChange)

// The grid's model over the channel table: every change of the table reaches the views as the
// item model rules require (checked by Qt's model tester), for the rows it touched.
class tst_ChannelGridModel : public QObject
{
    Q_OBJECT

private slots:
    void tableChangesReachTheViews_data();
    void tableChangesReachTheViews();
    void shape();
};

void tst_ChannelGridModel::tableChangesReachTheViews_data()
{
    QTest::addColumn<TableChange>("change");
    QTest::addColumn<int>("firstRow"); // model rows, -1: no data change
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<bool>("headers");

    QTest::newRow("one cell") << TableChange([](Table &t) { t.setCell(7, Table::NameColumn, "XY"); }) << 6 << 6
                              << false;
    QTest::newRow("one row") << TableChange([](Table &t) { test::setRowText(t, 128, Channel); }) << 127 << 127 << false;
    // The image gets the same channel wherever it is asked for one, yet only table row 1 is
    // loaded, so only model row 0 may be announced.
    QTest::newRow("row loaded from the image") << TableChange([](Table &t) {
        MemoryImage image;
        test::storeChannels(image, [](int) { return Channel.split(u'|'); });
        t.loadRow(image, 1);
    }) << 0 << 0 << false;
    // The 128 rows must arrive as one signal spanning 0 to 127, not as one signal per row.
    QTest::newRow("whole table loaded") << TableChange([](Table &t) {
        MemoryImage image;
        InitMemoryImage(image);
        t.LoadChannelTable(image);
    }) << 0 << 127 << false;
    QTest::newRow("captions in another language") << TableChange([](Table &t) {
        t.setLanguageIndex(1);
        t.LoadChannelCaptions();
    }) << -1 << -1 << true;
}

void tst_ChannelGridModel::tableChangesReachTheViews()
{
    QFETCH(TableChange, change);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(bool, headers);

    Table table;
    // Captions are loaded before the spies exist, so only the signals of the change itself are
    // counted.
    table.LoadChannelCaptions();
    ChannelGridModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);

    change(table);

    QCOMPARE(changed.count(), firstRow < 0 ? 0 : 1);
    if (firstRow >= 0) {
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(firstRow, 0));
        // Even a change of one cell is announced for the full width of its row, up to the last
        // column.
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(lastRow, Table::ColumnCount - 1));
    }
    QCOMPARE(headerChanged.count(), headers ? 1 : 0);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            QCOMPARE(model.index(row, column).data().toString(), table.cell(row + 1, column));
    }
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), table.cell(0, column));
}

void tst_ChannelGridModel::shape()
{
    Table table(128);
    table.LoadChannelCaptions();
    ChannelGridModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 128);
    QCOMPARE(model.columnCount(), Table::ColumnCount);
    // cellIndex takes the table's row number, so its row 1 is the model's row 0.
    QCOMPARE(model.cellIndex(1, Table::RxFreqColumn), model.index(0, Table::RxFreqColumn));
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(model.headerData(127, Qt::Vertical).toInt(), 128);
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid()); // the grid never edits in place
}

QTEST_MAIN(tst_ChannelGridModel)
#include "tst_ChannelGridModel.moc"
