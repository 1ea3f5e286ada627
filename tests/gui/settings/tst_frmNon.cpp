/*
 * Drives the nonstandard tone dialog, which edits sixteen CTCSS and sixteen DCS entries in two
 * one-column grids, with a single floating text box for each grid and a check box that switches
 * the tones on. Text goes from the box to the cell when the edit ends, and from the cells to the
 * memory image only on OK. The tests therefore check the two steps apart: cell texts after an
 * edit, and whole images after closing. NonWindow supplies an image with one entry set in each
 * grid, a copy of it to compare with, and a scripted prompter that answers the dialog's questions.
 * The window has to be active before keys are sent.
 */
#include "AccessKeyCheck.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"
#include "core/settings/FunctionSettings.h"
#include "core/state/AppState.h"
#include "gui/settings/frmNon.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

using namespace vx48;
using test::button;
using test::keys;
using test::press;
using test::typing;

namespace {

// Entries are numbered from 1 in the tests, as in the names QT001 to QT016, while grid rows count
// from 0. The helpers below do the conversion, so tests pass entry numbers.
constexpr int EntryCount = 16;
// Bit 0x80 of this byte is the check box: 0xCE opens the dialog with it set, 0x4E with it clear.
// The other bits are the same in both values and have to survive OK.
constexpr int EnableAddress = ImageMap::NonstandardEnableAddress;

enum Grid { CtcssGrid, DcsGrid };

// Grids and text boxes are numbered crosswise: MSHFlexGrid1 works with Text2, and MSHFlexGrid2
// with Text1. Going through Grid here and in editor keeps the pairs together.
QTableWidget *grid(const frmNon &dialog, Grid which)
{
    return dialog.findChild<QTableWidget *>(
        which == CtcssGrid ? QStringLiteral("MSHFlexGrid1") : QStringLiteral("MSHFlexGrid2"));
}

QLineEdit *editor(const frmNon &dialog, Grid which)
{
    return dialog.findChild<QLineEdit *>(which == CtcssGrid ? QStringLiteral("Text2") : QStringLiteral("Text1"));
}

QCheckBox *enableBox(const frmNon &dialog)
{
    return dialog.findChild<QCheckBox *>(QStringLiteral("Check1"));
}

// Relies on the grid having an item in every cell, empty entries included; without one this would
// go through a null pointer.
QString cellText(const frmNon &dialog, Grid which, int entry)
{
    return grid(dialog, which)->item(entry - 1, 0)->text();
}

QModelIndex cellIndex(const frmNon &dialog, Grid which, int entry)
{
    return grid(dialog, which)->model()->index(entry - 1, 0);
}

// Selects the entry without opening its text box, so that the next key pressed is what starts the
// edit. The focus has to be on the grid for that key to arrive there.
void makeCurrent(frmNon &dialog, Grid which, int entry)
{
    QTableWidget *table = grid(dialog, which);
    table->setFocus();
    table->setCurrentCell(entry - 1, 0);
}

// Clicks on the check box's square, where a user aims.
void clickBox(const frmNon &dialog)
{
    QCheckBox *box = enableBox(dialog);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    // Aims at the middle of the square, half its width from the left edge plus one: with a 13
    // pixel square the click lands at x 7.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, box->height() / 2));
}

void clickCell(frmNon &dialog, Grid which, int entry)
{
    // The cell must be in view for its rectangle to be a place that can be clicked;
    // windowAndControls checks that the grids show all sixteen rows without scrolling.
    QTableWidget *table = grid(dialog, which);
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->visualRect(cellIndex(dialog, which, entry)).center());
}

// A CTCSS entry takes three bytes and a DCS entry two. Entry 3 of CTCSS thus starts 6 bytes after
// the first one, and entry 5 of DCS 8 bytes after.
int entryAddress(Grid which, int entry)
{
    return which == CtcssGrid ? ImageMap::CtcssEntriesAddress + 3 * (entry - 1)
                              : ImageMap::DcsEntriesAddress + 2 * (entry - 1);
}

// Two bytes for each grid, one bit for each entry, lowest bit first: entry 3 is 0x04 of the first
// byte and entry 9 is 0x01 of the second. A set bit means that the entry is empty.
int bitsAddress(Grid which)
{
    return which == CtcssGrid ? ImageMap::CtcssNonstandardBitsAddress : ImageMap::DcsNonstandardBitsAddress;
}

// The box is shown exactly over the entry's value cell, holding text, with the focus.
void verifyEditing(const frmNon &dialog, Grid which, int entry, const QString &text)
{
    const QLineEdit *box = editor(dialog, which);
    const QTableWidget *table = grid(dialog, which);
    QVERIFY(box->isVisible());
    // The box has to be a child of the viewport and not of the grid: cell rectangles are in
    // viewport coordinates, so the geometry comparison below holds only with this parent.
    QCOMPARE(box->parentWidget(), table->viewport());
    QCOMPARE(box->geometry(), table->visualRect(cellIndex(dialog, which, entry)));
    QCOMPARE(box->text(), text);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(table->currentIndex(), cellIndex(dialog, which, entry));
}

// Neither grid may show its box, not just the one given, since an edit left open in the other grid
// would also be wrong. The focus has to be back on the given grid, ready for the next key.
void verifyBrowsing(const frmNon &dialog, Grid which)
{
    QVERIFY(!editor(dialog, CtcssGrid)->isVisible());
    QVERIFY(!editor(dialog, DcsGrid)->isVisible());
    QCOMPARE(QApplication::focusWidget(), grid(dialog, which));
}

// A new image with some entries set, made further by prepare, and the nonstandard tone dialog on it.
class NonWindow
{
public:
    // The defaults give an English dialog with the check box set. A prepare function runs last on
    // the start image, so it can overwrite the preset entries, and its changes are part of
    // original() too.
    explicit NonWindow(quint8 enableByte = 0xCE, int language = 0, const test::ImageChange &prepare = {})
        : m_image(startImage(enableByte, prepare))
        , m_original(m_image)
        , m_state(stateFor(language))
        , m_dialog(m_image, m_state, m_prompter)
    {
    }

