/*
 * Drives the memory map dialog with key, mouse and wheel events and checks its layout, its cell
 * editing and what reaches the image. The grid's model holds a working copy of the bytes: typing,
 * Enter or a click opens one edit box over the current cell, Enter or a change of focus stores its
 * text in that copy, and Esc or scrolling drops it. The image is written only on OK, so most tests
 * compare cell text first and the image last. Key strokes go to the widget with the focus, which
 * is why the window has to be active before they are sent.
 */
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "core/image/MemoryImage.h"
#include "gui/image/frmMemoryMap.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QTest>

using namespace vx48;
using test::button;
using test::keys;
using test::press;
using test::Stroke;

namespace {

constexpr quint32 Seed = 48;
// The byte every editing case starts from.
constexpr quint8 StartValue = 0x5C;

// The lookups here go by object name and give null if a control is renamed.
QTableView *grid(const frmMemoryMap &window)
{
    return window.findChild<QTableView *>(QStringLiteral("msgMemory"));
}

// findChild searches the whole tree, which it must here, as the box is a child of the grid's
// viewport and not of the window itself.
QLineEdit *editBox(const frmMemoryMap &window)
{
    return window.findChild<QLineEdit *>(QStringLiteral("txtMemory"));
}

QLabel *label(const frmMemoryMap &window, const char *name)
{
    return window.findChild<QLabel *>(QString::fromLatin1(name));
}

QModelIndex cellIndex(const frmMemoryMap &window, int row, int column)
{
    return grid(window)->model()->index(row, column);
}

// Reads the working copy in the model, which can differ from the image until OK.
QString cellText(const frmMemoryMap &window, int row, int column)
{
    return cellIndex(window, row, column).data().toString();
}

// Pads to two digits, as the cells do: 0x0A gives "0A", not "A".
QString hexText(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QChar(u'0')).toUpper();
}

// Moves the current cell without a mouse event, so no edit is started; the next key decides how
// one begins.
void makeCurrent(frmMemoryMap &window, int row, int column)
{
    grid(window)->setCurrentIndex(cellIndex(window, row, column));
}

// Scrolls first, because the centre of a cell out of view lies outside the viewport. The click
// goes to the viewport, where an item view takes its mouse input. If an edit is open and the
// scroll really moves the grid, that edit is dropped and not stored.
void clickCell(frmMemoryMap &window, int row, int column, Qt::MouseButton mouseButton = Qt::LeftButton)
{
    QTableView *table = grid(window);
    const QModelIndex cell = cellIndex(window, row, column);
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), mouseButton, {}, table->visualRect(cell).center());
}

// The box is shown exactly over the cell, holding text, with the focus.
void verifyEditing(const frmMemoryMap &window, int row, int column, const QString &text)
{
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // carries on.
    const QLineEdit *edit = editBox(window);
    const QTableView *table = grid(window);
    QVERIFY(edit->isVisible());
    // Because the viewport is the parent, the box's geometry and visualRect use the same
    // coordinates and can be compared directly.
    QCOMPARE(edit->parentWidget(), table->viewport());
    QCOMPARE(edit->geometry(), table->visualRect(cellIndex(window, row, column)));
    QCOMPARE(edit->text(), text);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(table->currentIndex(), cellIndex(window, row, column));
}

// The focus has to be back on the grid, or the next key of a test would go to a hidden box.
void verifyBrowsing(const frmMemoryMap &window)
{
    QVERIFY(!editBox(window)->isVisible());
    QCOMPARE(QApplication::focusWidget(), grid(window));
}

// A random image with StartValue in one cell, and a memory map window on it.
class MapWindow
{
public:
    explicit MapWindow(int row = 0, int column = 0)
        : m_image(startImage(row, column))
        , m_original(m_image)
        , m_window(m_image, 0)
    {
    }

    // Waits for activation and not just exposure, since a window that is not active gets no
    // keyboard focus. False means that the wait timed out.
    bool showActive()
    {
        m_window.show();
        m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }

    frmMemoryMap &window() { return m_window; }
    // The image the window writes to on OK. It can be changed here while the window is open, to
    // play the part of another command.
    MemoryImage &image() { return m_image; }
    const MemoryImage &original() const { return m_original; }

private:
    // Static, because it runs in the initializer list before any member exists.
    static MemoryImage startImage(int row, int column)
    {
        MemoryImage image = test::randomImage(Seed);
        image.setByte(row, column, StartValue);
        return image;
    }

