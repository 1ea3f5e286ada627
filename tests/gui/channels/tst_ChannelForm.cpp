/*
 * Runs the main window and checks how channels are edited in its grid. A test fills the table
 * through start(), sends keys to the focused widget or clicks to the grid, then compares row
 * texts, the current cell, recorded prompts and, in some cases, bytes of the memory image. Edits
 * change the channel table first and reach the image when the table is stored, so the two are
 * checked separately. Channels and the form's cells count rows from 1, while the grid's model
 * counts them from 0. Each run has its own program and settings file.
 */
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "core/channels/ChannelCsv.h"
#include "core/channels/ChannelTable.h"
#include "gui/channels/ChannelForm.h"
#include "gui/image/frmMemoryMap.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

using Table = ChannelTable;

// Row text of a channel just after 435.125 was typed into an empty row: columns 1 to 12 joined by
// bars. The name comes last and is empty, so appending "AB" gives the same channel with that name.
const QString NewChannel435 = "435.12500|435.12500|None|None|High|Wide|Yes|Off|Off|Off|Off|";

// Takes the row as the form counts it, from 1, and subtracts one for the model; columns are the
// same in both. The point is in viewport coordinates.
QPoint cellCentre(ChannelForm &form, int row, int column)
{
    return form.grid().visualRect(form.grid().model()->index(row - 1, column)).center();
}

// The click goes to the viewport, not to the grid itself, because cellCentre() gives viewport
// coordinates and an item view handles mouse events there.
void clickCell(ChannelForm &form, int row, int column, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(form.grid().viewport(), Qt::LeftButton, modifiers, cellCentre(form, row, column));
}

} // namespace

class tst_ChannelForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keySequences_data();
    void keySequences();
    void clickOpensTheEditorOfTheCell_data();
    void clickOpensTheEditorOfTheCell();
    void nonstandardToneChoice_data();
    void nonstandardToneChoice();
    void channelButtons_data();
    void channelButtons();
    void movedChannelKeepsItsRowSelection();
    void deletingActsOnTheSameRows_data();
    void deletingActsOnTheSameRows();
    void keysTheEditorDoesNotTakeStayWithIt_data();
    void keysTheEditorDoesNotTakeStayWithIt();
    void escapeClosesAListWithoutTakingItsEntry_data();
    void escapeClosesAListWithoutTakingItsEntry();
    void undoAndRedoReplayEveryChange();
    void imageReplacingCommandsClearTheUndoStack();
    void copyAndPasteRowsThroughTheClipboard();
    void pasteListsCellsItCannotTake();
    void pendingEditIsCommittedBeforeACommand();
    void editorFollowsItsCellWhenTheGridScrolls();
    void memoryMapGesture_data();
    void memoryMapGesture();
    void memoryMapOkShowsChangedChannels();
    void gridModelShowsTheTable();
    void whatTheGridShowsIsWhatIsStored();
    void nameWithBlanksIsStoredAsShownUntilRetyped();
    void keyboardSelectsWholeChannels_data();
    void keyboardSelectsWholeChannels();
    void editorsAreNamedByChannelAndColumn_data();
    void editorsAreNamedByChannelAndColumn();
    void escapeLeavesTheFocusOnTheEditedCell_data();
    void escapeLeavesTheFocusOnTheEditedCell();

private:
    Program &start(const QStringList &rows = {});
    // This and table() reach into m_program, so a test has to call start() before using either.
    ChannelForm &form() { return m_program->window.channelForm(); }
    Table &table() { return m_program->window.cells(); }

    // Declared before m_program, so it is destroyed after it and the settings file's directory
    // outlasts the program.
    QTemporaryDir m_dir;
    QString m_settings;
    int m_run = 0;
    std::unique_ptr<Program> m_program;
};

// Runs before each data row as well as each plain test. The counter gives every run a new file
// name, so a language or gesture stored by one run does not reach the next.
void tst_ChannelForm::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

// Destroys the window before the next run, so focus and modal state do not carry over. The
// clipboard is outside the program and does carry over.
void tst_ChannelForm::cleanup()
{
    m_program.reset();
}

// A shown, active main window whose channel table holds rows (one "|"-joined text per row from 1).
Program &tst_ChannelForm::start(const QStringList &rows)
{
    // The program is built from the settings file here, so a test that needs a stored setting
    // writes it before calling start().
    m_program = std::make_unique<Program>(m_settings);
    // Rows are put straight into the table, not typed. Tests that start with filled rows rely on
    // this leaving nothing to undo.
    for (int row = 0; row < rows.size(); ++row)
        setRowText(table(), row + 1, rows[row]);
    m_program->window.show();
    m_program->window.activateWindow();
    // Keys are sent to the application's focus widget, which is missing while no window is active.
    // A failure only warns, because QVERIFY returns without a value and this function has to
    // return one; press() then reports the missing focus.
    if (!QTest::qWaitForWindowActive(&m_program->window))
        qWarning("main window not active");
    // Every test begins on the receive frequency of channel 1 with the focus in the grid, which is
    // where the first key of a sequence lands.
    form().setCurrentCell({1, Table::RxFreqColumn});
    form().grid().setFocus();
    return *m_program;
}