    // The dialog is not shown by the constructor, so tests that only read cells can leave this
    // out; those that send keys must call it and check the result.
    bool showActive()
    {
        m_dialog.show();
        m_dialog.activateWindow();
        return QTest::qWaitForWindowActive(&m_dialog);
    }

    frmNon &dialog() { return m_dialog; }
    ScriptedPrompter &prompter() { return m_prompter; }
    MemoryImage &image() { return m_image; }
    const MemoryImage &original() const { return m_original; }

    // CTCSS entry 3 holds 88.5 Hz (group 1) and DCS entry 5 holds 754.
    static constexpr int CtcssSetEntry = 3;
    // Octal 754 is 7 * 64 + 5 * 8 + 4 = 492, or 0x1EC, stored high byte first as 0x01 0xEC.
    static constexpr int DcsSetEntry = 5;

private:
    static MemoryImage startImage(quint8 enableByte, const test::ImageChange &prepare)
    {
        MemoryImage image;
        InitMemoryImage(image);
        image.setByte(EnableAddress, enableByte);
        const int ctcss = entryAddress(CtcssGrid, CtcssSetEntry);
        // The first two bytes hold the tone in tenths of a hertz, one decimal digit per nibble:
        // 88.5 is 0885, so 0x08 0x85. The third byte is the group.
        image.setByte(ctcss, 0x08);
        image.setByte(ctcss + 1, 0x85);
        image.setByte(ctcss + 2, 0x01);
        // Clears the empty bit of entry 3, so that the first byte of the bits becomes 0xFB.
        // Without this the entry would count as empty whatever its value bytes hold.
        image.setBits(bitsAddress(CtcssGrid), 0x04, 0);
        const int dcs = entryAddress(DcsGrid, DcsSetEntry);
        image.setByte(dcs, 0x01);
        image.setByte(dcs + 1, 0xEC);
        // Entry 5 is bit 4, so this byte becomes 0xEF.
        image.setBits(bitsAddress(DcsGrid), 0x10, 0);
        if (prepare)
            prepare(image);
        return image;
    }

    static AppState stateFor(int language)
    {
        AppState state;
        state.LanguageIndex = quint8(language);
        return state;
    }

    // The order of the members matters, as they are initialised in it: the copy needs the finished
    // image, and the dialog, which works on the image and the prompter, comes last and is
    // destroyed first.
    MemoryImage m_image;
    const MemoryImage m_original;
    const AppState m_state;
    ScriptedPrompter m_prompter;
    frmNon m_dialog;
};

// Channels 4 and 6..8 and VFO-A use the entries the window opens with.
void useTheSetEntries(MemoryImage &image)
{
    // Channel 4 has the same entry in two columns, yet the expected question names the channel
    // once.
    test::changeCells(4, {{1, "146.52000"}, {2, "146.52000"}, {3, "QT003"}, {4, "QT003"}})(image);
    for (int channel : {6, 7, 8})
        test::changeCells(channel, {{1, "446.00625"}, {2, "446.00625"}, {3, "None"}, {4, "DT005I"}})(image);
    FunctionSettings::Settings settings = FunctionSettings::LoadSetData(image);
    // The VFO uses DT005N while the channels use DT005I. Both belong to entry 5 of the DCS grid,
    // so the question has to list them together under DT005.
    settings.vfo[0].receiveTone = tonePosition(ToneList(QStringLiteral("None")), u"DT005N");
    FunctionSettings::SaveSetData(image, settings);
}

// The colour the grid paints an empty cell with.
QColor paintedCellColour(const QTableWidget &table)
{
    // The last entry is empty in the images of NonWindow and is not the current one when the
    // dialog opens, so neither text nor a selection covers the middle of the cell.
    const QRect cell = table.visualRect(table.model()->index(EntryCount - 1, 0));
    // The grabbed picture is in device pixels while the cell's centre is in logical ones, so the
    // point is scaled first: at a ratio of 2, a centre of (40, 10) is read at (80, 20).
    return table.viewport()->grab().toImage().pixelColor(cell.center() * table.viewport()->devicePixelRatioF());
}

} // namespace

// Lets the test tables carry a Grid in their columns. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Grid)

// A row of typedValueStored_data.
void addTypedRow(
    const char *name, Grid which, int entry, const char *typed, const char *shown, const QByteArray &bytes, quint8 bits)
{
    QTest::newRow(name) << which << entry << QString::fromLatin1(typed) << QString::fromLatin1(shown) << bytes << bits;
}

class TestFrmNon : public QObject
{
    Q_OBJECT

private slots:
    void windowAndControls_data();
    void windowAndControls();
    void newImageOkChangesNothing();
    void shownFromTheImage();

    void typedValueStored_data();
    void typedValueStored();
    void emptyingAnEntry();
    void takingUsedTonesAsks_data();
    void takingUsedTonesAsks();
    void storedToneOutsideTheRangeStays_data();
    void storedToneOutsideTheRangeStays();
    void editorLiesOverItsCell_data();
    void editorLiesOverItsCell();
    void keysDroppedByTheEditor_data();
    void keysDroppedByTheEditor();
    void escapeKeepsTheCell_data();
    void escapeKeepsTheCell();
    void enterMovesToTheNextEntry_data();
    void enterMovesToTheNextEntry();
    void leavingTheEditorCommits();
    void okCommitsAnOpenEditor_data();
    void okCommitsAnOpenEditor();
    void TransferFocusCommits();

    void noEditorWhileTheBoxIsClear_data();
    void noEditorWhileTheBoxIsClear();
    void gridColours();
    void closingStoresNothing_data();
    void closingStoresNothing();
    void keyboardReachesEveryControl();
};

void TestFrmNon::windowAndControls_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");

    QTest::newRow("English") << 0 << "Nonstandard CTS/DCS"
                             << "&OK"
                             << "&Cancel";
    QTest::newRow("Chinese") << 1 << QStringLiteral("非标哑音") << QStringLiteral("确定(&O)")
                             << QStringLiteral("取消(&C)");
}

