/*
 * Checks that channel rows copied from a table as tab-separated text paste back the same, and what
 * a paste makes of text typed by hand. A paste returns an edit and a list of refusals; the table
 * changes only through the edit's redo and goes back through its undo. Rows are set and compared
 * as one text whose cells are joined by bars, starting with the receive frequency. The data-driven
 * test pastes at row 127, one row before the end of the table, so that a text of several lines can
 * run past it.
 */
#include "TestSupport.h"
#include "core/channels/ChannelClipboard.h"
#include "core/image/MemoryImage.h"

#include <QTest>

using namespace vx48;
using namespace vx48::test;

namespace {

using Table = ChannelTable;

const QString Empty = QStringLiteral("|||||||||||");
// What a new channel on 435.125 MHz looks like; the bar at the end lets a test append a name.
const QString Ch435 = QStringLiteral("435.12500|435.12500|None|None|High|Wide|Yes|Off|Off|Off|Off|");

QStringList refusalTexts(const Table &table, const QList<ChannelClipboard::Refusal> &refused)
{
    QStringList texts;
    for (const auto &refusal : refused)
        texts.append(ChannelClipboard::describe(table, refusal));
    return texts;
}

} // namespace

class tst_ChannelClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copiedRowsPasteBackUnchanged();
    void pasteTakesCellsAsTyped_data();
    void pasteTakesCellsAsTyped();
    void pasteIntoChineseTable();
    void copiedChannelWithoutTransmitPastesAsStored();
};

void tst_ChannelClipboard::copiedRowsPasteBackUnchanged()
{
    MemoryImage image;
    InitMemoryImage(image);
    Table table;
    setRowText(table, 1, Ch435 + "AB-1");
    setRowText(table, 3, "146.52000|147.12500|D023I|QT016|Low|Narrow|No|Beat Shift2|On|On|Scramble|Z");
    // 0x7F clears only the top bit of the byte. A clear bit marks an entry that has a value, and a
    // paste refuses a nonstandard tone without one.
    image.setByte(0xF51, 0x7F); // QT016 has a value
    const QString copied = ChannelClipboard::copyRows(table, {1, 2, 3});
    QCOMPARE(copied.section(u'\n', 0, 0), QString(Ch435 + "AB-1").replace(u'|', u'\t'));
    // Each copied row ends in a line feed, the empty row and the last one included.
    QCOMPARE(copied.count(u'\n'), 3);

    Table target;
    setRowText(target, 11, Ch435 + "OLD"); // the empty copied row empties it
    // Rows 1, 2 and 3 land on rows 10, 11 and 12.
    const auto pasted = ChannelClipboard::paste(target, image, 10, copied, {});
    QVERIFY(pasted.refused.isEmpty());
    pasted.edit.redo(target);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(rowText(target, 10 + k), rowText(table, 1 + k));
    pasted.edit.undo(target);
    QCOMPARE(rowText(target.row(11)), Ch435 + "OLD");
}

void tst_ChannelClipboard::pasteTakesCellsAsTyped_data()
{
    QTest::addColumn<QString>("before"); // row 127
    QTest::addColumn<QString>("text"); // pasted at row 127
    QTest::addColumn<QString>("after"); // row 127
    QTest::addColumn<QStringList>("refused");

    QTest::newRow("receive only makes a channel") << Empty << "435.125" << Ch435 << QStringList();
    // 456.00625 is a multiple of 6.25 kHz but not of 2.5 kHz, while 451.0125 is a multiple of
    // both. The transmit frequency must therefore not be rounded to 2.5 kHz just because the
    // receive frequency fits that grid.
    QTest::newRow("transmit on 6.25 kHz with a receive frequency on both grids")
        << Empty << "451.0125\t456.00625"
        << "451.01250|456.00625|None|None|High|Wide|Yes|Off|Off|Off|Off|" << QStringList();
    QTest::newRow("receive snapped, spaces and CRLF")
        << Empty << " 145.0031 \r\n"
        << QString(Ch435).replace("435.12500", "145.00250") << QStringList();
    QTest::newRow("out of range is refused, not replaced")
        << Ch435 << "600\t100" << QString(Ch435).replace("435.12500|435.12500", "435.12500|100.00000")
        << QStringList{"CH.127 Rx Freq: 600"};
    QTest::newRow("not a frequency") << Empty << "4o5.5" << Empty << QStringList{"CH.127 Rx Freq: 4o5.5"};
    // Without a receive frequency there is no channel to take the other cells, so each filled cell
    // is refused by itself; the empty Enc. cell is not reported.
    QTest::newRow("cells of a row without a channel are refused")
        << Empty << "\t146.52\t67.0\t\tLow" << Empty
        << QStringList{"CH.127 Tx Freq: 146.52", "CH.127 Dec.: 67.0", "CH.127 TX Power: Low"};
    QTest::newRow("empty receive deletes the channel")
        << Ch435 + "AB"
        << "" + QString("\tx") << Empty << QStringList{"CH.127 Tx Freq: x"};
    QTest::newRow("empty fields keep the cells") << Ch435 + "AB"
                                                 << "435.125\t\t\t\t\t\t\t\t\t\t\tAB" << Ch435 + "AB" << QStringList();
    // The 无 (None) given for encoding comes out as 67.0, because a channel that decodes a tone
    // also has to send one.
    QTest::newRow("list texts in any case, either language")
        << Ch435 << "435.125\t435.125\td023n\t无\tlow\t窄带\tNO\t拍频偏移1\t开\tON\t扰频\tab-1"
        << "435.12500|435.12500|D023N|67.0|Low|Narrow|No|Beat Shift1|On|On|Scramble|AB-1" << QStringList();
    QTest::newRow("unknown list texts") << Ch435 << "435.125\t435.125\t88.4\t\tMax\t\t\t\t\t\tLoud" << Ch435
                                        << QStringList{
                                               "CH.127 Dec.: 88.4", "CH.127 TX Power: Max", "CH.127 OPTION: Loud"};
    QTest::newRow("nonstandard tone without a value")
        << Ch435 << "435.125\t435.125\tQT001" << Ch435 << QStringList{"CH.127 Dec.: QT001"};
    QTest::newRow("names as they can be typed")
        << Ch435 << "435.125\t\t\t\t\t\t\t\t\t\t\t*ab" << Ch435 + "*AB" << QStringList();
    QTest::newRow("names with the blanks a stored name holds")
        << Ch435 << "435.125\t\t\t\t\t\t\t\t\t\t\t a b" << Ch435 + " A B" << QStringList();
    // A star in front counts as a blank position, so both names are refused. The second line
    // belongs to channel 128.
    QTest::newRow("no name begins with two blank positions")
        << Ch435 + "OLD"
        << "435.125\t\t\t\t\t\t\t\t\t\t\t  AB\n435.125\t\t\t\t\t\t\t\t\t\t\t* B" << Ch435 + "OLD"
        << QStringList{"CH.127 Name:   AB", "CH.128 Name: * B"};
    // A paste refuses a name that is too long, where the CSV import shortens it and warns.
    QTest::newRow("names that cannot") << Ch435 + "OLD"
                                       << "435.125\t\t\t\t\t\t\t\t\t\t\tTOOLONG\n435.125\t\t\t\t\t\t\t\t\t\t\tA.B"
                                       << Ch435 + "OLD" << QStringList{"CH.127 Name: TOOLONG", "CH.128 Name: A.B"};
    // Fields are placed by caption. The unknown column foo and the 9 under CH. are passed over, so
    // the row still lands on 127.
    QTest::newRow("header row places the fields")
        << Empty << "Name\tCH.\tRx Freq\tfoo\n\"AB\"\t9\t435.125\tbar" << Ch435 + "AB" << QStringList();
    QTest::newRow("lines past the last channel")
        << Empty << "435.125\n146.52\n147.52" << Ch435 << QStringList{"CH.129: 147.52"};
}