void tst_ChannelForm::keySequences_data()
{
    // Each row gives the table before, the cell to start on and the keys. The other columns give
    // the text expected in one row, the cell the editing ends on and the number of range warnings.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Cell>("startCell");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<Cell>("endCell");
    QTest::addColumn<int>("outOfRangeMessages");

    const QString ch1 = NewChannel435;
    const QString noTx = "435.12500||None||High|Wide|Yes|Off|Off|Off|Off|";
    QTest::newRow("new channel takes its defaults")
        << QStringList() << Cell{1, 1} << QStringList{"435.125", "<Enter>"} << 1 << ch1 << Cell{1, 2} << 0;
    // Left has nowhere to go from column 1, so the digits that follow still edit the receive
    // frequency.
    QTest::newRow("the channel numbers are not a cell")
        << QStringList() << Cell{1, 1} << QStringList{"<Left>", "435.125", "<Enter>"} << 1 << ch1 << Cell{1, 2} << 0;
    // A row without a receive frequency can only be started in column 1. The 4 opens that editor
    // and becomes its first character, the rest is typed into it, and Enter moves from column 1 to
    // 2.
    QTest::newRow("digit on column 2 of an empty row edits column 1")
        << QStringList() << Cell{3, 2} << QStringList{"4", "35.125", "<Enter>"} << 3 << ch1 << Cell{3, 2} << 0;
    // 600 is replaced by 550, with one warning, and the transmit frequency is filled from the
    // corrected value, not from the typed one.
    QTest::newRow("above the limit puts the limit, transmit too")
        << QStringList() << Cell{1, 1} << QStringList{"600", "<Enter>"} << 1
        << "550.00000|550.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|" << Cell{1, 2} << 1;
    // 145.0031 is 0.6 kHz above 145.0025 but 3.15 kHz below 145.00625, so it goes down to
    // 145.00250.
    QTest::newRow("receive rounded to the nearer grid")
        << QStringList() << Cell{1, 1} << QStringList{"145.0031", "<Enter>"} << 1
        << "145.00250|145.00250|None|None|High|Wide|Yes|Off|Off|Off|Off|" << Cell{1, 2} << 0;
    // The receive frequency is a multiple of 6.25 kHz, and the transmit frequency has to follow
    // that step. 145.6031 is 3.1 kHz above 145.60000 and 3.15 kHz below 145.60625, so it goes
    // down; 145.60250 would be closer but is not on this step.
    QTest::newRow("transmit rounded to the receive grid")
        << QStringList{"145.00625|145.00625|None|None|High|Wide|Yes|Off|Off|Off|Off|"} << Cell{1, 2}
        << QStringList{"145.6031", "<Enter>"} << 1 << "145.00625|145.60000|None|None|High|Wide|Yes|Off|Off|Off|Off|"
        << Cell{1, 3} << 0;
    QTest::newRow("a leading zero is not a digit of the megahertz")
        << QStringList() << Cell{1, 1} << QStringList{"0145.5", "<Enter>"} << 1
        << "145.50000|145.50000|None|None|High|Wide|Yes|Off|Off|Off|Off|" << Cell{1, 2} << 0;
    // One Backspace is enough to empty the box because the text is selected when Enter opens the
    // editor. A transmit frequency that is gone takes its tone with it.
    QTest::newRow("empty transmit empties the transmit tone")
        << QStringList{ch1} << Cell{1, 2} << QStringList{"<Enter>", "<Back>", "<Enter>"} << 1 << noTx << Cell{1, 3}
        << 0;
    QTest::newRow("transmit typed again puts None back")
        << QStringList{noTx} << Cell{1, 2} << QStringList{"435.125", "<Enter>"} << 1 << ch1 << Cell{1, 3} << 0;
    // A channel exists through its receive frequency, so emptying that clears the other columns
    // too, while the editing still moves on to column 2.
    QTest::newRow("empty receive deletes the channel")
        << QStringList{ch1} << Cell{1, 1} << QStringList{"<Enter>", "<Back>", "<Enter>"} << 1 << "|||||||||||"
        << Cell{1, 2} << 0;
    QTest::newRow("escape keeps the old text")
        << QStringList{ch1} << Cell{1, 1} << QStringList{"146.52", "<Esc>"} << 1 << ch1 << Cell{1, 1} << 0;
    // The x and y are dropped and the 4 replaces the selected text. 4 MHz is below the range, so
    // the lower limit of 100 is stored, with one warning.
    QTest::newRow("letters are not typed into a frequency")
        << QStringList{ch1} << Cell{1, 2} << QStringList{"<Enter>", "x4y", "<Enter>"} << 1
        << "435.12500|100.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|" << Cell{1, 3} << 1;
    QTest::newRow("typing on a list column does nothing")
        << QStringList{ch1} << Cell{1, 5} << QStringList{"7", "L"} << 1 << ch1 << Cell{1, 5} << 0;
    // The name is the last column, so Enter goes on to column 1 of the next channel.
    QTest::newRow("name in capitals, then the next row")
        << QStringList{ch1} << Cell{1, 12} << QStringList{"ab-1", "<Enter>"} << 1 << ch1 + "AB-1" << Cell{2, 1} << 0;
    QTest::newRow("name editor opened by a star")
        << QStringList{ch1} << Cell{1, 12} << QStringList{"*x", "<Enter>"} << 1 << ch1 + "*X" << Cell{2, 1} << 0;
    QTest::newRow("name longer than five is cut")
        << QStringList{ch1} << Cell{1, 12} << QStringList{"abcdefg", "<Enter>"} << 1 << ch1 + "ABCDE" << Cell{2, 1}
        << 0;
    // Without a transmit frequency there is no transmit tone to choose, so Enter passes over
    // column 4.
    QTest::newRow("list Enter from column 3 without transmit goes to 5")
        << QStringList{noTx} << Cell{1, 3} << QStringList{"<Enter>", "<Enter>"} << 1 << noTx << Cell{1, 5} << 0;
    // Column 8, the beat shift, is not shown, so the step goes from 7 to 9. In the next row column
    // 11 is passed over in the same way, from 10 to 12.
    QTest::newRow("list Enter skips the hidden beat shift")
        << QStringList{ch1} << Cell{1, 7} << QStringList{"<Enter>", "<Enter>"} << 1 << ch1 << Cell{1, 9} << 0;
    QTest::newRow("list Enter skips the hidden option")
        << QStringList{ch1} << Cell{1, 10} << QStringList{"<Enter>", "<Down>", "<Enter>"} << 1
        << "435.12500|435.12500|None|None|High|Wide|Yes|Off|Off|On|Off|" << Cell{1, 12} << 0;
    // The editor opens on column 2 instead of 4, because a tone needs a frequency first; Enter
    // then continues from there to column 3.
    QTest::newRow("Enter on the transmit tone without transmit edits the transmit")
        << QStringList{noTx} << Cell{1, 4} << QStringList{"<Enter>", "435.125", "<Enter>"} << 1 << ch1 << Cell{1, 3}
        << 0;
    // Down moves from None to 67.0. The transmit tone, still None, is set to 67.0 as well.
    QTest::newRow("a receive tone brings a transmit tone")
        << QStringList{ch1} << Cell{1, 3} << QStringList{"<Enter>", "<Down>", "<Enter>"} << 1
        << "435.12500|435.12500|67.0|67.0|High|Wide|Yes|Off|Off|Off|Off|" << Cell{1, 4} << 0;
    // The first Enter opens the list on High, two steps down pass Mid and reach Low, and the
    // second Enter takes it.
    QTest::newRow("power list chosen by the arrow keys")
        << QStringList{ch1} << Cell{1, 5} << QStringList{"<Enter>", "<Down>", "<Down>", "<Enter>"} << 1
        << "435.12500|435.12500|None|None|Low|Wide|Yes|Off|Off|Off|Off|" << Cell{1, 6} << 0;
}

void tst_ChannelForm::keySequences()
{
    QFETCH(QStringList, rows);
    QFETCH(Cell, startCell);
    QFETCH(QStringList, keys);
    QFETCH(int, row);
    QFETCH(QString, expected);
    QFETCH(Cell, endCell);
    QFETCH(int, outOfRangeMessages);

    Program &program = start(rows);
    form().setCurrentCell(startCell);
    // Each key goes to whatever has the focus at that moment: the first opens an editor from the
    // grid and later ones land in that editor.
    QVERIFY(test::press(test::steps(keys)));
    QCOMPARE(rowText(table(), row), expected);
    QCOMPARE(form().CurrentCell(), endCell);
    // The form keeps its own current cell next to the grid's current index. Both are checked,
    // since a difference would make the highlight and the editing point at different channels.
    QCOMPARE(form().grid().currentIndex().row() + 1, endCell.row);
    QCOMPARE(form().grid().currentIndex().column(), endCell.column);
    // Comparing the count also catches an unexpected warning in the rows that expect none.
    QCOMPARE(program.prompter.messages.size(), outOfRangeMessages);
    for (const auto &message : program.prompter.messages) {
        QCOMPARE(message.text, QStringLiteral("Frequency is out of range."));
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(message.title, QStringLiteral("Tamel VX48"));
    }
    QVERIFY(form().textEditor().isHidden());
}

