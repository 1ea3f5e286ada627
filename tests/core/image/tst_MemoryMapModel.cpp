/*
 * Checks the item model that shows a memory image as a table of 256 rows by 16 columns and lets
 * single bytes be edited as hexadecimal text. The model works on its own copy: an image goes in
 * through the constructor or load, edits change the copy, and storeInto writes it out whole. Typed
 * text is completed to two digits or refused before it reaches a byte. Several tests attach
 * QAbstractItemModelTester, which follows the model's signals and reports breaches of the item
 * model contract as test failures.
 */
#include "TestSupport.h"
#include "core/image/MemoryImage.h"
#include "core/image/MemoryMapModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vx48;

namespace {

// One fixed seed makes the random images repeatable; a test that needs a second, different image
// uses Seed + 1.
constexpr quint32 Seed = 2024;

} // namespace

class TestMemoryMapModel : public QObject
{
    Q_OBJECT

private slots:
    void cellsShowEveryByteInAddressOrder();
    void headers();
    void addressAndValueTexts_data();
    void addressAndValueTexts();
    void completedCellText_data();
    void completedCellText();
    void setCellText_data();
    void setCellText();
    void typedDigits_data();
    void typedDigits();
    void cellAfter_data();
    void cellAfter();
    void workingCopyUntilStored();
    void loadReplacesTheCopy();
    void outsideTheTable();
};

void TestMemoryMapModel::cellsShowEveryByteInAddressOrder()
{
    const MemoryImage image = test::randomImage(Seed);
    const MemoryMapModel model(image);

    QCOMPARE(model.rowCount(), 256);
    QCOMPARE(model.columnCount(), 16);
    // A cell has no children, so the row count below a valid index must be 0 even though the top
    // level has 256 rows.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    for (int address = 0; address < MemoryImage::Size; ++address) {
        const int row = address / 16;
        const int column = address % 16;
        const QModelIndex cell = model.index(row, column);
        // Two digits with a leading zero, in capitals: byte 10 is shown as 0A. Row headers, by
        // contrast, are not padded.
        const QString expected = QStringLiteral("%1").arg(image.byte(address), 2, 16, QChar(u'0')).toUpper();
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), expected);
        QCOMPARE(model.cellText(row, column), expected);
        QCOMPARE(model.byte(row, column), image.byte(address));
        QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
    }
}

void TestMemoryMapModel::headers()
{
    const MemoryMapModel model;
    const QStringList columns = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"};
    for (int column = 0; column < 16; ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), columns[column]);
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));
    }
    // Row numbers in hexadecimal without padding. Since a row spans 16 addresses, row 3F holds the
    // addresses 3F0 to 3FF.
    const QList<std::pair<int, QString>> rows
        = {{0, "0"}, {9, "9"}, {10, "A"}, {0x0F, "F"}, {0x10, "10"}, {0x3F, "3F"}, {0xA0, "A0"}, {0xFF, "FF"}};
    for (const auto &[row, text] : rows) {
        QCOMPARE(model.headerData(row, Qt::Vertical).toString(), text);
        QCOMPARE(model.headerData(row, Qt::Vertical, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));
    }
    // One past the end in each direction, and one before the start, give an invalid variant rather
    // than an invented label.
    QVERIFY(!model.headerData(16, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(256, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(-1, Qt::Vertical).isValid());
}

void TestMemoryMapModel::addressAndValueTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("decimal");

    QTest::newRow("address 0") << 0 << 0 << 0x00 << "00"
                               << "0";
    // The address text is the row in hexadecimal followed by one digit for the column. Row 0 still
    // contributes its digit, so this reads 0A and not A, while row 0x12 with column 3 gives 123.
    QTest::newRow("row 0 column A") << 0 << 10 << 0x0A << "0A"
                                    << "10";
    QTest::newRow("row A column 0") << 10 << 0 << 0x7F << "A0"
                                    << "127";
    QTest::newRow("0x123") << 0x12 << 3 << 0x80 << "123"
                           << "128";
    QTest::newRow("0x3FF") << 0x3F << 15 << 0x01 << "3FF"
                           << "1";
    QTest::newRow("last byte") << 0xFF << 15 << 0xFF << "FFF"
                               << "255";
}

void TestMemoryMapModel::addressAndValueTexts()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, value);
    QFETCH(QString, address);
    QFETCH(QString, decimal);

    MemoryImage image;
    image.setByte(row, column, quint8(value));
    const MemoryMapModel model(image);

    QCOMPARE(MemoryMapModel::addressText(row, column), address);
    QCOMPARE(model.valueText(row, column), decimal);
}