    // Members are built in the order of declaration: the copy needs the finished image, and the
    // window needs an image to work on. The window is also destroyed first, while its image still
    // exists.
    MemoryImage m_image;
    const MemoryImage m_original;
    frmMemoryMap m_window;
};

} // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once per
// row. Each run builds its own window, so no edit carries over from one row to the next.
class TestFrmMemoryMap : public QObject
{
    Q_OBJECT

private slots:
    void windowAndControls();
    void gridGeometry();
    void tabOrderAndStartState();

    void enterStoresAndMovesOn_data();
    void enterStoresAndMovesOn();
    void leavingTheBoxStores_data();
    void leavingTheBoxStores();
    void escapeEndsOnlyTheEdit_data();
    void escapeEndsOnlyTheEdit();
    void scrollingEndsTheEditAsEscape_data();
    void scrollingEndsTheEditAsEscape();
    void editBoxLiesOverItsCell_data();
    void editBoxLiesOverItsCell();
    void keysDroppedByTheBox_data();
    void keysDroppedByTheBox();
    void otherGridInputDoesNotEdit_data();
    void otherGridInputDoesNotEdit();
    void labelsShowCurrentCell_data();
    void labelsShowCurrentCell();

    void okWritesEveryByte_data();
    void okWritesEveryByte();
    void cancelLeavesImageUnchanged_data();
    void cancelLeavesImageUnchanged();
    void deletesItselfWhenAsked();
};

void TestFrmMemoryMap::windowAndControls()
{
    // Declared before the window so that it is destroyed after it. In the other order the main
    // window would delete a child that lives on the stack.
    QMainWindow main;
    MemoryImage image;
    frmMemoryMap window(image, 0, &main);
    main.show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.objectName(), QStringLiteral("frmMemoryMap"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Memory Map"));
    QVERIFY(!window.isModal());
    QCOMPARE(window.windowModality(), Qt::NonModal);
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Deletion on close is left to the creator to ask for, as deletesItselfWhenAsked does; this
    // window lives on the stack and must not delete itself.
    QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));

    QVERIFY(grid(window));
    QVERIFY(editBox(window));
    QVERIFY(!grid(window)->accessibleName().isEmpty());
    QVERIFY(!editBox(window)->accessibleName().isEmpty());
    QCOMPARE(button(window, "cmdOK")->text(), QStringLiteral("&OK"));
    QCOMPARE(button(window, "cmdCancel")->text(), QStringLiteral("&Cancel"));
    QLabel *address = label(window, "lblAddr");
    QLabel *value = label(window, "LblValue");
    QVERIFY(address && value);
    for (const QLabel *shown : {address, value}) {
        QVERIFY(shown->frameShape() != QFrame::NoFrame);
        QCOMPARE(shown->alignment(), Qt::Alignment(Qt::AlignCenter));
    }

    // Labels under the grid, left to right: address, "=", value; the buttons at the right.
    const auto frameOf = [&](const QWidget *widget) { return QRect(widget->mapTo(&window, QPoint()), widget->size()); };
    // Frames are mapped into window coordinates so that widgets with different parents can be
    // compared.
    const QRect table = frameOf(grid(window));
    const QWidget *equals = nullptr;
    // The "=" label is found by its text; the last match is the one kept.
    for (const QLabel *candidate : window.findChildren<QLabel *>()) {
        if (candidate->text() == QStringLiteral("="))
            equals = candidate;
    }
    QVERIFY(equals);
    // Listed from left to right: each widget has to start to the right of where the one before it
    // ends, so swapping two entries fails the loop below.
    const QList<const QWidget *> row = {address, equals, value, button(window, "cmdOK"), button(window, "cmdCancel")};
    for (int i = 0; i < row.size(); ++i) {
        QVERIFY(frameOf(row[i]).top() > table.bottom());
        if (i > 0)
            QVERIFY(frameOf(row[i]).left() > frameOf(row[i - 1]).right());
    }
    QVERIFY(frameOf(row.last()).right() > table.center().x());
}