void tst_ChannelForm::clickOpensTheEditorOfTheCell_data()
{
    QTest::addColumn<QString>("row1");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("editedColumn");
    QTest::addColumn<QString>("editorText");

    const QString noTx = "435.12500||None||High|Wide|Yes|Off|Off|Off|Off|";
    // On an empty row a click in any column but the first would edit something that depends on a
    // frequency, so the click on column 6 opens column 1.
    QTest::newRow("empty row: receive frequency") << QString() << 6 << "txtChannel" << 1 << QString();
    // The click on column 4 opens the transmit frequency in column 2, which is empty, for the same
    // reason as with the keyboard.
    QTest::newRow("transmit tone without transmit: transmit") << noTx << 4 << "txtChannel" << 2 << QString();
    QTest::newRow("name") << NewChannel435 + "AB" << 12 << "txtChannel" << 12 << "AB";
    QTest::newRow("tone") << NewChannel435 << 3 << "CboChannel0" << 3 << "None";
    QTest::newRow("two items") << NewChannel435 << 7 << "CboChannel1" << 7 << "Yes";
    QTest::newRow("three items") << NewChannel435 << 5 << "CboChannel2" << 5 << "High";
}

void tst_ChannelForm::clickOpensTheEditorOfTheCell()
{
    QFETCH(QString, row1);
    QFETCH(int, clicked);
    QFETCH(QString, editor);
    QFETCH(int, editedColumn);
    QFETCH(QString, editorText);

    // A row text that is empty means a table without channels.
    start(row1.isEmpty() ? QStringList() : QStringList{row1});
    clickCell(form(), 1, clicked);
    QWidget *open = QApplication::focusWidget();
    QVERIFY(open);
    QCOMPARE(open->objectName(), editor);
    QCOMPARE(form().CurrentCell(), (Cell{1, editedColumn}));
    // The editor lies exactly over its cell. This holds for the cell being edited, which is not
    // always the one clicked.
    QCOMPARE(open->geometry(), form().grid().visualRect(form().grid().model()->index(0, editedColumn)));
    if (auto *text = qobject_cast<QLineEdit *>(open))
        QCOMPARE(text->text(), editorText);
    else
        QCOMPARE(qobject_cast<QComboBox *>(open)->currentText(), editorText);

    // Another button ends the edit, as any click elsewhere does, but opens no editor.
    QTest::mouseClick(form().grid().viewport(), Qt::RightButton, {}, cellCentre(form(), 2, 5));
    // The right click lands on another cell. It has to close the open editor and hand the focus
    // back to the grid without opening one there.
    QCOMPARE(QApplication::focusWidget(), &form().grid());
    QVERIFY(open->isHidden());
    for (int k = 0; k < 3; ++k)
        QVERIFY(form().list(k).isHidden());
    QVERIFY(form().textEditor().isHidden());
}

void tst_ChannelForm::nonstandardToneChoice_data()
{
    QTest::addColumn<quint8>("entryBits");
    QTest::addColumn<quint8>("enableByte");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("cell");

    // The two bytes differ from the other rows by one bit each: 0xFE has the lowest bit clear
    // where 0xFF has it set, and 0xCE has the highest bit set where 0x4E has it clear. QT001 is
    // accepted only with both in this state.
    QTest::newRow("entry set, enabled") << quint8(0xFE) << quint8(0xCE) << "QT001"
                                        << "QT001";
    QTest::newRow("entry empty") << quint8(0xFF) << quint8(0xCE) << "QT001"
                                 << "None";
    QTest::newRow("entry set, disabled") << quint8(0xFE) << quint8(0x4E) << "QT001"
                                         << "None";
    // A standard tone does not depend on either byte, so it is stored even when the nonstandard
    // ones are off.
    QTest::newRow("standard tone while disabled") << quint8(0xFF) << quint8(0x4E) << "88.5"
                                                  << "88.5";
}

void tst_ChannelForm::nonstandardToneChoice()
{
    QFETCH(quint8, entryBits);
    QFETCH(quint8, enableByte);
    QFETCH(QString, chosen);
    QFETCH(QString, cell);

    Program &program = start({NewChannel435});
    // The bytes go into the running program's image, so the check has to look at the image when
    // the choice is made and not at what was there at the start.
    program.image.setByte(0xF50, entryBits);
    program.image.setByte(0xE97, enableByte);
    form().setCurrentCell({1, Table::DecodeColumn});
    QVERIFY(test::press(test::steps({"<Enter>"})));
    QComboBox &tones = form().list(0);
    QVERIFY(tones.isVisible());
    // The entry is set directly, which only changes what the open list shows; the Enter that
    // follows takes it and triggers the check.
    tones.setCurrentIndex(tones.findText(chosen));
    QVERIFY(test::press(test::steps({"<Enter>"})));
    QCOMPARE(table().cell(1, Table::DecodeColumn), cell);
    // The editing moves on to the transmit tone whether the choice was stored or refused.
    QCOMPARE(form().CurrentCell(), (Cell{1, Table::EncodeColumn}));
    // A refused tone shows as a cell that differs from the choice: None in place of QT001. One
    // warning is then expected, and otherwise none.
    const bool refused = cell != chosen;
    QCOMPARE(program.prompter.messages.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(program.prompter.messages[0].text,
            QStringLiteral("Nonstandard CTS/DCS is invalid,Please set Nonstandard CTS/DCS"));
        QCOMPARE(program.prompter.messages[0].icon, QMessageBox::Warning);
    }
}

void tst_ChannelForm::channelButtons_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("channelRow"); // where channel "C" of the start row ends up
    QTest::addColumn<int>("currentRow"); // the editing's current row afterwards
    QTest::addColumn<int>("selectedRow"); // the grid's current row afterwards: it follows the channel

    QTest::newRow("up on row 1 does nothing") << 1 << QStringList{"CmdCHUp"} << 1 << 1 << 1;
    QTest::newRow("down on row 128 does nothing") << 128 << QStringList{"CmdCHDown"} << 128 << 128 << 128;
    QTest::newRow("down twice from 5 reaches 7") << 5 << QStringList{"CmdCHDown", "CmdCHDown"} << 7 << 7 << 7;
    QTest::newRow("up from 5") << 5 << QStringList{"CmdCHUp"} << 4 << 4 << 4;
    // Row 0 does not exist, so no row is expected to hold the channel afterwards and all 128 must
    // be empty.
    QTest::newRow("delete") << 5 << QStringList{"CmdCHDel"} << 0 << 5 << 5;
}

void tst_ChannelForm::channelButtons()
{
    QFETCH(int, startRow);
    QFETCH(QStringList, buttons);
    QFETCH(int, channelRow);
    QFETCH(int, currentRow);
    QFETCH(int, selectedRow);

    start();
    const QString channel = "146.52000|146.52000|None|None|High|Wide|Yes|Beat Shift1|Off|Off|Compand|C";
    // The hidden beat shift and the hidden option in column 11 are not at their defaults, so a
    // move that carried only the visible columns would be noticed.
    setRowText(table(), startRow, channel);
    form().setCurrentCell({startRow, Table::NameColumn});
    for (const QString &button : buttons)
        QTest::mouseClick(form().findChild<QPushButton *>(button), Qt::LeftButton);

    // Every row is compared, so a move that left a copy behind or disturbed another channel fails
    // too.
    for (int row = 1; row <= 128; ++row)
        QCOMPARE(rowText(table(), row), row == channelRow ? channel : QStringLiteral("|||||||||||"));
    QCOMPARE(form().CurrentCell(), (Cell{currentRow, Table::NameColumn}));
    QCOMPARE(form().grid().currentIndex().row() + 1, selectedRow);
    // What is highlighted is what CH Del and Edit > Delete act on.
    QCOMPARE(form().selectedRows(), QList<int>{selectedRow});
}