void TestFrmNon::windowAndControls()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);

    NonWindow shown(0xCE, language);
    QVERIFY(shown.showActive());
    frmNon &dialog = shown.dialog();

    QCOMPARE(dialog.objectName(), QStringLiteral("frmNon"));
    QCOMPARE(dialog.windowTitle(), title);
    // The check box bears the same words as the window title, apart from its access key.
    QCOMPARE(withoutMnemonic(enableBox(dialog)->text()), title);
    QCOMPARE(button(dialog, "CmdOk")->text(), ok);
    QCOMPARE(button(dialog, "CmdCancel")->text(), cancel);
    QCOMPARE(dialog.size(), QSize(368, 450));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.isModal());

    for (Grid which : {CtcssGrid, DcsGrid}) {
        const QTableWidget *table = grid(dialog, which);
        QVERIFY(table && editor(dialog, which));
        QCOMPARE(table->rowCount(), EntryCount);
        QCOMPARE(table->columnCount(), 1);
        QVERIFY(!table->horizontalHeader()->isVisible());
        QVERIFY(!editor(dialog, which)->isVisible());
        // Five characters are enough for the highest tone, "260.0", and three for an octal DCS
        // code.
        QCOMPARE(editor(dialog, which)->maxLength(), which == CtcssGrid ? 5 : 3);
        QVERIFY(!table->accessibleName().isEmpty());
        // The entry names in the fixed column, all of it in view.
        const char *prefix = which == CtcssGrid ? "QT" : "DT";
        for (int entry = 1; entry <= EntryCount; ++entry) {
            // The number is padded with zeros to three digits, giving QT001 to QT016 and DT001 to
            // DT016. The question about used tones calls the entries by the same names.
            QCOMPARE(table->verticalHeaderItem(entry - 1)->text(),
                QStringLiteral("%1%2").arg(QLatin1StringView(prefix)).arg(entry, 3, 10, QChar(u'0')));
            QCOMPARE(qvariant_cast<Qt::Alignment>(table->item(entry - 1, 0)->data(Qt::TextAlignmentRole)),
                Qt::Alignment(Qt::AlignCenter));
            const QRect cell = table->visualRect(cellIndex(dialog, which, entry));
            // The whole cell has to be in view, because the click helpers and the floating text
            // box use its rectangle without scrolling.
            QVERIFY(table->viewport()->rect().contains(cell));
        }
        QCOMPARE(table->verticalHeader()->defaultAlignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(table->currentIndex(), cellIndex(dialog, which, 1));
    }
    // The grids side by side under the box, the buttons below them.
    const auto frameOf = [&](const QWidget *widget) { return QRect(widget->mapTo(&dialog, QPoint()), widget->size()); };
    const QRect ctcss = frameOf(grid(dialog, CtcssGrid)), dcs = frameOf(grid(dialog, DcsGrid));
    QVERIFY(ctcss.right() < dcs.left());
    QCOMPARE(ctcss.top(), dcs.top());
    QVERIFY(frameOf(enableBox(dialog)).bottom() < ctcss.top());
    QVERIFY(frameOf(button(dialog, "CmdOk")).top() > ctcss.bottom());
    QVERIFY(dialog.rect().contains(frameOf(button(dialog, "CmdCancel"))));
    test::checkAccessKeys(dialog, button(dialog, "CmdCancel"));
}

void TestFrmNon::newImageOkChangesNothing()
{
    // Built by hand because NonWindow presets two entries, and this test needs an image with none.
    MemoryImage image;
    InitMemoryImage(image);
    const MemoryImage original = image;
    AppState state;
    ScriptedPrompter prompter;
    frmNon dialog(image, state, prompter);
    dialog.show();
    // Being exposed is enough here, as the test sends no keys, just one click.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY(enableBox(dialog)->isChecked());
    for (Grid which : {CtcssGrid, DcsGrid}) {
        for (int entry = 1; entry <= EntryCount; ++entry)
            QCOMPARE(cellText(dialog, which, entry), QString());
    }
    QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Empty cells must leave their bytes alone: writing a 0 tone or clearing an empty bit for them
    // would show up in this comparison.
    COMPARE_IMAGES(image, original);
    QCOMPARE(image.byte(EnableAddress), quint8(0xCE));
}

void TestFrmNon::shownFromTheImage()
{
    // The check box is clear, yet the preset values are still listed: switching the tones off
    // hides nothing. The dialog is read without being shown, so the constructor has to fill the
    // cells.
    NonWindow shown(0x4E);
    const frmNon &dialog = shown.dialog();

    QVERIFY(!enableBox(dialog)->isChecked());
    for (int entry = 1; entry <= EntryCount; ++entry) {
        QCOMPARE(cellText(dialog, CtcssGrid, entry), entry == NonWindow::CtcssSetEntry ? "88.5" : "");
        QCOMPARE(cellText(dialog, DcsGrid, entry), entry == NonWindow::DcsSetEntry ? "754" : "");
    }
}