void TestFrmMemoryMap::gridGeometry()
{
    MapWindow shown;
    QVERIFY(shown.showActive());
    const QTableView *table = grid(shown.window());

    const int dataColumn = table->columnWidth(0);
    const int rowHeight = table->rowHeight(0);
    for (int column = 1; column < 16; ++column)
        QCOMPARE(table->columnWidth(column), dataColumn);
    // Row 255 is the last one (16 columns by 256 rows make 4096 bytes), so its height is checked
    // against that of the first.
    QCOMPARE(table->rowHeight(255), rowHeight);
    // The header takes two column widths and the data sixteen, eighteen of the nineteen parts
    // checked below; the rest is left for the scroll bar and the frame. With columns of 30 pixels
    // a width of 568 fits: (568 + 2) / 19 = 30. Integer division also lets a remainder of up to 18
    // pixels pass.
    QCOMPARE(table->verticalHeader()->width(), 2 * dataColumn);
    QCOMPARE(table->horizontalHeader()->height(), rowHeight);
    // A data column is a nineteenth of the grid before it was narrowed by 2 pixels.
    QCOMPARE((table->width() + 2) / 19, dataColumn);
    // Seventeen rows are the header and sixteen data rows, with 7 pixels more.
    QCOMPARE(table->height(), 17 * rowHeight + 7);

    // The header row, 16 data rows and all 16 columns show whole, without a horizontal scroll bar.
    const QWidget *viewport = table->viewport();
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QVERIFY(table->verticalScrollBar()->isVisible());
    // The right edge of the last column and, below, the bottom edge of the sixteenth row must lie
    // inside the viewport, so that neither is cut off.
    QVERIFY(table->columnViewportPosition(15) + dataColumn <= viewport->width());
    QVERIFY(table->rowViewportPosition(15) + rowHeight <= viewport->height());
    // Row 0 and column 0 at the viewport's origin show that the grid starts unscrolled.
    QCOMPARE(table->rowAt(0), 0);
    QCOMPARE(table->columnAt(0), 0);
}