// A channel selected by its number stays selected by its number as it moves, and Edit > Delete
// then takes the moved channel.
void tst_ChannelForm::movedChannelKeepsItsRowSelection()
{
    Program &program = start({"", "", "", "", "146.52000|146.52000|None|None|High|Wide|Yes|Off|Off|Off|Off|C"});
    // A click on the channel number selects the whole row, unlike a click on a cell, which opens
    // an editor.
    clickCell(form(), 5, Table::ChannelColumn);
    QTest::mouseClick(form().findChild<QPushButton *>("CmdCHDown"), Qt::LeftButton);
    QTest::mouseClick(form().findChild<QPushButton *>("CmdCHDown"), Qt::LeftButton);
    // Sections count from 0, so section 11 is column 12, the name.
    QCOMPARE(rowText(table(), 7).section(u'|', 11), QStringLiteral("C"));
    // Model row 6 is channel 7.
    QVERIFY(form().grid().selectionModel()->isRowSelected(6));
    QCOMPARE(form().selectedRows(), QList<int>{7});
    click(program, "miEdit", "miDelete");
    for (int row = 1; row <= 128; ++row)
        QVERIFY(table().isRowEmpty(row));
}

void tst_ChannelForm::deletingActsOnTheSameRows_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("emptied");

    for (const QString command : {"CH Del", "Edit > Delete", "Del key"}) {
        QTest::addRow("rows 2..4 by their numbers, %s", qPrintable(command))
            << "numbers 2-4" << command << QList<int>{2, 3, 4};
        QTest::addRow("rows 2 and 5 by their numbers, %s", qPrintable(command))
            << "numbers 2,5" << command << QList<int>{2, 5};
        // Shift and the arrows select a block of cells here, not whole rows, so the selection does
        // not count. The current cell has ended up in row 4, and only that channel is emptied.
        QTest::addRow("cells of rows 2..4, %s", qPrintable(command)) << "cells 2-4" << command << QList<int>{4};
        QTest::addRow("current cell, %s", qPrintable(command)) << "cell 3" << command << QList<int>{3};
    }
}

// CH Del, Edit > Delete and the Del key empty the same rows: the whole rows selected by their
// numbers, else the row of the current cell.
void tst_ChannelForm::deletingActsOnTheSameRows()
{
    QFETCH(QString, selection);
    QFETCH(QString, command);
    QFETCH(QList<int>, emptied);

    // Six channels with different frequencies, 141 to 146 MHz, all filled, so a row deleted by
    // mistake shows up as empty.
    QStringList rows;
    for (int row = 1; row <= 6; ++row)
        rows.append(QStringLiteral("14%1.00000|14%1.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|").arg(row));
    Program &program = start(rows);
    if (selection == "numbers 2-4") {
        clickCell(form(), 2, Table::ChannelColumn);
        clickCell(form(), 4, Table::ChannelColumn, Qt::ShiftModifier);
    } else if (selection == "numbers 2,5") {
        clickCell(form(), 2, Table::ChannelColumn);
        clickCell(form(), 5, Table::ChannelColumn, Qt::ControlModifier);
    } else if (selection == "cells 2-4") {
        form().setCurrentCell({2, Table::RxFreqColumn});
        // From row 2, two steps down and one to the right leave the current cell in row 4, column
        // 2, with cells of three rows selected.
        QTest::keyClick(&form().grid(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&form().grid(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&form().grid(), Qt::Key_Right, Qt::ShiftModifier);
    } else {
        form().setCurrentCell({3, Table::EncodeColumn});
    }

    if (command == "CH Del")
        QTest::mouseClick(form().findChild<QPushButton *>("CmdCHDel"), Qt::LeftButton);
    else if (command == "Edit > Delete")
        click(program, "miEdit", "miDelete");
    else
        QTest::keyClick(&form().grid(), Qt::Key_Delete);

    // Checked in both directions: the listed rows are empty and the other filled ones are not.
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(table().isRowEmpty(row), emptied.contains(row));
}

void tst_ChannelForm::keysTheEditorDoesNotTakeStayWithIt_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("opening");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // Typing on a cell opens its editor, and without an Enter the editor stays open for the key
    // under test.
    const QStringList typed{"146.5"};
    // The cast makes the value an int like the column declared above, because QTest accepts a
    // value only if its type matches the column's.
    QTest::newRow("text box, Down") << int(Table::RxFreqColumn) << typed << Qt::Key_Down << Qt::KeyboardModifiers();
    QTest::newRow("text box, Up") << int(Table::RxFreqColumn) << typed << Qt::Key_Up << Qt::KeyboardModifiers();
    QTest::newRow("text box, PgDn") << int(Table::RxFreqColumn) << typed << Qt::Key_PageDown << Qt::KeyboardModifiers();
    QTest::newRow("text box, PgUp") << int(Table::RxFreqColumn) << typed << Qt::Key_PageUp << Qt::KeyboardModifiers();
    QTest::newRow("text box, Ctrl+End") << int(Table::RxFreqColumn) << typed << Qt::Key_End
                                        << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("name box, Down") << int(Table::NameColumn) << QStringList{"ab"} << Qt::Key_Down
                                    << Qt::KeyboardModifiers();
    QTest::newRow("list, Right") << int(Table::PowerColumn) << QStringList{"<Enter>"} << Qt::Key_Right
                                 << Qt::KeyboardModifiers();
}

// A key the open editor does not take leaves the current cell where the editor is, so that CH Del
// takes the channel being edited and not another one.
void tst_ChannelForm::keysTheEditorDoesNotTakeStayWithIt()
{
    QFETCH(int, column);
    QFETCH(QStringList, opening);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // Thirty filled rows give Page Down and Ctrl+End somewhere to go, so a key that slipped
    // through to the grid would move the current cell and be noticed.
    QStringList rows;
    for (int row = 1; row <= 30; ++row)
        rows.append(QStringLiteral("14%1.00000|14%1.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|").arg(row % 10));
    start(rows);
    form().setCurrentCell({2, column});
    QVERIFY(test::press(test::steps(opening)));
    QWidget *editor = QApplication::focusWidget();
    // Without this check a sequence that opened no editor would send the key to the grid and test
    // something else.
    QVERIFY(editor && editor != &form().grid());

    QTest::keyClick(editor, key, modifiers);

    QCOMPARE(form().CurrentCell(), (Cell{2, column}));
    QCOMPARE(form().grid().currentIndex(), form().grid().model()->index(1, column));
    QCOMPARE(QApplication::focusWidget(), editor);
    // The delete button acts on the current channel while an edit is still open. Row 2 must come
    // out empty, so the pending text must not bring the channel back.
    QTest::mouseClick(form().findChild<QPushButton *>("CmdCHDel"), Qt::LeftButton);
    for (int row = 1; row <= 30; ++row)
        QCOMPARE(table().isRowEmpty(row), row == 2);
}

void tst_ChannelForm::escapeClosesAListWithoutTakingItsEntry_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("step"); // to another entry than the cell's

    QTest::newRow("tones") << int(Table::DecodeColumn) << "<Down>";
    QTest::newRow("three items") << int(Table::PowerColumn) << "<Down>";
    // The cell holds Yes, which has an entry above it in the list, so this row steps up where the
    // others step down.
    QTest::newRow("two items") << int(Table::ScanAddColumn) << "<Up>";
}