void tst_ChannelClipboard::pasteTakesCellsAsTyped()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QStringList, refused);

    MemoryImage image;
    InitMemoryImage(image);
    Table table;
    setRowText(table, 127, before);
    const auto pasted = ChannelClipboard::paste(table, image, 127, text, {});
    // rowAfter gives the row as the edit would leave it, without applying the edit.
    QCOMPARE(rowText(pasted.edit.rowAfter(table, 127)), after);
    QCOMPARE(refusalTexts(table, pasted.refused), refused);
    QCOMPARE(rowText(table.row(127)), before); // nothing changes until the edit is applied
}

void tst_ChannelClipboard::pasteIntoChineseTable()
{
    MemoryImage image;
    InitMemoryImage(image);
    Table table;
    table.setLanguageIndex(1);
    table.LoadChannelCaptions();
    const auto pasted = ChannelClipboard::paste(table, image, 1, "435.125\t435.125\tNone\t67.0\tMid\tWide", {});
    QCOMPARE(
        rowText(pasted.edit.rowAfter(table, 1)), QStringLiteral("435.12500|435.12500|无|67.0|中|宽带|是|关|关|关|关|"));
    QVERIFY(pasted.refused.isEmpty());
}

// A channel whose transmit cell is empty transmits on its receive frequency; its copy does the
// same wherever it lands.
void tst_ChannelClipboard::copiedChannelWithoutTransmitPastesAsStored()
{
    MemoryImage image;
    InitMemoryImage(image);
    Table source;
    setRowText(source, 1, "146.52000||D023N||High|Wide|Yes|Off|Off|Off|Off|NEW");
    Table target;
    // The target channel differs in every cell. Since an empty pasted field keeps the cell it
    // meets, a copy with empty Tx Freq and Enc. fields would leave 435.00000 and 88.5 standing
    // here.
    setRowText(target, 9, "430.00000|435.00000|67.0|88.5|Low|Narrow|No|Off|On|On|Compand|OLD");

    const auto pasted = ChannelClipboard::paste(target, image, 9, ChannelClipboard::copyRows(source, {1}), {});
    QVERIFY(pasted.refused.isEmpty());
    pasted.edit.redo(target);
    QCOMPARE(rowText(target, 9), "146.52000|146.52000|D023N|67.0|High|Wide|Yes|Off|Off|Off|Off|NEW");

    // Both tables are saved into copies of the same image, so a difference can only come from the
    // channels. Records count from 0: row 9 is record 8 and row 1 is record 0.
    MemoryImage fromSource = image;
    source.SaveCHData(fromSource);
    MemoryImage fromTarget = image;
    target.SaveCHData(fromTarget);
    QCOMPARE(fromTarget.toByteArray().mid(RecordAddress(8), RecordSize).toHex(' '),
        fromSource.toByteArray().mid(RecordAddress(0), RecordSize).toHex(' '));
}

QTEST_GUILESS_MAIN(tst_ChannelClipboard)
#include "tst_ChannelClipboard.moc"