void TestFrmMemoryMap::tabOrderAndStartState()
{
    MapWindow shown;
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();

    // MapWindow puts StartValue in cell 0, 0 by default, so the labels must read "00" and, for
    // 0x5C, decimal "92".
    QCOMPARE(grid(window)->currentIndex(), cellIndex(window, 0, 0));
    QCOMPARE(label(window, "lblAddr")->text(), QStringLiteral("00"));
    QCOMPARE(label(window, "LblValue")->text(), QString::number(StartValue));
    QVERIFY(!editBox(window)->isVisible());

    // Tab goes round the grid and the buttons; the edit box is never reached by Tab.
    const QList<QWidget *> order = {button(window, "cmdOK"), button(window, "cmdCancel"), grid(window)};
    QCOMPARE(QApplication::focusWidget(), grid(window));
    // Three Tabs lead from the grid over both buttons and back to it. The current cell is checked
    // afterwards because an item view can also use Tab to step through its cells, which must not
    // happen here.
    for (QWidget *next : order) {
        QVERIFY(press(keys({Qt::Key_Tab})));
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(grid(window)->currentIndex(), cellIndex(window, 0, 0));
    QVERIFY(window.isVisible());
}

// The strokes go to the grid first: the first one opens the box and the later ones go to the box.
// stored is the text expected in the edited cell, and nextRow and nextColumn are the cell that is
// current once the edit has ended.
void TestFrmMemoryMap::enterStoresAndMovesOn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QTestEventList>("strokes");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    const Stroke enter = Qt::Key_Return;
    const Stroke backspace = Qt::Key_Backspace;
    // A single digit is stored with a leading zero, so 7 becomes 07.
    QTest::newRow("7 Enter") << 0 << 0 << keys({'7', enter}) << "07" << 0 << 1;
    QTest::newRow("keypad 7, keypad Enter")
        << 0 << 0 << keys({{Qt::Key_7, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) << "07" << 0 << 1;
    QTest::newRow("lower case taken as upper") << 2 << 5 << keys({'a', 'b', enter}) << "AB" << 2 << 6;
    QTest::newRow("upper-case letter key") << 2 << 5 << keys({'E', enter}) << "0E" << 2 << 6;
    QTest::newRow("third digit dropped") << 1 << 1 << keys({'1', '2', '3', enter}) << "12" << 1 << 2;
    // The first Enter opens the box with 5C in it and the second stores that text again, so the
    // byte keeps its value but the current cell still moves on.
    QTest::newRow("Enter edits the old text") << 4 << 4 << keys({enter, enter}) << "5C" << 4 << 5;
    QTest::newRow("typing replaces the selected old text")
        << 4 << 4 << keys({enter, 'd', '4', enter}) << "D4" << 4 << 5;
    QTest::newRow("keypad separator edits the old text")
        << 4 << 4 << keys({{Qt::Key_Period, Qt::KeypadModifier}, '9', enter}) << "09" << 4 << 5;
    QTest::newRow("keypad comma edits the old text")
        << 4 << 4 << keys({{Qt::Key_Comma, Qt::KeypadModifier}, enter}) << "5C" << 4 << 5;
    // Backspace removes the 7, so c is the only digit left and is stored as 0C.
    QTest::newRow("Backspace then a digit") << 7 << 3 << keys({'7', backspace, 'c', enter}) << "0C" << 7 << 4;
    QTest::newRow("Backspace of two, then one digit")
        << 7 << 3 << keys({'1', '2', backspace, '3', enter}) << "13" << 7 << 4;
    // An emptied box stores FF, not 00 and not the old value.
    QTest::newRow("Backspace to empty") << 7 << 3 << keys({enter, backspace, enter}) << "FF" << 7 << 4;
    // The next cell follows the address: 0x3FF + 1 = 0x400, which is row 0x40, column 0.
    QTest::newRow("column F of row 3F wraps to row 40") << 0x3F << 15 << keys({'1', enter}) << "01" << 0x40 << 0;
    // Address 0xFFF has no successor, so the current cell stays where it is and does not wrap
    // round to 0.
    QTest::newRow("last cell stays current") << 0xFF << 15 << keys({'f', '0', enter}) << "F0" << 0xFF << 15;
}

void TestFrmMemoryMap::enterStoresAndMovesOn()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QTestEventList, strokes);
    QFETCH(QString, stored);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    MapWindow shown(row, column);
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    makeCurrent(window, row, column);

    QVERIFY(press(strokes));

    QCOMPARE(cellText(window, row, column), stored);
    verifyBrowsing(window);
    QCOMPARE(grid(window)->currentIndex(), cellIndex(window, nextRow, nextColumn));
    // The address is row * 16 + column in upper-case hex with at least two digits: row 0, column 1
    // gives "01" and row 0x40, column 0 gives "400".
    QCOMPARE(label(window, "lblAddr")->text(),
        QStringLiteral("%1").arg(nextRow * 16 + nextColumn, 2, 16, QChar(u'0')).toUpper());
    // The cell text is hex and the label decimal, so the text is parsed in base 16 before the two
    // are compared.
    QCOMPARE(
        label(window, "LblValue")->text(), QString::number(cellText(window, nextRow, nextColumn).toInt(nullptr, 16)));

    // Only the edited byte changed.
    QTest::mouseClick(button(window, "cmdOK"), Qt::LeftButton);
    // Comparing the whole image with the original plus one byte also catches a write to the wrong
    // address.
    MemoryImage expected = shown.original();
    expected.setByte(row, column, quint8(stored.toUInt(nullptr, 16)));
    COMPARE_IMAGES(shown.image(), expected);
}

// No row ends with Enter or Esc: the box is still open after the strokes, and the click that
// follows has to end the edit.
void TestFrmMemoryMap::leavingTheBoxStores_data()
{
    QTest::addColumn<QTestEventList>("strokes");
    QTest::addColumn<QString>("stored");

    QTest::newRow("emptied with Backspace") << keys({Qt::Key_Return, Qt::Key_Backspace}) << "FF";
    QTest::newRow("one digit") << keys({'3'}) << "03";
    QTest::newRow("two digits") << keys({'4', 'b'}) << "4B";
    QTest::newRow("left as it was") << keys({Qt::Key_Return}) << "5C";
}