void tst_ChannelForm::escapeClosesAListWithoutTakingItsEntry()
{
    QFETCH(int, column);
    QFETCH(QString, step);

    Program &program = start({NewChannel435});
    form().setCurrentCell({1, column});
    QVERIFY(test::press(test::steps({"<Enter>", step})));
    QWidget *list = QApplication::focusWidget();
    QVERIFY(qobject_cast<QComboBox *>(list));
    // The list has to show something other than the cell, or the test would pass even if Escape
    // took the entry.
    QVERIFY(qobject_cast<QComboBox *>(list)->currentText() != table().cell(1, column));

    QVERIFY(test::press(test::steps({"<Esc>"})));

    QVERIFY(list->isHidden());
    QCOMPARE(QApplication::focusWidget(), &form().grid());
    QCOMPARE(form().CurrentCell(), (Cell{1, column}));
    // Nothing is taken later either, when the focus moves on.
    clickCell(form(), 2, Table::NameColumn);
    QCOMPARE(rowText(table(), 1), NewChannel435);
    // An entry taken and then put back would leave the same text but also an undo step, so the
    // stack is checked as well.
    QVERIFY(!program.window.undoStack().canUndo());
}

void tst_ChannelForm::undoAndRedoReplayEveryChange()
{
    Program &program = start();
    // Each state is the text of rows 1 and 2 joined, since the move changes both rows at once.
    QStringList states{rowText(table(), 1) + rowText(table(), 2)};
    QVERIFY(test::press(test::steps({"435.125", "<Enter>"})));
    states.append(rowText(table(), 1) + rowText(table(), 2));
    form().setCurrentCell({1, Table::NameColumn});
    QTest::mouseClick(form().findChild<QPushButton *>("CmdCHDown"), Qt::LeftButton);
    states.append(rowText(table(), 1) + rowText(table(), 2));
    // Two frequencies, two empty tones and a power. The empty tones become None and the columns
    // not supplied take the defaults of a new channel.
    QApplication::clipboard()->setText("146.52\t146.52\t\t\tLow\n");
    form().setCurrentCell({1, Table::RxFreqColumn});
    click(program, "miEdit", "miPaste");
    states.append(rowText(table(), 1) + rowText(table(), 2));
    QCOMPARE(
        states.last(), QStringLiteral("146.52000|146.52000|None|None|Low|Wide|Yes|Off|Off|Off|Off|") + NewChannel435);

    const MemoryImage imageBefore = program.image;
    // There are four states and so three changes. The loop runs k from 2 down to 0, and each Undo
    // has to restore exactly the state before it.
    for (int k = int(states.size()) - 2; k >= 0; --k) {
        click(program, "miEdit", "miUndo");
        QCOMPARE(rowText(table(), 1) + rowText(table(), 2), states[k]);
    }
    // Nothing is left after three undos, which also shows that moving the current cell added no
    // step.
    QVERIFY(!program.window.commandBar().action("miEdit", "miUndo")->isEnabled());
    for (int k = 1; k < states.size(); ++k) {
        click(program, "miEdit", "miRedo");
        QCOMPARE(rowText(table(), 1) + rowText(table(), 2), states[k]);
    }
    QVERIFY(!program.window.commandBar().action("miEdit", "miRedo")->isEnabled());
    QCOMPARE(program.image, imageBefore); // the cells change, the image waits for a store
}

void tst_ChannelForm::imageReplacingCommandsClearTheUndoStack()
{
    Program &program = start();
    QVERIFY(test::press(test::steps({"435.125", "<Enter>"})));
    // Makes sure there was something to clear, so the check after New means something.
    QVERIFY(program.window.undoStack().canUndo());
    // The edit is unsaved: New asks whether to save it first.
    program.prompter.answers.enqueue(QMessageBox::No);
    // The answers are handed out in the order they are queued: No to saving first, then Ok.
    program.prompter.answers.enqueue(QMessageBox::Ok);
    click(program, "miFile", "miNew");
    // The old steps describe cells of the replaced data, and undoing them would write those into
    // the new image's channels.
    QVERIFY(!program.window.undoStack().canUndo());
    QVERIFY(!program.window.commandBar().action("miEdit", "miUndo")->isEnabled());
    QCOMPARE(rowText(table(), 1), QStringLiteral("|||||||||||"));
}

void tst_ChannelForm::copyAndPasteRowsThroughTheClipboard()
{
    Program &program
        = start({NewChannel435 + "AB", "", "146.52000|146.52000|88.5|D023N|Low|Narrow|No|Off|On|On|Off|X"});
    clickCell(form(), 1, Table::ChannelColumn);
    clickCell(form(), 3, Table::ChannelColumn, Qt::ShiftModifier);
    // The empty channel 2 lies inside the range and is selected and copied like the others.
    QCOMPARE(form().selectedRows(), (QList<int>{1, 2, 3}));
    click(program, "miEdit", "miCopy");
    const QString copied = QApplication::clipboard()->text();
    // Every row ends in a newline, the last one too, so three rows give three newlines.
    QCOMPARE(copied.count(u'\n'), 3);
    QCOMPARE(copied.section(u'\n', 0, 0), QString(NewChannel435 + "AB").replace(u'|', u'\t'));

    // Three rows pasted from channel 126 end exactly at 128, the last channel, so nothing is
    // refused and no message appears.
    form().setCurrentCell({126, Table::RxFreqColumn});
    click(program, "miEdit", "miPaste");
    for (int k = 0; k < 3; ++k)
        QCOMPARE(rowText(table(), 126 + k), rowText(table(), 1 + k));
    QVERIFY(program.prompter.messages.isEmpty());

    // Cut empties what it copied, as one step.
    clickCell(form(), 3, Table::ChannelColumn);
    click(program, "miEdit", "miCut");
    QCOMPARE(rowText(table(), 3), QStringLiteral("|||||||||||"));
    // Row 3 is empty by now, so the copy pasted into row 128 earlier stands in for its old text
    // here and after the undo.
    QCOMPARE(QApplication::clipboard()->text().section(u'\n', 0, 0), rowText(table(), 128).replace(u'|', u'\t'));
    // A single Undo brings the whole row back, so the cut must have been recorded as one step and
    // not as one per cell.
    click(program, "miEdit", "miUndo");
    QCOMPARE(rowText(table(), 3), rowText(table(), 128));
}