void TestMemoryMapModel::completedCellText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");

    // An emptied cell means an erased byte, so it completes to FF and not to 00.
    QTest::newRow("empty") << ""
                           << "FF";
    QTest::newRow("one digit") << "7"
                               << "07";
    QTest::newRow("one lower-case letter") << "c"
                                           << "0C";
    QTest::newRow("two digits") << "42"
                                << "42";
    QTest::newRow("mixed case") << "aB"
                                << "AB";
    QTest::newRow("zero") << "00"
                          << "00";
    // Refused input gives a string without characters. That cannot be taken for a result, because
    // accepted text always ends up as two digits.
    QTest::newRow("three digits") << "123" << QString();
    QTest::newRow("not hexadecimal") << "G" << QString();
    QTest::newRow("one bad of two") << "1x" << QString();
    // Spaces and signs, which general number parsing may tolerate, are refused here.
    QTest::newRow("space") << " 1" << QString();
    QTest::newRow("sign") << "-1" << QString();
    // A digit by Unicode's definition but not an ASCII one, so a test with QChar::isDigit alone
    // would let it through.
    QTest::newRow("full-width digit") << QStringLiteral("\uFF11") << QString();
}

void TestMemoryMapModel::completedCellText()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);

    QCOMPARE(MemoryMapModel::completedCellText(typed), completed);
}

void TestMemoryMapModel::setCellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");

    QTest::newRow("two digits") << "5a" << true << 0x5A;
    QTest::newRow("one digit") << "7" << true << 0x07;
    QTest::newRow("empty") << "" << true << 0xFF;
    // Accepted although nothing changes: the return value tells whether the text was valid, not
    // whether the byte is different.
    QTest::newRow("same value") << "33" << true << 0x33;
    QTest::newRow("too long") << "123" << false << 0x33;
    QTest::newRow("not hexadecimal") << "zz" << false << 0x33;
}

void TestMemoryMapModel::setCellText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, stored);

    constexpr int row = 0x21, column = 7;
    MemoryImage image;
    image.setByte(row, column, 0x33);
    MemoryMapModel model(image);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Has to be attached before the edit, since a spy records only what is emitted after its
    // creation.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.setCellText(row, column, text), accepted);

    QCOMPARE(model.byte(row, column), quint8(stored));
    // Only a change is announced, and only for its own cell.
    QCOMPARE(changed.count(), stored == 0x33 ? 0 : 1);
    // The two arguments are the top left and bottom right corners of the changed area; both being
    // this cell means that no other cell is announced.
    if (!changed.isEmpty()) {
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(row, column));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(row, column));
    }
    // The same rule through the item interface.
    MemoryMapModel viaSetData(image);
    // A second model made from the unchanged image, so the outcome of setData cannot come from the
    // edit already made in the first one.
    const QAbstractItemModelTester viaSetDataTester(
        &viaSetData, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(viaSetData.setData(viaSetData.index(row, column), text), accepted);
    QCOMPARE(viaSetData.byte(row, column), quint8(stored));
    // Only the cell itself changed.
    MemoryImage expected = image;
    expected.setByte(row, column, quint8(stored));
    // Starts out erased, so the bytes compared below can only have come from the model.
    MemoryImage result;
    model.storeInto(result);
    COMPARE_IMAGES(result, expected);
}

void TestMemoryMapModel::typedDigits_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("digit");

    QTest::newRow("0") << QChar(u'0') << QChar(u'0');
    QTest::newRow("9") << QChar(u'9') << QChar(u'9');
    QTest::newRow("A") << QChar(u'A') << QChar(u'A');
    QTest::newRow("F") << QChar(u'F') << QChar(u'F');
    // Lower case is accepted and turned into upper case, matching the way cells are displayed.
    QTest::newRow("a to upper") << QChar(u'a') << QChar(u'A');
    QTest::newRow("f to upper") << QChar(u'f') << QChar(u'F');
    QTest::newRow("G") << QChar(u'G') << QChar();
    QTest::newRow("g") << QChar(u'g') << QChar();
    // This row and the next three take the characters directly beside the ranges 0 to 9, A to F
    // and a to f, where a comparison that is off by one would show.
    QTest::newRow("@ before A") << QChar(u'@') << QChar();
    QTest::newRow(": after 9") << QChar(u':') << QChar();
    QTest::newRow("/ before 0") << QChar(u'/') << QChar();
    QTest::newRow("` before a") << QChar(u'`') << QChar();
    QTest::newRow("space") << QChar(u' ') << QChar();
    QTest::newRow("control character") << QChar(u'\x01') << QChar();
    QTest::newRow("Arabic-Indic digit") << QChar(u'\u0663') << QChar();
}