// Clicking another cell moves the focus out of the box: the edited cell takes the box's text, and
// the clicked cell is edited next.
void TestFrmMemoryMap::leavingTheBoxStores()
{
    QFETCH(QTestEventList, strokes);
    QFETCH(QString, stored);

    // Both cells in view: a scroll would end the edit as Esc does.
    constexpr int row = 5, column = 6;
    MapWindow shown(row, column);
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    makeCurrent(window, row, column);
    QVERIFY(press(strokes));
    QVERIFY(editBox(window)->isVisible());

    // Read before the click, to show later that opening and dropping an edit there leaves the cell
    // as it was. The cell is two rows down and one to the right, not the one that Enter would move
    // to, so the current cell must follow the click and not the store.
    const QString clickedText = cellText(window, row + 2, column + 1);
    clickCell(window, row + 2, column + 1);

    QCOMPARE(cellText(window, row, column), stored);
    verifyEditing(window, row + 2, column + 1, clickedText);
    // Esc drops only the second edit; the value stored by leaving the first box must survive it.
    QVERIFY(press(keys({Qt::Key_Escape})));
    QCOMPARE(cellText(window, row + 2, column + 1), clickedText);
    QCOMPARE(cellText(window, row, column), stored);
}

// Each row's strokes must leave something other than 5C in the box, or the test could not tell a
// dropped edit from a stored one.
void TestFrmMemoryMap::escapeEndsOnlyTheEdit_data()
{
    QTest::addColumn<bool>("startByClick");
    QTest::addColumn<QTestEventList>("strokes");

    QTest::newRow("started with a digit") << false << keys({'1', '2'});
    QTest::newRow("started with Enter, emptied") << false << keys({Qt::Key_Return, Qt::Key_Backspace});
    // The click selects the old text, so e replaces it and the box holds one digit.
    QTest::newRow("started with a click, retyped") << true << keys({'e'});
}

void TestFrmMemoryMap::escapeEndsOnlyTheEdit()
{
    QFETCH(bool, startByClick);
    QFETCH(QTestEventList, strokes);

    constexpr int row = 0x81, column = 12;
    MapWindow shown(row, column);
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    if (startByClick)
        clickCell(window, row, column);
    else
        makeCurrent(window, row, column);
    QVERIFY(press(strokes));
    // Makes sure there is a change to drop before Esc is pressed.
    QVERIFY(editBox(window)->text() != QStringLiteral("5C"));

    // The first Esc belongs to the box and must not reach the dialog, which would close on it.
    // Only the second one, sent when no edit is open, rejects the window.
    QVERIFY(press(keys({Qt::Key_Escape})));

    QCOMPARE(cellText(window, row, column), QStringLiteral("5C"));
    verifyBrowsing(window);
    QCOMPARE(grid(window)->currentIndex(), cellIndex(window, row, column));
    QVERIFY(window.isVisible());

    // With no edit open, Esc is Cancel.
    QVERIFY(press(keys({Qt::Key_Escape})));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    COMPARE_IMAGES(shown.image(), shown.original());
}

void TestFrmMemoryMap::scrollingEndsTheEditAsEscape_data()
{
    QTest::addColumn<bool>("byWheel");

    QTest::newRow("scroll bar") << false;
    QTest::newRow("wheel over the edit box") << true;
}

void TestFrmMemoryMap::scrollingEndsTheEditAsEscape()
{
    QFETCH(bool, byWheel);

    // A row well above the end leaves the scroll bar room to move down.
    constexpr int row = 0x40, column = 2;
    MapWindow shown(row, column);
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    makeCurrent(window, row, column);
    QVERIFY(press(keys({'9'})));
    QLineEdit *edit = editBox(window);
    QVERIFY(edit->isVisible());
    QScrollBar *scrollBar = grid(window)->verticalScrollBar();
    // Taken once the edit is open, because making the cell current can itself scroll the grid.
    const int before = scrollBar->value();

    if (byWheel) {
        // The wheel event needs the same point in the box's own and in global coordinates. An
        // angle delta of -120 is one notch of a common wheel, turned to scroll down.
        const QPointF at = QRectF(edit->rect()).center();
        QWheelEvent wheel(at, edit->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // Delivered as QTest delivers mouse events, as from the device: the box passes the wheel on
        // to the grid.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(edit, &wheel);
    } else {
        scrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }

    // Without this check the test would say nothing if the grid had not moved at all.
    QVERIFY(scrollBar->value() > before);
    QCOMPARE(cellText(window, row, column), QStringLiteral("5C"));
    verifyBrowsing(window);
    // The scroll moves the view only: the cell stays current even if it is no longer in sight.
    QCOMPARE(grid(window)->currentIndex(), cellIndex(window, row, column));
    QVERIFY(window.isVisible());
}

void TestFrmMemoryMap::editBoxLiesOverItsCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("start");

    // Crosses three ways to start an edit with four cells, twelve rows in all. Rows C7 and FF can
    // only be shown after scrolling, where a box placed by plain row and column arithmetic would
    // be off.
    for (const QString start : {"click", "Enter", "digit"}) {
        QTest::addRow("first cell, %s", qPrintable(start)) << 0 << 0 << start;
        QTest::addRow("row 0C column 9, %s", qPrintable(start)) << 0x0C << 9 << start;
        QTest::addRow("scrolled to row C7, %s", qPrintable(start)) << 0xC7 << 5 << start;
        QTest::addRow("last cell, %s", qPrintable(start)) << 0xFF << 15 << start;
    }
}