void tst_ChannelForm::pasteListsCellsItCannotTake()
{
    Program &program = start({NewChannel435 + "OLD"});
    // A spreadsheet in the other language, with a header row, a bad frequency and a bad tone.
    QApplication::clipboard()->setText("接收频率\t发射频率\t解码\t信道名称\t宽/窄\n"
                                       "145.0031\t600\tD999N\tnew-1\t窄带\n"
                                       "146.52\t146.52\t67.0\t\t宽带\n");
    // Two data rows follow the header, so they fill channels 127 and 128. The header row itself
    // takes no channel and decides the columns; it puts the name before the bandwidth, which is
    // not the table's order.
    form().setCurrentCell({127, Table::RxFreqColumn});
    click(program, "miEdit", "miPaste");
    // Typing 600 would put the limit in, but a pasted 600 is refused and the transmit frequency
    // keeps the value filled from the receive frequency. The receive frequency is rounded and the
    // name put in capitals just as when typed.
    QCOMPARE(
        rowText(table(), 127), QStringLiteral("145.00250|145.00250|None|None|High|Narrow|Yes|Off|Off|Off|Off|NEW-1"));
    // The second row has no bad cell and is taken in full. Its 67.0 brings a transmit tone with
    // it, and the empty name stays empty.
    QCOMPARE(rowText(table(), 128), QStringLiteral("146.52000|146.52000|67.0|67.0|High|Wide|Yes|Off|Off|Off|Off|"));
    QCOMPARE(program.prompter.messages.size(), 1);
    const Prompter::Message &message = program.prompter.messages[0];
    // One message lists all refused cells, each by channel, column and the text as it was pasted.
    QCOMPARE(message.text, QStringLiteral("These cells were not pasted:\nCH.127 Tx Freq: 600\nCH.127 Dec.: D999N"));

    // Rows past the last channel are listed, and nothing else changes.
    QApplication::clipboard()->setText("146.52\n147.52\n");
    form().setCurrentCell({128, Table::RxFreqColumn});
    click(program, "miEdit", "miPaste");
    // The second row would belong to channel 129. It is listed in the message's detail, not in its
    // text.
    QCOMPARE(program.prompter.messages.last().detail, QStringLiteral("CH.129: 147.52"));
    QCOMPARE(rowText(table(), 1), NewChannel435 + "OLD");
    // One Undo empties both rows, so it takes back the first paste: the second one, whose 146.52
    // channel 128 already held, has left no step of its own.
    click(program, "miEdit", "miUndo");
    QCOMPARE(rowText(table(), 127), QStringLiteral("|||||||||||"));
    QCOMPARE(rowText(table(), 128), QStringLiteral("|||||||||||"));
}

void tst_ChannelForm::pendingEditIsCommittedBeforeACommand()
{
    Program &program = start();
    // There is no Enter, so the frequency is still only in the open editor when the command
    // starts.
    QVERIFY(test::press(test::steps({"435.125"})));
    QVERIFY(form().textEditor().isVisible());
    // Open asks whether to save the modified data: the typed channel is in the image by then.
    program.prompter.answers.enqueue(QMessageBox::Cancel);
    // The question about saving appears only because the typed text was taken as a change first.
    // Cancel then keeps Open from going further, so the row can still be inspected.
    click(program, "miFile", "miOpen");
    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages[0].text, QStringLiteral("File has been modified, save it now?"));
    QCOMPARE(rowText(table(), 1), NewChannel435);
    QVERIFY(form().textEditor().isHidden());
}

void tst_ChannelForm::editorFollowsItsCellWhenTheGridScrolls()
{
    start();
    form().setCurrentCell({2, Table::RxFreqColumn});
    QVERIFY(test::press(test::steps({"14"})));
    QScrollBar *bar = form().grid().verticalScrollBar();
    // The largest scroll value brings the last channels into view and moves row 2 out above them
    // while its editor is open.
    bar->setValue(bar->maximum());
    // The cell's rectangle now lies outside the visible part. The editor has to be there as well
    // and not over the channel now shown in its old place.
    QCOMPARE(form().textEditor().geometry(), form().grid().visualRect(form().grid().model()->index(1, 1)));
    // The editor still has the focus, so 14 and 6.52 join to 146.52, and Enter stores it in row 2.
    QVERIFY(test::press(test::steps({"6.52", "<Enter>"})));
    QCOMPARE(table().cell(2, Table::RxFreqColumn), QStringLiteral("146.52000"));
    for (int row = 3; row <= 128; ++row)
        QVERIFY(table().isRowEmpty(row));
}

void tst_ChannelForm::memoryMapGesture_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<bool>("opens");

    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("default") << QString() << Qt::RightButton << ctrlShift << false << true;
    // The same press over a button does not open the map, so the gesture works only on the bare
    // part of the row.
    QTest::newRow("default on a button") << QString() << Qt::RightButton << ctrlShift << true << false;
    QTest::newRow("plain right press") << QString() << Qt::RightButton << Qt::KeyboardModifiers() << false << false;
    // The modifiers have to match exactly; having Ctrl and Shift among others is not enough.
    QTest::newRow("one modifier too many")
        << QString() << Qt::RightButton << (ctrlShift | Qt::AltModifier) << false << false;
    QTest::newRow("set combination") << "alt+middle" << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::AltModifier)
                                     << false << true;
    // A stored combination replaces the default and does not add to it.
    QTest::newRow("default no longer once set") << "alt+middle" << Qt::RightButton << ctrlShift << false << false;
    // A setting that cannot be read leaves the default in force, so the map can still be opened.
    QTest::newRow("unreadable setting keeps the default")
        << "ctrl+nose" << Qt::RightButton << ctrlShift << false << true;
}

void tst_ChannelForm::memoryMapGesture()
{
    QFETCH(QString, setting);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, onButton);
    QFETCH(bool, opens);

    if (!setting.isEmpty()) {
        // The settings object ends with this block and writes its value to the file, which has to
        // happen before start() creates the program.
        QSettings settings(m_settings, QSettings::IniFormat);
        settings.setValue("Access/MemoryMap", setting);
    }
    Program &program = start();
    QVERIFY(test::press(test::steps({"435.125"}))); // still open: the gesture stores it first
    QWidget &row = form().buttonRow();
    // The press is sent to the row widget in both cases and only its position differs: the middle
    // of the delete button, or a spot near the corner that no button covers.
    const QPoint where = onButton ? form().findChild<QPushButton *>("CmdCHDel")->geometry().center() : QPoint(2, 2);
    QTest::mousePress(&row, button, modifiers, where);
    QTest::mouseRelease(&row, button, modifiers, where);
    auto *map = program.window.findChild<frmMemoryMap *>();
    // The map is created by the gesture, so finding none at all is the expected result when it
    // must not open.
    QCOMPARE(map != nullptr, opens);
    if (opens) {
        QVERIFY(map->isVisible());
        QCOMPARE(program.image.byte(0), quint8(0x10)); // channel 1 stored before the map opened
    }
}