void TestFrmNon::typedValueStored_data()
{
    QTest::addColumn<Grid>("which");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint8>("bits");

    // Empty bits of a new image with entry 3 (CTCSS) or 5 (DCS) set: 0xFB or 0xEF, then 0xFF.
    addTypedRow("CTCSS 67", CtcssGrid, 1, "67", "67.0", QByteArray("\x06\x70\x00", 3), 0xFA);
    addTypedRow("CTCSS 254.1", CtcssGrid, 2, "254.1", "254.1", QByteArray("\x25\x41\x09", 3), 0xF9);
    // Tones outside 60.0 to 260.0 are moved to the nearer limit when the edit ends, so 300 is
    // shown and stored as 260.0.
    addTypedRow("CTCSS 300 becomes 260.0", CtcssGrid, 1, "300", "260.0", QByteArray("\x26\x00\x09", 3), 0xFA);
    addTypedRow("CTCSS 50 becomes 60.0", CtcssGrid, 1, "50", "60.0", QByteArray("\x06\x00\x00", 3), 0xFA);
    // Text that is no number, such as a lone point or 1.2.3, ends at the lower limit like a tone
    // that is too low. It neither empties the entry nor keeps the old value.
    addTypedRow("CTCSS lone point becomes 60.0", CtcssGrid, 1, ".", "60.0", QByteArray("\x06\x00\x00", 3), 0xFA);
    addTypedRow("CTCSS 1.2.3 becomes 60.0", CtcssGrid, 1, "1.2.3", "60.0", QByteArray("\x06\x00\x00", 3), 0xFA);
    // Entry 3 was set already, so its empty bit stays clear and the byte remains 0xFB.
    addTypedRow("CTCSS over an old value", CtcssGrid, 3, "123.4", "123.4", QByteArray("\x12\x34\x03", 3), 0xFB);
    addTypedRow("CTCSS entry 9", CtcssGrid, 9, "100", "100.0", QByteArray("\x10\x00\x02", 3), 0xFE);
    // The digits are octal: 23 is 2 * 8 + 3 = 19, or 0x13, and the cell pads it to three digits.
    addTypedRow("DCS 23", DcsGrid, 1, "23", "023", QByteArray("\x00\x13", 2), 0xEE);
    addTypedRow("DCS 777", DcsGrid, 2, "777", "777", QByteArray("\x01\xFF", 2), 0xED);
    // Zero is a value and not an empty entry: the bit of entry 16, the top bit of the second byte,
    // is cleared, which leaves 0x7F.
    addTypedRow("DCS 0", DcsGrid, 16, "0", "000", QByteArray("\x00\x00", 2), 0x7F);
    addTypedRow("DCS entry 9", DcsGrid, 9, "754", "754", QByteArray("\x01\xEC", 2), 0xFE);
}

// The value typed on the entry's cell, with Enter: the cell's text, and on OK its bytes and its
// empty bit (entries 1..8 in the first byte of bits, 9..16 in the second).
void TestFrmNon::typedValueStored()
{
    QFETCH(Grid, which);
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);
    QFETCH(quint8, bits);

    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, which, entry);

    // The first character opens the text box and replaces the old value, and the rest goes on in
    // the box. This is why 123.4 typed on the entry holding 88.5 gives 123.4.
    QVERIFY(press(typing(qPrintable(typed + u'\r'))));

    QCOMPARE(cellText(dialog, which, entry), shown);
    verifyBrowsing(dialog, which);
    QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    MemoryImage expected = window.original();
    for (int k = 0; k < bytes.size(); ++k)
        expected.setByte(entryAddress(which, entry) + k, quint8(bytes[k]));
    // Entries 1 to 8 give offset 0 and entries 9 to 16 give offset 1, so entry 9 is checked in the
    // second byte.
    expected.setByte(bitsAddress(which) + (entry - 1) / 8, bits);
    COMPARE_IMAGES(window.image(), expected);
}

// Enter, Backspace, Enter on a set CTCSS entry: its value bytes are erased, its group byte stays,
// its empty bit is set.
void TestFrmNon::emptyingAnEntry()
{
    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    constexpr int entry = NonWindow::CtcssSetEntry;
    clickCell(dialog, CtcssGrid, entry);
    verifyEditing(dialog, CtcssGrid, entry, QStringLiteral("88.5"));

    // A click opens the box with its whole text selected, so a single Backspace clears all four
    // characters of 88.5.
    QVERIFY(press(typing("\b\r")));
    QCOMPARE(cellText(dialog, CtcssGrid, entry), QString());
    QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);

    MemoryImage expected = window.original();
    expected.setByte(entryAddress(CtcssGrid, entry), 0xFF);
    expected.setByte(entryAddress(CtcssGrid, entry) + 1, 0xFF);
    // The preset made this byte 0xFB; setting bit 0x04 again brings back 0xFF.
    expected.setByte(bitsAddress(CtcssGrid), 0xFF);
    COMPARE_IMAGES(window.image(), expected);
    QCOMPARE(window.image().byte(entryAddress(CtcssGrid, entry) + 2), quint8(0x01));
}

void TestFrmNon::takingUsedTonesAsks_data()
{
    QTest::addColumn<QTestEventList>("ctcssKeys"); // on entry 3, QT003
    QTest::addColumn<QTestEventList>("dcsKeys"); // on entry 5, DT005
    QTest::addColumn<bool>("switchOff");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question"); // empty: none

    const QString emptied = "These nonstandard tones would be emptied while channels or VFOs use them; the channels "
                            "would then have None in their place:\n";
    const QString switchedOff = "Nonstandard tones would be switched off, but these channels or VFOs use them:\n";
    const QString anyway = "\n\nStore the nonstandard tones anyway?";
    const QTestEventList none;
    // Enter opens the box with the text selected, Backspace deletes it and the second Enter ends
    // the edit, which leaves the used entry empty.
    QTest::newRow("CTCSS emptied, No") << typing("\r\b\r") << none << false << QMessageBox::No
                                       << emptied + "QT003: CH.4" + anyway;
    QTest::newRow("CTCSS emptied, Yes") << typing("\r\b\r") << none << false << QMessageBox::Yes
                                        << emptied + "QT003: CH.4" + anyway;
    QTest::newRow("DCS emptied, Yes") << none << typing("\r\b\r") << false << QMessageBox::Yes
                                      << emptied + "DT005: CH.6-8, VFO-A" + anyway;
    QTest::newRow("switched off, No") << none << none << true << QMessageBox::No
                                      << switchedOff + "QT003: CH.4\nDT005: CH.6-8, VFO-A" + anyway;
    // An entry that is both emptied and switched off is named just once, in the first part. The
    // second part lists only what is still set, here QT003.
    QTest::newRow("switched off and DCS emptied, Yes")
        << none << typing("\r\b\r") << true << QMessageBox::Yes
        << emptied + "DT005: CH.6-8, VFO-A\n\n" + switchedOff + "QT003: CH.4" + anyway;
    // Giving a used entry another value is stored without a question, since the channels still
    // have a tone in that place.
    QTest::newRow("a used value changed")
        << typing("\r100\r") << typing("\r23\r") << false << QMessageBox::NoButton << QString();
}