void TestFrmMemoryMap::editBoxLiesOverItsCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, start);

    MapWindow shown(row, column);
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    QLineEdit *edit = editBox(window);

    if (start == "click") {
        clickCell(window, row, column);
    } else {
        makeCurrent(window, row, column);
        QVERIFY(press(keys({start == "Enter" ? Stroke(Qt::Key_Return) : Stroke('4')})));
    }

    if (start == "digit") {
        verifyEditing(window, row, column, QStringLiteral("4"));
        // With the cursor behind the digit and nothing selected, the next digit is appended and
        // does not replace the first.
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), 1);
    } else {
        verifyEditing(window, row, column, QStringLiteral("5C"));
        // The old text is selected as a whole, so the first digit typed replaces it.
        QCOMPARE(edit->selectedText(), QStringLiteral("5C"));
    }
    // The cell is not changed until the edit ends.
    QCOMPARE(cellText(window, row, column), QStringLiteral("5C"));
}

void TestFrmMemoryMap::keysDroppedByTheBox_data()
{
    QTest::addColumn<QTestEventList>("strokes");

    QTest::newRow("letter G") << keys({'g', 'G'});
    QTest::newRow("letter Z") << keys({'z'});
    QTest::newRow("space") << keys({' '});
    QTest::newRow("punctuation") << keys({'!', '-', '.', ','});
    // Home comes first so that, if it did work, Delete would have the 5 in front of the cursor to
    // remove; with the cursor at the end Delete would do nothing anyway.
    QTest::newRow("Delete") << keys({Qt::Key_Home, Qt::Key_Delete});
    QTest::newRow("arrows and Home") << keys({Qt::Key_Left, Qt::Key_Home, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down});
    QTest::newRow("Tab") << keys({Qt::Key_Tab, {Qt::Key_Backtab, Qt::ShiftModifier}});
    QTest::newRow("paste") << keys({{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}});
    // Both keys are hex digits by themselves, so the Ctrl modifier alone is the reason to drop
    // them.
    QTest::newRow("digit with Ctrl") << keys({{Qt::Key_1, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier}});
    QTest::newRow("Ctrl+Enter") << keys({{Qt::Key_Return, Qt::ControlModifier}});
}

// The box holds "5" from the digit that started the edit; none of these keys changes it or ends
// the edit.
void TestFrmMemoryMap::keysDroppedByTheBox()
{
    QFETCH(QTestEventList, strokes);

    constexpr int row = 3, column = 3;
    MapWindow shown(row, column);
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    // The clipboard holds two valid hex digits, so a paste that got through would show in the box
    // and not be filtered out as bad text.
    QApplication::clipboard()->setText(QStringLiteral("AB"));
    makeCurrent(window, row, column);
    QVERIFY(press(keys({'5'})));

    QVERIFY(press(strokes));

    verifyEditing(window, row, column, QStringLiteral("5"));
    QCOMPARE(editBox(window)->cursorPosition(), 1);
    QCOMPARE(cellText(window, row, column), QStringLiteral("5C"));
    QVERIFY(window.isVisible());
    // The box still takes its second digit.
    QVERIFY(press(keys({'a', Qt::Key_Return})));
    // The 5 and the new a make 5A. This also shows that the dropped keys left no selection behind,
    // which a would have replaced.
    QCOMPARE(cellText(window, row, column), QStringLiteral("5A"));
}