void tst_ChannelForm::memoryMapOkShowsChangedChannels()
{
    // The second channel has a hidden beat shift, to show that taking over a changed byte leaves
    // the other columns of that channel alone.
    Program &program = start({NewChannel435, "146.52000|146.52000|None|None|High|Wide|Yes|Beat Shift2|Off|Off|Off|"});
    QTest::mousePress(&form().buttonRow(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(2, 2));
    auto *map = program.window.findChild<frmMemoryMap *>();
    QVERIFY(map);
    // Channel 2's power byte: High becomes Low; channel 1 is left alone.
    auto *grid = map->findChild<QTableView *>("msgMemory");
    // The map shows 16 bytes to a row, so address 0x16 is row 1, column 6.
    grid->setCurrentIndex(grid->model()->index(1, 0x16 % 16));
    // The digit opens the map's own text box over the byte, and the Return that follows goes to
    // that box.
    QTest::keyClicks(grid, "0");
    QTest::keyClick(map->findChild<QLineEdit *>("txtMemory"), Qt::Key_Return);
    // Read after the byte was typed but before OK, and still the old value, because the map hands
    // its changes over only with OK.
    const quint8 oldPower = program.image.byte(0x16);
    QTest::mouseClick(map->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    QCOMPARE(program.image.byte(0x16), quint8(0x00));
    // Had the byte been 0 from the start, the comparison above would prove nothing.
    QVERIFY(oldPower != 0x00);
    QCOMPARE(rowText(table(), 2).section(u'|', 4, 4), QStringLiteral("Low"));
    QCOMPARE(rowText(table(), 2).section(u'|', 7, 7), QStringLiteral("Beat Shift2"));
    QCOMPARE(rowText(table(), 1), NewChannel435);
    // The change made through the map is an undo step of the channel table like any other.
    click(program, "miEdit", "miUndo");
    QCOMPARE(rowText(table(), 2).section(u'|', 4, 4), QStringLiteral("High"));
}

void tst_ChannelForm::gridModelShowsTheTable()
{
    start({NewChannel435});
    const QAbstractItemModel &model = *form().grid().model();
    QCOMPARE(model.rowCount(), 128);
    // The channel number in column 0 and the twelve stored columns.
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rx Freq"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("435.12500"));
    QCOMPARE(model.data(model.index(127, 0)).toString(), QStringLiteral("128"));
    QCOMPARE(model.data(model.index(0, 5), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // The cell is changed in the table without telling the model, and the model must return the
    // new text, so it reads the table each time and keeps no copy.
    table().setCell(1, Table::NameColumn, "Z");
    QCOMPARE(model.data(model.index(0, 12)).toString(), QStringLiteral("Z"));
}

void tst_ChannelForm::whatTheGridShowsIsWhatIsStored()
{
    Program &program = start();
    program.image.setByte(0xF50, 0xFE); // QT001 has a value
    // On row 1 this types both frequencies, then opens and takes a receive tone, a transmit tone
    // and the power. 145.6031 becomes 145.60250 here, not 145.60000 as in the test above, because
    // this receive frequency is on a 2.5 kHz step.
    QVERIFY(test::press(test::steps({"145.0031", "<Enter>", "145.6031", "<Enter>", "<Enter>", "QT001", "<Enter>",
        "<Enter>", "D023I", "<Enter>", "<Enter>", "<Down>", "<Enter>"})));
    form().setCurrentCell({2, Table::RxFreqColumn});
    // Right passes over the transmit frequency already filled in. The transmit tone that comes
    // with D754N is 67.0, not the tone chosen.
    QVERIFY(test::press(test::steps({"438.5", "<Enter>", "<Right>", "<Enter>", "D754N", "<Enter>"})));
    form().setCurrentCell({3, Table::NameColumn});
    // Channels 3 and 4 have no fixed text to match; the loop below only asks that the grid and the
    // store agree on them.
    QVERIFY(test::press(test::steps({"x-9"})));
    form().setCurrentCell({4, Table::RxFreqColumn});
    QVERIFY(test::press(test::steps({"99", "<Enter>"})));
    QCOMPARE(rowText(table(), 1), QStringLiteral("145.00250|145.60250|QT001|D023I|Mid|Wide|Yes|Off|Off|Off|Off|"));
    QCOMPARE(rowText(table(), 2), QStringLiteral("438.50000|438.50000|D754N|67.0|High|Wide|Yes|Off|Off|Off|Off|"));

    // Writes the cells into the image. The text compared below is made from the image, so it shows
    // what was stored and not what the table still holds.
    form().SaveCHData();
    const QStringList stored = QString::fromUtf8(channelTableCsv(program.image, 0)).split(u'\n');
    // The first line is the heading, so line number and channel number agree.
    for (int row = 1; row <= 128; ++row) {
        const QStringList fields = stored[row].split(u',');
        QStringList shown;
        for (int column = 0; column < Table::ColumnCount; ++column) {
            // The beat shift is not among the fields of the exported text.
            if (column != Table::BeatShiftColumn)
                shown.append(table().cell(row, column));
        }
        // An empty channel is exported as its number and 11 empty fields, 12 in all: the 13
        // columns less the beat shift.
        if (table().isRowEmpty(row))
            shown = QStringList{QString::number(row)} + QStringList(11, QString());
        QCOMPARE(fields, shown);
    }
}

// A radio's name with a blank in front and inside: opening its editor and leaving it without
// typing stores the name as it was.
void tst_ChannelForm::nameWithBlanksIsStoredAsShownUntilRetyped()
{
    Program &program = start({NewChannel435});
    // Stores a complete channel first, so that only the name bytes have to be replaced afterwards.
    form().SaveCHData();
    // The name starts 10 bytes into the channel's record.
    const int nameAddress = RecordAddress(0) + 10;
    const QByteArray name = QByteArray::fromHex("FCAFCBFC"); // blank, A, blank, B, blank
    for (int k = 0; k < name.size(); ++k)
        program.image.setByte(nameAddress + k, quint8(name[k]));
    // Reads the image back into the table; until then the grid would still show the name stored
    // before.
    form().RefreshChannel();
    // Five bytes give four characters, as the blank at the end is not shown.
    QCOMPARE(form().grid().model()->index(0, Table::NameColumn).data().toString(), QStringLiteral(" A B"));

    form().setCurrentCell({1, Table::NameColumn});
    QVERIFY(test::press(test::steps({"<Enter>"})));
    QCOMPARE(form().textEditor().text(), QStringLiteral(" A B"));
    QVERIFY(test::press(test::steps({"<Enter>"})));
    form().SaveCHData();
    // All five bytes are compared, including the last blank, which the text in the editor did not
    // contain.
    QCOMPARE(program.image.toByteArray().mid(nameAddress, name.size()).toHex(' '), name.toHex(' '));
}

void tst_ChannelForm::keyboardSelectsWholeChannels_data()
{
    // The plus sign stands for Shift and is cut off before the key's name is looked up.
    QTest::addColumn<QStringList>("keys"); // from the receive frequency of channel 3
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("rows"); // the channels selected, and those the command takes

    const QStringList commands{"Copy", "Cut", "CH Del", "Edit > Delete", "Del key"};
    for (const QString &command : commands) {
        QTest::addRow("Shift+Space, %s", qPrintable(command)) << QStringList{"+<Space>"} << command << QList<int>{3};
        QTest::addRow("Shift+Space, Shift+Down twice, %s", qPrintable(command))
            << QStringList{"+<Space>", "+<Down>", "+<Down>"} << command << QList<int>{3, 4, 5};
    }
    QTest::newRow("Shift+Space, Shift+Up, Copy") << QStringList{"+<Space>", "+<Up>"} << "Copy" << QList<int>{2, 3};
    // The selection grows and shrinks from channel 3, where it began, so going down and up again
    // leaves that one.
    QTest::newRow("Shift+Space, Shift+Down, Shift+Up: back to one")
        << QStringList{"+<Space>", "+<Down>", "+<Up>"} << "Copy" << QList<int>{3};
    // Two steps up reach channel 1 and the third has no effect, so channels 1 to 3 stay selected.
    QTest::newRow("Shift+Space, Shift+Up past the first channel")
        << QStringList{"+<Space>", "+<Up>", "+<Up>", "+<Up>"} << "Del key" << QList<int>{1, 2, 3};
}

// Whole channels are selected from the keyboard: Shift+Space takes the current cell's channel,
// Shift and the arrows extend the selection by channels, and Copy, Cut, CH Del and Delete take
// every selected channel.
void tst_ChannelForm::keyboardSelectsWholeChannels()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, command);
    QFETCH(QList<int>, rows);

    QStringList filled;
    // The number goes into each mark, so channel 3 has 143.00000 twice and the name CH3, and the
    // copied rows can be told apart.
    for (int row = 1; row <= 8; ++row)
        filled.append(QStringLiteral("14%1.00000|14%1.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|CH%1").arg(row));
    Program &program = start(filled);
    form().grid().verticalScrollBar()->setValue(0);
    form().setCurrentCell({3, Table::RxFreqColumn});
    const QHash<QString, Qt::Key> named{{"<Space>", Qt::Key_Space}, {"<Down>", Qt::Key_Down}, {"<Up>", Qt::Key_Up}};
    for (const QString &key : keys)
        QTest::keyClick(&form().grid(), named.value(key.mid(1)), Qt::ShiftModifier);
    QCOMPARE(form().selectedRows(), rows);
    // The expected text is collected before the command runs, because Cut empties these rows.
    QStringList expectedCopy;
    for (const int row : std::as_const(rows))
        expectedCopy.append(rowText(table(), row).replace(u'|', u'\t'));
    // Removes what an earlier run copied, which could otherwise pass for the result of this one.
    QApplication::clipboard()->clear();

    if (command == "Copy")
        click(program, "miEdit", "miCopy");
    else if (command == "Cut")
        click(program, "miEdit", "miCut");
    else if (command == "CH Del")
        QTest::mouseClick(form().findChild<QPushButton *>("CmdCHDel"), Qt::LeftButton);
    else if (command == "Edit > Delete")
        click(program, "miEdit", "miDelete");
    else
        QTest::keyClick(&form().grid(), Qt::Key_Delete);

    if (command == "Copy" || command == "Cut") {
        const QString copied = QApplication::clipboard()->text();
        // The newline after the last row would give an empty last part, which is skipped.
        QCOMPARE(copied.split(u'\n', Qt::SkipEmptyParts), expectedCopy);
    }
    for (int row = 1; row <= 8; ++row) {
        // Copy is the only one of the commands that leaves the selected channels filled.
        const bool emptied = command != "Copy" && rows.contains(row);
        QCOMPARE(table().isRowEmpty(row), emptied);
    }
}

void tst_ChannelForm::editorsAreNamedByChannelAndColumn_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("tone list") << 0 << int(Table::DecodeColumn) << "channel 5, Dec.";
    QTest::newRow("power list") << 0 << int(Table::PowerColumn) << "channel 5, TX Power";
    QTest::newRow("bandwidth list") << 0 << int(Table::BandwidthColumn) << "channel 5, W/N";
    QTest::newRow("frequency box") << 0 << int(Table::RxFreqColumn) << "channel 5, Rx Freq";
    // The name follows the program's language, down to the punctuation between channel and column.
    QTest::newRow("power list, Chinese") << 1 << int(Table::PowerColumn) << QStringLiteral("信道 5，发射功率");
}

// A screen reader announces the editor over a cell by its channel and column; the list's entry
// follows as its value.
void tst_ChannelForm::editorsAreNamedByChannelAndColumn()
{
    QFETCH(int, language);
    QFETCH(int, column);
    QFETCH(QString, name);
    // The language is stored before start(), as the window takes it from the settings file when it
    // is built.
    storeSetting(m_settings, "Language", QString::number(language));
    QStringList rows;
    for (int row = 1; row <= 5; ++row)
        rows.append(QStringLiteral("146.52000|146.52000|67.0|67.0|High|Wide|Yes|Off|Off|Off|Off|"));
    start(rows);
    form().setCurrentCell({5, column});
    QVERIFY(test::press(test::steps({"<Enter>"})));
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != &form().grid());
    // A list is named by its label (its own name is its entry), a text box by its name.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(editor);
    // Each relation is a pair of an accessible object and the kind of relation; the label's own
    // name is what gets announced.
    const auto labels = accessible->relations(QAccessible::Label);
    QCOMPARE(
        labels.isEmpty() ? accessible->text(QAccessible::Name) : labels.front().first->text(QAccessible::Name), name);
    // A text box must carry the name itself even if a label is attached to it too.
    if (qobject_cast<QLineEdit *>(editor))
        QCOMPARE(accessible->text(QAccessible::Name), name);
}