// OK asks before it empties or switches off entries that channels or VFOs use, and names them;
// No keeps the dialog open with nothing stored.
void TestFrmNon::takingUsedTonesAsks()
{
    QFETCH(QTestEventList, ctcssKeys);
    QFETCH(QTestEventList, dcsKeys);
    QFETCH(bool, switchOff);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);

    NonWindow window(0xCE, 0, useTheSetEntries);
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, CtcssGrid, NonWindow::CtcssSetEntry);
    QVERIFY(press(ctcssKeys));
    makeCurrent(dialog, DcsGrid, NonWindow::DcsSetEntry);
    QVERIFY(press(dcsKeys));
    // The check box is cleared after the edits, because no text box opens while it is clear and
    // the keys above would have no effect.
    if (switchOff)
        clickBox(dialog);
    // Without a queued answer the row expects no question, which the empty message list and the
    // count of unexpected calls confirm below.
    if (answer != QMessageBox::NoButton)
        window.prompter().answers.enqueue(answer);

    QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);

    ScriptedPrompter &prompter = window.prompter();
    QCOMPARE(prompter.messages.size(), question.isEmpty() ? 0 : 1);
    QCOMPARE(prompter.unexpected, 0);
    if (!question.isEmpty()) {
        QCOMPARE(prompter.messages[0].text, question);
        QCOMPARE(prompter.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default, so Enter pressed in haste on the question stores nothing.
        QCOMPARE(prompter.messages[0].defaultButton, QMessageBox::No);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Warning);
    }
    // NoButton counts as stored too: that row has no question to refuse.
    const bool stored = answer != QMessageBox::No;
    QCOMPARE(dialog.isVisible(), !stored);
    if (!stored) {
        COMPARE_IMAGES(window.image(), window.original());
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The bit follows the check box: still set when entries were only emptied or changed, clear
    // once the tones are switched off.
    QCOMPARE(bool(window.image().byte(EnableAddress) & 0x80), !switchOff);
}

void TestFrmNon::storedToneOutsideTheRangeStays_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QTestEventList>("strokes");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QByteArray>("expected");

    // Digits 0300 in tenths are 30.0 Hz, below the 60.0 that typed values are held to.
    const QByteArray low("\x03\x00\x00", 3);
    QTest::newRow("looked at") << low << "30.0" << QTestEventList() << "30.0" << low;
    QTest::newRow("opened and left as it was") << low << "30.0" << typing("\r\r") << "30.0" << low;
    // Typing the very same number counts as an edit, so the lower limit now applies and 30 becomes
    // 60.0.
    QTest::newRow("typed again") << low << "30.0" << typing("\r30\r") << "60.0" << QByteArray("\x06\x00\x00", 3);
    // The nibbles are read as decimal places even above 9: 15 * 1000 + 14 * 100 + 15 * 10 + 14 =
    // 16564, shown as 1656.4. Those six characters do not fit into the box, which takes five, so
    // an untouched box must not be written back to the cell.
    const QByteArray long6("\xFE\xFE\x00", 3);
    QTest::newRow("longer than can be typed, left as it was")
        << long6 << "1656.4" << typing("\r\r") << "1656.4" << long6;
}

// A CTCSS value the window would not take is shown as it is stored, and stored back as it was
// unless it is edited.
void TestFrmNon::storedToneOutsideTheRangeStays()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QTestEventList, strokes);
    QFETCH(QString, committed);
    QFETCH(QByteArray, expected);

    constexpr int entry = NonWindow::CtcssSetEntry;
    // Replaces the three bytes of the preset entry. Its empty bit is clear already, so the new
    // bytes show as a value.
    NonWindow window(0xCE, 0, [&](MemoryImage &image) {
        for (int k = 0; k < stored.size(); ++k)
            image.setByte(entryAddress(CtcssGrid, entry) + k, quint8(stored[k]));
    });
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    QCOMPARE(cellText(dialog, CtcssGrid, entry), shown);
    makeCurrent(dialog, CtcssGrid, entry);
    QVERIFY(press(strokes));
    QCOMPARE(cellText(dialog, CtcssGrid, entry), committed);

    QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);

    MemoryImage expectedImage = window.original();
    for (int k = 0; k < expected.size(); ++k)
        expectedImage.setByte(entryAddress(CtcssGrid, entry) + k, quint8(expected[k]));
    COMPARE_IMAGES(window.image(), expectedImage);
}

void TestFrmNon::editorLiesOverItsCell_data()
{
    QTest::addColumn<Grid>("which");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");

    // A click on the cell, a click on its name at the left and Enter are equal ways in: they open
    // the box with the present value selected, so that typing replaces it. Entry 16 checks the
    // last row.
    for (const QString start : {"click", "name", "Enter"}) {
        QTest::addRow("CTCSS 3, %s", qPrintable(start)) << CtcssGrid << 3 << start << "88.5";
        QTest::addRow("CTCSS 16, %s", qPrintable(start)) << CtcssGrid << 16 << start << "";
        QTest::addRow("DCS 5, %s", qPrintable(start)) << DcsGrid << 5 << start << "754";
        QTest::addRow("DCS 1, %s", qPrintable(start)) << DcsGrid << 1 << start << "";
    }
    // A typed character starts the edit with just that character, also on an entry that holds a
    // value: 88.5 gives way to 7.
    QTest::newRow("CTCSS 3, digit") << CtcssGrid << 3 << QStringLiteral("7") << QStringLiteral("7");
    QTest::newRow("CTCSS 3, point") << CtcssGrid << 3 << QStringLiteral(".") << QStringLiteral(".");
    QTest::newRow("CTCSS 8, digit 9") << CtcssGrid << 8 << QStringLiteral("9") << QStringLiteral("9");
    QTest::newRow("DCS 5, digit 7") << DcsGrid << 5 << QStringLiteral("7") << QStringLiteral("7");
    QTest::newRow("DCS 12, digit 0") << DcsGrid << 12 << QStringLiteral("0") << QStringLiteral("0");
}