void TestFrmMemoryMap::otherGridInputDoesNotEdit_data()
{
    QTest::addColumn<QTestEventList>("strokes");
    QTest::addColumn<bool>("rightClick");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("currentColumn");

    // From row 0x10, column 4, two steps down and one to the right end at row 0x12, column 5.
    QTest::newRow("arrows move") << keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) << false << 0x12 << 5;
    QTest::newRow("letters beyond F") << keys({'g', 'Z', ' '}) << false << 0x10 << 4;
    QTest::newRow("shortcut keys") << keys({{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_1, Qt::ControlModifier}})
                                   << false << 0x10 << 4;
    // The stroke list is empty here, so the click is the only input.
    QTest::newRow("right button") << QTestEventList() << true << 0x10 << 4;
}

void TestFrmMemoryMap::otherGridInputDoesNotEdit()
{
    QFETCH(QTestEventList, strokes);
    QFETCH(bool, rightClick);
    QFETCH(int, currentRow);
    QFETCH(int, currentColumn);

    MapWindow shown;
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    // The start cell lies away from the grid's corner, so an unwanted move in any direction would
    // show.
    makeCurrent(window, 0x10, 4);

    if (rightClick)
        clickCell(window, 0x10, 4, Qt::RightButton);
    QVERIFY(press(strokes));

    verifyBrowsing(window);
    QCOMPARE(grid(window)->currentIndex(), cellIndex(window, currentRow, currentColumn));
    QVERIFY(window.isVisible());
    // OK writes the table back, so an image equal to the original proves that no cell was changed,
    // including those out of view.
    QTest::mouseClick(button(window, "cmdOK"), Qt::LeftButton);
    COMPARE_IMAGES(shown.image(), shown.original());
}

// The rows cover addresses of one, two and three significant hex digits; the shortest are padded
// to two, as in "0A". The decimal column is the byte itself: 0x9C is 9 * 16 + 12 = 156.
void TestFrmMemoryMap::labelsShowCurrentCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("decimal");

    QTest::newRow("address 0") << 0 << 0 << 0x00 << "00"
                               << "0";
    QTest::newRow("0x00A") << 0 << 10 << 0x10 << "0A"
                           << "16";
    QTest::newRow("0x0A0") << 10 << 0 << 0x9C << "A0"
                           << "156";
    QTest::newRow("0x123") << 0x12 << 3 << 0x7F << "123"
                           << "127";
    QTest::newRow("last byte") << 0xFF << 15 << 0xFF << "FFF"
                               << "255";
}

void TestFrmMemoryMap::labelsShowCurrentCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, value);
    QFETCH(QString, address);
    QFETCH(QString, decimal);

    MemoryImage image = test::randomImage(Seed);
    image.setByte(row, column, quint8(value));
    frmMemoryMap window(image, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Moves away first, because cell 0, 0 is current from the start and clicking it would then
    // change nothing that updates the labels.
    makeCurrent(window, 0x55, 5);

    clickCell(window, row, column);

    QCOMPARE(label(window, "lblAddr")->text(), address);
    QCOMPARE(label(window, "LblValue")->text(), decimal);
    // The click also opens the edit box, which shows the byte in hex while the label shows it in
    // decimal.
    QCOMPARE(editBox(window)->text(), hexText(quint8(value)));
}

void TestFrmMemoryMap::okWritesEveryByte_data()
{
    QTest::addColumn<bool>("editOpenAtOk");

    QTest::newRow("edits ended") << false;
    QTest::newRow("last edit still open") << true;
}