void TestMemoryMapModel::typedDigits()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, digit);

    QCOMPARE(MemoryMapModel::typedHexDigit(typed), digit);
}

void TestMemoryMapModel::cellAfter_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    QTest::newRow("first cell") << 0 << 0 << 0 << 1;
    QTest::newRow("column E") << 0x10 << 14 << 0x10 << 15;
    QTest::newRow("column F wraps") << 0x3F << 15 << 0x40 << 0;
    QTest::newRow("row FE column F") << 0xFE << 15 << 0xFF << 0;
    // There is no cell behind FFF, so the position stays where it is and does not wrap round to
    // the first cell.
    QTest::newRow("last cell stays") << 0xFF << 15 << 0xFF << 15;
}

void TestMemoryMapModel::cellAfter()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    const MemoryMapModel model;
    // Both indexes come from the same model; indexes of different models are unequal even with the
    // same row and column.
    QCOMPARE(model.cellAfter(model.index(row, column)), model.index(nextRow, nextColumn));
}

void TestMemoryMapModel::workingCopyUntilStored()
{
    MemoryImage image = test::randomImage(Seed);
    const MemoryImage original = image;
    MemoryMapModel model(image);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Edits stay in the table.
    QVERIFY(model.setCellText(0, 0, "A5"));
    // The last cell, address 0xFFF, together with the first one edited above, covers both ends of
    // the table.
    QVERIFY(model.setByte(0xFF, 15, 0x3C));
    COMPARE_IMAGES(image, original);

    // Changes of the image after the copy was taken are not seen, and are overwritten on store.
    image.setByte(0x100, quint8(~original.byte(0x100)));
    // Makes the image differ from the copy nearly everywhere, so the store below has to write all
    // bytes and not just the two edited ones.
    image.fill(0x00);
    // Row 0x10, column 0 is address 0x100, the byte that was inverted in the image above; the
    // model still has the value from when it was built.
    QCOMPARE(model.byte(0x10, 0), original.byte(0x100));

    MemoryImage expected = original;
    expected.setByte(0x000, 0xA5);
    expected.setByte(0xFFF, 0x3C);
    model.storeInto(image);
    COMPARE_IMAGES(image, expected);
}

void TestMemoryMapModel::loadReplacesTheCopy()
{
    MemoryMapModel model(test::randomImage(Seed));
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Loading swaps the complete content, which is announced by a single reset, so views drop what
    // they had cached instead of handling cells one by one.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const MemoryImage other = test::randomImage(Seed + 1);

    model.load(other);

    QCOMPARE(reset.count(), 1);
    MemoryImage stored;
    model.storeInto(stored);
    COMPARE_IMAGES(stored, other);
}

void TestMemoryMapModel::outsideTheTable()
{
    MemoryImage image = test::randomImage(Seed);
    MemoryMapModel model(image);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row and column need a check of their own: row 0 with column 16 would work out to address
    // 0x010, a valid byte of the next row. The last pair holds extreme values, with which the
    // address arithmetic could overflow if it came before the check.
    const QList<std::pair<int, int>> outside = {{-1, 0}, {0, -1}, {256, 0}, {0, 16}, {INT_MAX, INT_MIN}};

    for (const auto &[row, column] : outside) {
        QVERIFY(!MemoryMapModel::contains(row, column));
        QVERIFY(!model.setCellText(row, column, "12"));
        QVERIFY(!model.setByte(row, column, 0x12));
        QCOMPARE(model.cellText(row, column), QString());
        QCOMPARE(model.valueText(row, column), QString());
        QCOMPARE(MemoryMapModel::addressText(row, column), QString());
        // A byte return type has no spare value for "outside", so reading there gives the erased
        // value; contains is the way to tell the two apart.
        QCOMPARE(model.byte(row, column), MemoryImage::Erased);
    }
    QVERIFY(!model.data(QModelIndex()).isValid());
    QVERIFY(!model.setData(QModelIndex(), "12"));
    QVERIFY(!model.cellAfter(QModelIndex()).isValid());
    // An index carries its model. One from another model is refused here even though row 0, column
    // 0 exists in both.
    const MemoryMapModel other;
    QVERIFY(!model.cellAfter(other.index(0, 0)).isValid());

    // Checked after all the refused calls, so a signal from one of them would be counted here; the
    // stored image then shows that no byte was changed either.
    QCOMPARE(changed.count(), 0);
    MemoryImage stored;
    model.storeInto(stored);
    COMPARE_IMAGES(stored, image);
}

// A core application is enough: the model is asked for its data directly and no widget is created.
QTEST_GUILESS_MAIN(TestMemoryMapModel)
#include "tst_MemoryMapModel.moc"