void TestFrmNon::editorLiesOverItsCell()
{
    QFETCH(Grid, which);
    QFETCH(int, entry);
    QFETCH(QString, start);
    QFETCH(QString, text);

    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    const QString before = cellText(dialog, which, entry);

    if (start == "click") {
        clickCell(dialog, which, entry);
    } else if (start == "name") {
        QHeaderView *names = grid(dialog, which)->verticalHeader();
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
            QPoint(names->width() / 2, names->sectionViewportPosition(entry - 1) + names->sectionSize(entry - 1) / 2));
    } else {
        makeCurrent(dialog, which, entry);
        QVERIFY(press(typing(start == "Enter" ? "\r" : qPrintable(start))));
    }

    verifyEditing(dialog, which, entry, text);
    QLineEdit *box = editor(dialog, which);
    // One-character starts are typed keys. The cursor has to stand after the character with
    // nothing selected, or the next key would overwrite it or go in front of it.
    if (start.size() == 1) {
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(box->cursorPosition(), 1);
    } else {
        QCOMPARE(box->selectedText(), text);
    }
    // The one box serves sixteen entries, so its accessible name has to change to the entry being
    // edited.
    QCOMPARE(box->accessibleName(), grid(dialog, which)->verticalHeaderItem(entry - 1)->text());
    // The cell changes only when the edit ends.
    QCOMPARE(cellText(dialog, which, entry), before);
}

void TestFrmNon::keysDroppedByTheEditor_data()
{
    QTest::addColumn<Grid>("which");
    QTest::addColumn<QTestEventList>("strokes");
    QTest::addColumn<QString>("stored");

    // Only the 7 and the 2 are taken, so the box holds 72 and the cell shows 72.0.
    QTest::newRow("CTCSS letters and signs") << CtcssGrid << typing("7a-+, e2") << "72.0";
    QTest::newRow("CTCSS sixth character") << CtcssGrid << typing("123.45") << "123.4";
    QTest::newRow("CTCSS Backspace") << CtcssGrid << typing("19\b05") << "105.0";
    // Cursor keys must not move within the text. Had Left or Home worked, the 2 would go in front
    // of the 9, and 29 would end as 60.0 instead of 92.0.
    QTest::newRow("CTCSS Tab and arrows")
        << CtcssGrid
        << keys({{Qt::Key_9, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Left, {}}, {Qt::Key_Home, {}}, {Qt::Key_Down, {}},
               {Qt::Key_Up, {}}, {Qt::Key_Delete, {}}, {Qt::Key_2, {}}})
        << "92.0";
    // The clipboard holds 99, so a paste that got through would change the number. Ctrl+3 must not
    // type a 3, nor Ctrl+Enter end the edit; what remains is 8 and 5.
    QTest::newRow("CTCSS paste and Ctrl keys")
        << CtcssGrid
        << keys({{Qt::Key_8, {}}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
               {Qt::Key_3, Qt::ControlModifier}, {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_5, {}}})
        << "85.0";
    // 8 and 9 are not octal digits and are dropped one by one, which leaves 1, 5 and 2.
    QTest::newRow("DCS 8 and 9") << DcsGrid << typing("18592") << "152";
    QTest::newRow("DCS point and letters") << DcsGrid << typing("2.x7") << "027";
    QTest::newRow("DCS fourth digit") << DcsGrid << typing("7777") << "777";
    // The second Backspace meets an empty box, which must stay open and take the 3.
    QTest::newRow("DCS Backspace") << DcsGrid << typing("6\b\b3") << "003";
}

// The edit starts with a digit typed on entry 1; the strokes go on in the box, and Enter ends it.
void TestFrmNon::keysDroppedByTheEditor()
{
    QFETCH(Grid, which);
    QFETCH(QTestEventList, strokes);
    QFETCH(QString, stored);

    QApplication::clipboard()->setText(QStringLiteral("99"));
    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, which, 1);

    QVERIFY(press(strokes));
    // The box must still be open and focused before Enter is sent; otherwise a key such as Tab
    // could have ended the edit early and the final text alone might not tell.
    QVERIFY(editor(dialog, which)->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor(dialog, which));
    QVERIFY(press(typing("\r")));

    QCOMPARE(cellText(dialog, which, 1), stored);
    QVERIFY(dialog.isVisible());
}

void TestFrmNon::escapeKeepsTheCell_data()
{
    QTest::addColumn<Grid>("which");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QTestEventList>("strokes");

    QTest::newRow("CTCSS value retyped") << CtcssGrid << NonWindow::CtcssSetEntry << typing("\r150");
    QTest::newRow("CTCSS value emptied") << CtcssGrid << NonWindow::CtcssSetEntry << typing("\r\b");
    QTest::newRow("CTCSS empty entry typed") << CtcssGrid << 10 << typing("99");
    QTest::newRow("DCS value retyped") << DcsGrid << NonWindow::DcsSetEntry << typing("12");
    QTest::newRow("DCS empty entry typed") << DcsGrid << 16 << typing("\r1");
}

void TestFrmNon::escapeKeepsTheCell()
{
    QFETCH(Grid, which);
    QFETCH(int, entry);
    QFETCH(QTestEventList, strokes);

    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    const QString before = cellText(dialog, which, entry);
    makeCurrent(dialog, which, entry);
    QVERIFY(press(strokes));
    // Makes sure that there is a change to throw away; with equal texts, an Escape that stored the
    // box would pass unnoticed.
    QVERIFY(editor(dialog, which)->text() != before);

    QVERIFY(press(typing("\x1b")));

    // The first Escape ends just the edit: the old text is kept, the current entry does not move
    // on as it does after Enter, and the dialog stays open.
    QCOMPARE(cellText(dialog, which, entry), before);
    verifyBrowsing(dialog, which);
    QCOMPARE(grid(dialog, which)->currentIndex(), cellIndex(dialog, which, entry));
    QVERIFY(dialog.isVisible());

    // With no box open, Esc is Cancel.
    QVERIFY(press(typing("\x1b")));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    COMPARE_IMAGES(window.image(), window.original());
}

void TestFrmNon::enterMovesToTheNextEntry_data()
{
    QTest::addColumn<Grid>("which");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("next");

    QTest::newRow("CTCSS 1 to 2") << CtcssGrid << 1 << 2;
    QTest::newRow("CTCSS 8 to 9") << CtcssGrid << 8 << 9;
    // After the last entry Enter goes back to the first one in the same grid and not over to the
    // other grid.
    QTest::newRow("CTCSS 16 to 1") << CtcssGrid << 16 << 1;
    QTest::newRow("DCS 15 to 16") << DcsGrid << 15 << 16;
    QTest::newRow("DCS 16 to 1") << DcsGrid << 16 << 1;
}