// The table is a working copy: OK writes all of it, also over bytes others changed meanwhile.
void TestFrmMemoryMap::okWritesEveryByte()
{
    QFETCH(bool, editOpenAtOk);

    MapWindow shown;
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();
    MemoryImage expected = shown.original();

    makeCurrent(window, 0, 0);
    // Enter moves on by itself, so 12 goes to address 0x000 and the single f to 0x001 as 0F.
    QVERIFY(press(keys({'1', '2', Qt::Key_Return, 'f', Qt::Key_Return})));
    expected.setByte(0x000, 0x12);
    expected.setByte(0x001, 0x0F);
    makeCurrent(window, 0x80, 3);
    // Enter opens the old text, Backspace clears the selection and Enter stores the empty box as
    // FF. Row 0x80, column 3 is address 0x80 * 16 + 3 = 0x803.
    QVERIFY(press(keys({Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Return})));
    expected.setByte(0x803, 0xFF);
    clickCell(window, 0xFF, 15);
    QVERIFY(press(keys({'7'})));
    // Expected in both rows: with the edit still open, OK must first store the box's 7 as 07 and
    // only then write the table.
    expected.setByte(0xFFF, 0x07);
    if (!editOpenAtOk)
        QVERIFY(press(keys({Qt::Key_Return})));

    // Other commands change the image while the window is open.
    shown.image().fill(0x00);
    // The complement surely differs from the original byte, whereas the zero fill could match it
    // by chance. OK has to put the original value back.
    shown.image().setByte(0x100, quint8(~shown.original().byte(0x100)));

    QTest::mouseClick(button(window, "cmdOK"), Qt::LeftButton);

    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    COMPARE_IMAGES(shown.image(), expected);
}

void TestFrmMemoryMap::cancelLeavesImageUnchanged_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Alt+C") << "mnemonic";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close button") << "close";
}

void TestFrmMemoryMap::cancelLeavesImageUnchanged()
{
    QFETCH(QString, how);

    MapWindow shown;
    QVERIFY(shown.showActive());
    frmMemoryMap &window = shown.window();

    // Overwrite the first 48 bytes and a few scattered ones.
    makeCurrent(window, 0, 0);
    // Each a is stored as 0A and Enter moves on, so 48 rounds fill rows 0 to 2 exactly; row 2,
    // column 15 is the last cell written and is checked below.
    for (int i = 0; i < 48; ++i)
        QVERIFY(press(keys({'a', Qt::Key_Return})));
    for (const int row : {0x40, 0x9A, 0xFF}) {
        clickCell(window, row, 9);
        // The click has already opened the box with the old text selected, so one Backspace
        // empties it.
        QVERIFY(press(keys({Qt::Key_Backspace, Qt::Key_Return})));
        QCOMPARE(cellText(window, row, 9), QStringLiteral("FF"));
    }
    QCOMPARE(cellText(window, 2, 15), QStringLiteral("0A"));
    // An edit is still open when the window is cancelled.
    QVERIFY(press(keys({'3'})));

    // Esc is sent twice because the first only ends the open edit. The other three ways must close
    // the window at once in spite of that edit.
    if (how == "button")
        QTest::mouseClick(button(window, "cmdCancel"), Qt::LeftButton);
    else if (how == "mnemonic")
        QVERIFY(press(keys({{Qt::Key_C, Qt::AltModifier}})));
    else if (how == "escape")
        QVERIFY(press(keys({Qt::Key_Escape, Qt::Key_Escape})));
    else
        window.close();

    // Keeps handling events while it waits, so a close that takes effect a little later still
    // passes.
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    // The cells did change in the table, as checked above, so an unchanged image shows that the
    // working copy was thrown away.
    COMPARE_IMAGES(shown.image(), shown.original());
}

void TestFrmMemoryMap::deletesItselfWhenAsked()
{
    MemoryImage image = test::randomImage(Seed);
    const MemoryImage original = image;
    // Allocated on the heap because the window deletes itself; the QPointer turns null when that
    // happens. The image is a local declared earlier, so it outlives the window and can be checked
    // afterwards.
    QPointer<frmMemoryMap> window = new frmMemoryMap(image, 0);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // Closing with an edit open must not touch the window after it is gone.
    QVERIFY(press(keys({'e'})));
    QTest::mouseClick(button(*window, "cmdOK"), Qt::LeftButton);

    // Qt deletes such a window through the event loop after it has closed, so the test has to wait
    // and can't check at once.
    QTRY_VERIFY(window.isNull());
    MemoryImage expected = original;
    // The open edit was in cell 0, 0 and held a single e, which OK stores as 0E before the window
    // goes away.
    expected.setByte(0, 0x0E);
    COMPARE_IMAGES(image, expected);
}

QTEST_MAIN(TestFrmMemoryMap)
#include "tst_frmMemoryMap.moc"