void tst_ChannelForm::escapeLeavesTheFocusOnTheEditedCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("opening");
    // The opening keys also change the text or the entry, so Escape has an edit to drop.
    QTest::newRow("frequency box") << int(Table::RxFreqColumn) << QStringList{"<Enter>", "147"};
    QTest::newRow("name box") << int(Table::NameColumn) << QStringList{"<Enter>", "AB"};
    QTest::newRow("tone list") << int(Table::DecodeColumn) << QStringList{"<Enter>", "<Down>"};
    QTest::newRow("power list") << int(Table::PowerColumn) << QStringList{"<Enter>", "<Down>"};
}

// Escape from an editor gives the focus back to the grid, on the cell that was edited, so that the
// arrow keys go on from there; the focus goes there at once, not by way of another control (which
// a screen reader would announce).
void tst_ChannelForm::escapeLeavesTheFocusOnTheEditedCell()
{
    QFETCH(int, column);
    QFETCH(QStringList, opening);
    start({"146.52000|146.52000|67.0|67.0|High|Wide|Yes|Off|Off|Off|Off|", NewChannel435,
        "146.52000|146.52000|67.0|67.0|High|Wide|Yes|Off|Off|Off|Off|"});
    form().setCurrentCell({2, column});
    QVERIFY(test::press(test::steps(opening)));
    QVERIFY(QApplication::focusWidget() != &form().grid());
    QStringList focused;
    // Records every focus change from here on, since a stop at another control on the way would
    // not show in the focus at the end.
    const QMetaObject::Connection watch = connect(qApp, &QApplication::focusChanged, this,
        [&focused](QWidget *, QWidget *now) { focused.append(now ? now->objectName() : QStringLiteral("nothing")); });

    QVERIFY(test::press(test::steps({"<Esc>"})));

    // Stops the recording before the arrow key is sent. The connection belongs to the test object
    // and would otherwise go on writing to a local list after this function has ended.
    disconnect(watch);
    // Exactly one change is allowed, from the editor straight to the grid.
    QCOMPARE(focused, QStringList{"ChannelGrid"});
    QCOMPARE(QApplication::focusWidget(), &form().grid());
    QCOMPARE(form().grid().currentIndex(), form().grid().model()->index(1, column));
    // The arrow key goes on from the edited cell: from channel 2 to 3, in the same column.
    QVERIFY(test::press(test::steps({"<Down>"})));
    QCOMPARE(form().CurrentCell(), (Cell{3, column}));
}

// Creates a full widget application, which the main window, the focus handling and the clipboard
// need.
QTEST_MAIN(tst_ChannelForm)
#include "tst_ChannelForm.moc"