void TestFrmNon::enterMovesToTheNextEntry()
{
    QFETCH(Grid, which);
    QFETCH(int, entry);
    QFETCH(int, next);

    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, which, entry);

    QVERIFY(press(typing("1\r")));
    // The single digit shows how each grid completes its input: a tone of 1 is raised to 60.0,
    // while the code 1 is padded to 001.
    QCOMPARE(cellText(dialog, which, entry), which == CtcssGrid ? "60.0" : "001");
    verifyBrowsing(dialog, which);
    QCOMPARE(grid(dialog, which)->currentIndex(), cellIndex(dialog, which, next));

    // Enter after Enter edits the next entry, and an unchanged box leaves it as it was.
    const QString nextText = cellText(dialog, which, next);
    QVERIFY(press(typing("\r")));
    verifyEditing(dialog, which, next, nextText);
    QVERIFY(press(typing("\r")));
    // The next entries used here are empty, so an empty box closed with Enter must leave the entry
    // empty and not turn it into 60.0 or 000.
    QCOMPARE(cellText(dialog, which, next), nextText);
}

// A press on another cell takes the focus from the box: the box's cell takes its text, and the
// pressed cell is edited next.
void TestFrmNon::leavingTheEditorCommits()
{
    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, CtcssGrid, 4);
    QVERIFY(press(typing("71.9")));

    clickCell(dialog, DcsGrid, 2);
    // The first cell has to have its text before the second box is checked, as one press does
    // both: it ends the old edit and starts the new one, here even in the other grid.
    QCOMPARE(cellText(dialog, CtcssGrid, 4), QStringLiteral("71.9"));
    verifyEditing(dialog, DcsGrid, 2, QString());

    QVERIFY(press(typing("31")));
    clickCell(dialog, CtcssGrid, 6);
    QCOMPARE(cellText(dialog, DcsGrid, 2), QStringLiteral("031"));
    verifyEditing(dialog, CtcssGrid, 6, QString());

    // Within one grid too.
    QVERIFY(press(typing("2000")));
    clickCell(dialog, CtcssGrid, 7);
    // Ending an edit by a click applies the same limits as Enter does, so 2000 becomes 260.0.
    QCOMPARE(cellText(dialog, CtcssGrid, 6), QStringLiteral("260.0"));
    verifyEditing(dialog, CtcssGrid, 7, QString());
}

void TestFrmNon::okCommitsAnOpenEditor_data()
{
    QTest::addColumn<bool>("byKeyboard");

    QTest::newRow("OK clicked") << false;
    QTest::newRow("Alt+O") << true;
}

void TestFrmNon::okCommitsAnOpenEditor()
{
    QFETCH(bool, byKeyboard);

    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, DcsGrid, 9);
    QVERIFY(press(typing("23")));
    QVERIFY(editor(dialog, DcsGrid)->isVisible());

    if (byKeyboard)
        QVERIFY(press(keys({{Qt::Key_O, Qt::AltModifier}})));
    else
        QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);
    // Waits instead of checking at once, as a button pressed by its access key may finish its
    // click a moment later.
    QTRY_VERIFY(!dialog.isVisible());

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    MemoryImage expected = window.original();
    expected.setByte(entryAddress(DcsGrid, 9), 0x00);
    expected.setByte(entryAddress(DcsGrid, 9) + 1, 0x13);
    // Entry 9 is the lowest bit of the second byte, which goes from 0xFF to 0xFE. The value typed
    // but never confirmed with Enter is thus stored as a full entry.
    expected.setByte(bitsAddress(DcsGrid) + 1, 0xFE);
    COMPARE_IMAGES(window.image(), expected);
}

void TestFrmNon::TransferFocusCommits()
{
    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    makeCurrent(dialog, CtcssGrid, 12);
    QVERIFY(press(typing("\r203.5")));

    // Ends an open edit from outside, by code instead of a key or click, and gives the focus back
    // to the grid of that edit.
    dialog.TransferFocus();

    QCOMPARE(cellText(dialog, CtcssGrid, 12), QStringLiteral("203.5"));
    verifyBrowsing(dialog, CtcssGrid);
    // Without moving on.
    QCOMPARE(grid(dialog, CtcssGrid)->currentIndex(), cellIndex(dialog, CtcssGrid, 12));
    // With no box open it does nothing.
    grid(dialog, DcsGrid)->setFocus();
    dialog.TransferFocus();
    QCOMPARE(QApplication::focusWidget(), grid(dialog, DcsGrid));
    // The committed text is in the cell only; the image stays untouched until OK.
    COMPARE_IMAGES(window.image(), window.original());
}

void TestFrmNon::noEditorWhileTheBoxIsClear_data()
{
    QTest::addColumn<bool>("clearedByUser");
    QTest::addColumn<Grid>("which");
    QTest::addColumn<QString>("start");

    // Both ways to a clear check box are tried with five ways of starting an edit in each grid,
    // twenty rows in all, so that the state is read when the edit starts and not only when the
    // dialog opens.
    for (bool byUser : {false, true}) {
        const char *how = byUser ? "cleared by the user" : "opened clear";
        for (const QString start : {"click", "name", "Enter", "1", "."}) {
            QTest::addRow("%s, CTCSS, %s", how, qPrintable(start)) << byUser << CtcssGrid << start;
            QTest::addRow("%s, DCS, %s", how, qPrintable(start)) << byUser << DcsGrid << start;
        }
    }
}

void TestFrmNon::noEditorWhileTheBoxIsClear()
{
    QFETCH(bool, clearedByUser);
    QFETCH(Grid, which);
    QFETCH(QString, start);

    NonWindow window(clearedByUser ? 0xCE : 0x4E);
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    if (clearedByUser)
        clickBox(dialog);
    QVERIFY(!enableBox(dialog)->isChecked());
    constexpr int entry = 5;

    if (start == "click") {
        clickCell(dialog, which, entry);
    } else if (start == "name") {
        QHeaderView *names = grid(dialog, which)->verticalHeader();
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
            QPoint(names->width() / 2, names->sectionViewportPosition(entry - 1) + 2));
    } else {
        makeCurrent(dialog, which, entry);
        QVERIFY(press(typing(start == "Enter" ? "\r" : qPrintable(start))));
    }

    // The input still selects the entry but opens nothing. Typed keys are lost, and the entry
    // keeps its text: 754 in the DCS grid, nothing in the CTCSS grid.
    verifyBrowsing(dialog, which);
    QCOMPARE(grid(dialog, which)->currentIndex(), cellIndex(dialog, which, entry));
    QCOMPARE(cellText(dialog, which, entry), which == DcsGrid ? "754" : "");
    // Enter on a grid that cannot be edited must not fall through to the OK button.
    QVERIFY(dialog.isVisible());

    // Set again, the same input edits.
    clickBox(dialog);
    clickCell(dialog, which, entry);
    QVERIFY(editor(dialog, which)->isVisible());
}

// Window colour while the box is set; grey while it is clear: the grey-text colour when the
// dialog opens that way, the button colour once the user clears it.
void TestFrmNon::gridColours()
{
    const QPalette colours = QApplication::palette();
    const QColor set = colours.color(QPalette::Base);
    const QColor openedClear = colours.color(QPalette::Disabled, QPalette::Text);
    const QColor userCleared = colours.color(QPalette::Button);
    // The three colours have to differ under the palette in use, or the comparisons below could
    // not tell one state from another.
    QVERIFY(set != openedClear && set != userCleared && openedClear != userCleared);

    const auto verifyColour = [](const frmNon &dialog, const QColor &colour) {
        for (Grid which : {CtcssGrid, DcsGrid}) {
            QCOMPARE(grid(dialog, which)->palette().color(QPalette::Base), colour);
            // The palette alone does not prove what is drawn, so a pixel of an empty cell is
            // compared as well.
            QCOMPARE(paintedCellColour(*grid(dialog, which)), colour);
        }
    };

    NonWindow openedSet(0xCE);
    QVERIFY(openedSet.showActive());
    verifyColour(openedSet.dialog(), set);
    clickBox(openedSet.dialog());
    verifyColour(openedSet.dialog(), userCleared);
    // The click left the focus on the check box, so the space bar sets it again; the colour has to
    // follow the keyboard as it follows the mouse.
    QVERIFY(press(typing(" ")));
    QVERIFY(enableBox(openedSet.dialog())->isChecked());
    verifyColour(openedSet.dialog(), set);

    NonWindow opened(0x4E);
    QVERIFY(opened.showActive());
    verifyColour(opened.dialog(), openedClear);
    clickBox(opened.dialog());
    verifyColour(opened.dialog(), set);
    clickBox(opened.dialog());
    // The grey of the opening state does not come back: once the user has worked the check box,
    // clearing it gives the button colour.
    verifyColour(opened.dialog(), userCleared);
}

void TestFrmNon::closingStoresNothing_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Cancel button") << "Cancel";
    QTest::newRow("Escape key") << "Escape";
    QTest::newRow("close box") << "close";
}

void TestFrmNon::closingStoresNothing()
{
    QFETCH(QString, how);

    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    // Leaves three kinds of change pending: a new value, an emptied entry and the cleared check
    // box. The edits come first because the grids take none once the box is clear.
    makeCurrent(dialog, CtcssGrid, 1);
    QVERIFY(press(typing("100\r")));
    makeCurrent(dialog, DcsGrid, NonWindow::DcsSetEntry);
    QVERIFY(press(typing("\r\b\r")));
    clickBox(dialog);
    // With the focus on a grid and no text box open, Escape reaches the dialog as Cancel instead
    // of ending an edit.
    grid(dialog, CtcssGrid)->setFocus();

    if (how == "Cancel")
        QTest::mouseClick(button(dialog, "CmdCancel"), Qt::LeftButton);
    else if (how == "Escape")
        QVERIFY(press(typing("\x1b")));
    else
        QVERIFY(dialog.close());

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    COMPARE_IMAGES(window.image(), window.original());
}

// Tab goes round the box, both grids and the buttons, never to a floating box; Enter on the box
// moves on as Tab does; screen readers get a name for every control.
void TestFrmNon::keyboardReachesEveryControl()
{
    NonWindow window;
    QVERIFY(window.showActive());
    frmNon &dialog = window.dialog();
    QCOMPARE(QApplication::focusWidget(), grid(dialog, CtcssGrid));

    // Starts after the CTCSS grid, which has the focus at first, and ends on it, so five presses
    // prove a closed round. By default a table widget uses Tab to step through its own cells,
    // which would stop this at the first press.
    const QList<QWidget *> order = {grid(dialog, DcsGrid), button(dialog, "CmdOk"), button(dialog, "CmdCancel"),
        enableBox(dialog), grid(dialog, CtcssGrid)};
    for (QWidget *next : order) {
        QVERIFY(press(keys({Qt::Key_Tab})));
        QCOMPARE(QApplication::focusWidget(), next);
    }
    enableBox(dialog)->setFocus();
    QVERIFY(press(typing("\r")));
    QCOMPARE(QApplication::focusWidget(), grid(dialog, CtcssGrid));
    // Enter on the check box must move the focus without setting off OK.
    QVERIFY(dialog.isVisible());

    for (QWidget *control : {static_cast<QWidget *>(enableBox(dialog)), static_cast<QWidget *>(grid(dialog, CtcssGrid)),
             static_cast<QWidget *>(grid(dialog, DcsGrid)), static_cast<QWidget *>(button(dialog, "CmdOk")),
             static_cast<QWidget *>(button(dialog, "CmdCancel"))}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
    // Two grids with the same name could not be told apart by ear.
    QVERIFY(grid(dialog, CtcssGrid)->accessibleName() != grid(dialog, DcsGrid)->accessibleName());
}

QTEST_MAIN(TestFrmNon)
#include "tst_frmNon.moc"
