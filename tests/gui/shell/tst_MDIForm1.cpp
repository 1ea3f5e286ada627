/*
 * Drives the main window of the VX48 program through its start, use and end, and checks what the
 * user would see together with the state behind it. The tests, apart from the one that reads the
 * command layout, build a Program on a settings file of their own, so that stored values have to
 * be in that file before the Program is constructed. They then act through tools, keys, mouse
 * presses or direct calls, and compare the command bar, the channel grid, the status panels and
 * the memory image. Questions to the user are answered from queues in the fixture's prompter,
 * which have to be filled before the action that asks. Functions ending in _data supply the rows
 * for the test of the same name.
 */
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "core/channels/ChannelRowsEdit.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/state/RegKeys.h"
#include "gui/channels/ChannelForm.h"
#include "gui/channels/FrmBatch.h"
#include "gui/commandbar/CommandBar.h"
#include "gui/commandbar/CommandLayout.h"
#include "gui/shell/MDIForm1.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>

#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>
#include <algorithm>

#include <memory>

using namespace vx48;

// Qt Test runs the private slots of a single object, so the members below live through the whole
// run, while the programs under test are built and destroyed within the test functions.
class tst_MDIForm1 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Counting up
    // gives vx48-1.ini, vx48-2.ini and so on, so that no test starts with the settings an earlier
    // one left behind.
    void init()
    {
        // A failure here skips the test function, which would otherwise work with paths in a
        // directory that does not exist.
        QVERIFY(m_dir.isValid());
        m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
    }

    void startsWithFreshImageInEnglish();
    void startsInStoredLanguage_data();
    void startsInStoredLanguage();
    void bandCodeFromStoredModel_data();
    void bandCodeFromStoredModel();
    void corruptSettingsGiveStartValues();
    void channelInfoToolTogglesWindow();
    void closingChannelWindowHidesIt();
    void exitWritesSettings();
    void endingAsksAboutUnsavedWork_data();
    void endingAsksAboutUnsavedWork();
    void unbuiltCommandsAreDisabled();
    void everyToolOfTheLayoutHasACommand_data();
    void everyToolOfTheLayoutHasACommand();
    void languageSwitchReachesEverything();
    void menuCaptionsFromTheTextTable_data();
    void menuCaptionsFromTheTextTable();
    void noEnglishCaptionInChineseMenus();
    void batchWindowOpensAndClosesEveryWay_data();
    void batchWindowOpensAndClosesEveryWay();
    void statusBarGestureTogglesTestMode_data();
    void statusBarGestureTogglesTestMode();
    void missingLayoutFileFallsBackToBuiltIn();
    void windowEndsWithHistoryLeft_data();
    void windowEndsWithHistoryLeft();
    void screenReaderHearsNamesNotTicks_data();
    void screenReaderHearsNamesNotTicks();

private:
    QTemporaryDir m_dir;
    QString m_settings;
    // Also numbers the data files in endingAsksAboutUnsavedWork, which keeps its rows from finding
    // each other's files.
    int m_run = 0;
};

// Nothing is stored beforehand, so the values checked here are the defaults the other tests start
// from.
void tst_MDIForm1::startsWithFreshImageInEnglish()
{
    Program program(m_settings);
    MDIForm1 &w = program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.windowTitle(), QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: Untitled.dat]"));
    QCOMPARE(w.size(), QSize(913, 711));
    MemoryImage fresh;
    InitMemoryImage(fresh);
    // The bytes are compared with an image initialised separately, so a start that changes even
    // one byte of the fresh image is noticed.
    QCOMPARE(program.image.toByteArray(), fresh.toByteArray());
    QVERIFY(!program.state.IsModified(program.image));
    QCOMPARE(program.state.BandCode, quint8(4));

    QTableView &grid = w.channelForm().grid();
    QCOMPARE(grid.model()->rowCount(), 128);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CH."));
    QCOMPARE(grid.model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // Hidden columns stay in the model: Name keeps index 12 although columns 8 and 11 are not
    // shown.
    QVERIFY(grid.isColumnHidden(8) && grid.isColumnHidden(11));
    QCOMPARE(grid.columnWidth(1), 80);
    // The extra parentheses are needed because the preprocessor would take the comma inside the
    // braces as separating two macro arguments.
    QCOMPARE(w.channelForm().CurrentCell(), (Cell{1, 1}));
    QVERIFY(w.channelWindow().isVisible());

    CommandBar &bar = w.commandBar();
    QVERIFY(bar.isChecked("miProgram", "miCH-Information"));
    QVERIFY(!bar.isVisible("miSetup", "miTestMode"));
    QVERIFY(!bar.isVisible("miSetup", "miSeparator"));
    QVERIFY(bar.isChecked("miLanguage", "miEnglish"));
    QVERIFY(!bar.isChecked("miLanguage", "miChinese"));
    QCOMPARE(w.statusPanelText(3), QStringLiteral("COM1"));
    // Panel 2 holds the running time, so just its form can be checked; panel 1 holds the date and
    // panel 3 the port.
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(w.statusPanelText(2)).hasMatch());
    QVERIFY(!w.statusPanelText(1).isEmpty());
}

void tst_MDIForm1::startsInStoredLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fileCaption");
    QTest::addColumn<QString>("newButton");
    QTest::addColumn<QString>("rxHeader");
    QTest::addColumn<QString>("windowTitle");
    QTest::newRow("Chinese") << "1"
                             << "文件(&F)"
                             << "新建"
                             << "接收频率"
                             << "信道信息";
    QTest::newRow("English") << "0"
                             << "&File"
                             << "New"
                             << "Rx Freq"
                             << "Channel Information";
    // A null string tells the test to store nothing at all, which is a different case from storing
    // an unknown number as the next row does.
    QTest::newRow("missing") << QString() << "&File"
                             << "New"
                             << "Rx Freq"
                             << "Channel Information";
    QTest::newRow("no such language") << "7"
                                      << "&File"
                                      << "New"
                                      << "Rx Freq"
                                      << "Channel Information";
}

void tst_MDIForm1::startsInStoredLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, fileCaption);
    QFETCH(QString, newButton);
    QFETCH(QString, rxHeader);
    QFETCH(QString, windowTitle);
    // The test is for null and not for empty, because an empty string would still be a stored
    // value.
    if (!stored.isNull())
        storeSetting(m_settings, "Language", stored);
    Program program(m_settings);
    // Just "1" counts as Chinese; for "0", "7" and a missing entry the English tool has to be the
    // checked one.
    const bool chinese = stored == "1";
    CommandBar &bar = program.window.commandBar();
    QCOMPARE(bar.caption("Menu Bar", "miFile"), fileCaption);
    QCOMPARE(bar.caption("tlbAction", "miNew"), newButton);
    QCOMPARE(bar.isChecked("miLanguage", "miChinese"), chinese);
    QCOMPARE(bar.isChecked("miLanguage", "miEnglish"), !chinese);
    QCOMPARE(program.window.channelForm().grid().model()->headerData(1, Qt::Horizontal).toString(), rxHeader);
    QCOMPARE(program.window.channelForm().windowTitle(), windowTitle);
    // The title of the main window is the same in both languages, unlike the title of the channel
    // window.
    QCOMPARE(program.window.windowTitle(), QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: Untitled.dat]"));
}

// The expected codes for numbers are their low four bits: 244 is 0xF4 and gives 4, 255 is 0xFF and
// gives 15. Text that is no number gives 0, whereas an empty entry gives 4, the same as having no
// entry.
void tst_MDIForm1::bandCodeFromStoredModel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("bandCode");
    QTest::newRow("244") << "244" << 4;
    QTest::newRow("255") << "255" << 15;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("empty") << "" << 4;
}

void tst_MDIForm1::bandCodeFromStoredModel()
{
    QFETCH(QString, stored);
    QFETCH(int, bandCode);
    storeSetting(m_settings, "Model", stored);
    Program program(m_settings);
    QCOMPARE(int(program.state.BandCode), bandCode);
}

void tst_MDIForm1::corruptSettingsGiveStartValues()
{
    QFile file(m_settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is passed because the text contains a zero byte, at which the constructor would
    // otherwise stop after 19 bytes. The 22 bytes repeated 50 times make 1100 bytes of text that
    // is not a valid settings file.
    file.write(QByteArray("[HKEY_LOCAL_MACHINE\x00\xff\xfe", 22).repeated(50));
    // Closing writes out the buffered bytes, so the program started next finds them in the file.
    file.close();
    // The program has to come up as it does without any settings: band code 4, language 0 and a
    // full channel table.
    Program program(m_settings);
    QCOMPARE(program.state.BandCode, quint8(4));
    QCOMPARE(program.state.LanguageIndex, quint8(0));
    QCOMPARE(program.window.channelForm().grid().model()->rowCount(), 128);
}

// The window is shown at the start, so the first trigger hides it and the second brings it back.
// The window, the command bar's own record and the action's check mark have to agree after both.
void tst_MDIForm1::channelInfoToolTogglesWindow()
{
    Program program(m_settings);
    MDIForm1 &w = program.window;
    w.show();
    QAction *tool = w.commandBar().action("miProgram", "miCH-Information");
    QVERIFY(tool);
    tool->trigger();
    QVERIFY(!w.channelWindow().isVisible());
    QVERIFY(!w.commandBar().isChecked("miProgram", "miCH-Information"));
    QVERIFY(!tool->isChecked());
    tool->trigger();
    QVERIFY(w.channelWindow().isVisible());
    QVERIFY(w.commandBar().isChecked("miProgram", "miCH-Information"));
    QVERIFY(tool->isChecked());
}

void tst_MDIForm1::closingChannelWindowHidesIt()
{
    Program program(m_settings);
    MDIForm1 &w = program.window;
    w.show();
    // The second round proves that a window brought back can be closed and brought back again. The
    // rows are counted to show that the channel table outlives the closing.
    for (int round = 0; round < 2; ++round) {
        w.channelWindow().close();
        QVERIFY(!w.channelWindow().isVisible());
        QVERIFY(!w.commandBar().isChecked("miProgram", "miCH-Information"));
        // Goes by the tool's name straight to the window's command handling, without triggering an
        // action.
        w.dispatch("miCH-Information");
        QVERIFY(w.channelWindow().isVisible());
        QCOMPARE(w.channelForm().grid().model()->rowCount(), 128);
    }
}

// Follows the band value through one full cycle: 244 is read as code 4, the exit stores the
// image's band byte 255, and the next start reads that as code 15.
void tst_MDIForm1::exitWritesSettings()
{
    storeSetting(m_settings, "Language", "1");
    storeSetting(m_settings, "Model", "244");
    {
        Program program(m_settings);
        program.window.show();
        QCOMPARE(program.state.BandCode, quint8(4));
        program.window.commandBar().action("miFile", "miExit")->trigger();
        QVERIFY(!program.window.isVisible());
        // A fresh image holds 0xFF in the band byte.
        QCOMPARE(program.setting("Model"), QStringLiteral("255"));
        QCOMPARE(program.setting("language"), QStringLiteral("1"));
    }
    Program next(m_settings);
    QCOMPARE(next.state.BandCode, quint8(15));
    QCOMPARE(next.state.LanguageIndex, quint8(1));
}

void tst_MDIForm1::endingAsksAboutUnsavedWork_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("opened"); // a data file was opened first
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer"); // to the question about saving; 0: none expected
    QTest::addColumn<int>("saveDialog"); // 0: not shown, 1: a name chosen, -1: cancelled
    QTest::addColumn<bool>("ended");

    // A data row checks the type of each value against its column, so the buttons are turned into
    // int here to fit the int column.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int cancel = QMessageBox::Cancel;
    QTest::newRow("File > Exit, nothing unsaved: ends") << "menu" << false << false << 0 << 0 << true;
    QTest::newRow("File > Exit, Cancel: keeps running") << "menu" << false << true << cancel << 0 << false;
    QTest::newRow("Ctrl+Q, No: ends without saving") << "Ctrl+Q" << false << true << no << 0 << true;
    // The image has no file yet, so Yes leads on to the save dialog, and the program may end once
    // a name has been chosen there.
    QTest::newRow("close box, Yes: saved as, then ends") << "close box" << false << true << yes << 1 << true;
    // Backing out of the save dialog counts like Cancel: the work is still unsaved, so the program
    // has to stay.
    QTest::newRow("close box, Yes, save dialog cancelled: keeps running")
        << "close box" << false << true << yes << -1 << false;
    // The file is already known from opening it, so no save dialog is expected.
    QTest::newRow("Ctrl+Q, Yes on an opened file: saved in place") << "Ctrl+Q" << true << true << yes << 0 << true;
    QTest::newRow("logging out, Cancel: keeps running") << "logout" << false << true << cancel << 0 << false;
    QTest::newRow("logging out, No: ends") << "logout" << false << true << no << 0 << true;
}

// However the program is ended, unsaved work is asked about as Open does, and the settings are
// kept once it ends.
void tst_MDIForm1::endingAsksAboutUnsavedWork()
{
    QFETCH(QString, way);
    QFETCH(bool, opened);
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(int, saveDialog);
    QFETCH(bool, ended);
    const QString openedPath = m_dir.filePath(QStringLiteral("opened-%1.dat").arg(m_run));
    const QString savedPath = m_dir.filePath(QStringLiteral("saved-%1.dat").arg(m_run));

    Program program(m_settings);
    MDIForm1 &w = program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The fresh image is written out and opened again, which gives the program a file name while
    // leaving nothing unsaved.
    if (opened) {
        QVERIFY(DataFile::write(openedPath, program.image));
        w.openDataFile(openedPath);
    }
    if (edited) {
        // An edit still in the channel table only, as typing leaves it.
        test::setRowText(
            w.channelForm().table(), 3, "146.52000|146.52000|None|None|High|Wide|Yes|Off|Off|Off|Off|EXIT");
    }
    // Queued before the program is told to end, since the question is asked and answered within
    // that call.
    if (answer)
        program.prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    // An empty name stands for a cancelled save dialog.
    if (saveDialog)
        program.prompter.saveNames.enqueue(saveDialog > 0 ? savedPath : QString());

    // A menu command and a key press return no result, so for them the window's visibility tells
    // whether the program ended; close() and endSession() report it themselves.
    bool endedNow = false;
    if (way == "menu") {
        click(program, "miFile", "miExit");
        endedNow = !w.isVisible();
    } else if (way == "Ctrl+Q") {
        w.activateWindow();
        // Qt delivers a window's shortcuts only while that window is active, so without this wait
        // Ctrl+Q could go unnoticed.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        endedNow = !w.isVisible();
    } else if (way == "close box") {
        endedNow = w.close();
    } else {
        endedNow = w.endSession();
    }

    QCOMPARE(endedNow, ended);
    // An ending without unsaved work must ask nothing, and an ending with it must ask exactly
    // once.
    QCOMPARE(program.prompter.messages.size(), answer ? 1 : 0);
    if (answer) {
        const Prompter::Message &asked = program.prompter.messages.first();
        QCOMPARE(asked.text, QStringLiteral("File has been modified, save it now?"));
        QCOMPARE(asked.title, QStringLiteral("Tamel VX48"));
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    QCOMPARE(program.prompter.savePresets.size(), saveDialog ? 1 : 0);
    QCOMPARE(program.prompter.unexpected, 0);
    // Works out which file should hold the edit: the name chosen in the dialog, else the opened
    // file if the answer was Yes, else none.
    const QString savedTo = saveDialog > 0       ? savedPath
        : (opened && answer == QMessageBox::Yes) ? openedPath
                                                 : QString();
    // Reading the file back into a new table proves that the edit, which was in the channel table
    // alone, went through the image into the file.
    if (!savedTo.isEmpty()) {
        MemoryImage saved;
        QCOMPARE(DataFile::read(savedTo, saved), DataFile::ReadStatus::Ok);
        ChannelTable savedTable;
        savedTable.LoadChannelTable(saved);
        QCOMPARE(savedTable.cell(3, ChannelTable::NameColumn), QStringLiteral("EXIT"));
    }
    // After No, Cancel or a cancelled dialog there must be no file under the offered name, and
    // none when saving went to the opened file.
    QCOMPARE(QFile::exists(savedPath), saveDialog > 0);
    // The settings are kept when the program ends, and only then.
    QCOMPARE(program.setting("Model"), ended ? QStringLiteral("255") : QString());
    // The window is expected to be gone only after an ending that is not a logout. For a logout
    // answered with No, endSession() returns true yet the window is still visible, so the
    // comparison reads true != false.
    QVERIFY(w.isVisible() != (ended && way != "logout"));

    if (way == "logout" && ended) {
        // The close that follows the end of the session asks nothing more.
        QVERIFY(w.close());
        QCOMPARE(program.prompter.messages.size(), 1);
    }
}

void tst_MDIForm1::everyToolOfTheLayoutHasACommand_data()
{
    QTest::addColumn<QString>("path"); // empty: the layout built into the program
    QTest::newRow("installed layout file") << QStringLiteral(VX48_LAYOUT_FILE);
    QTest::newRow("built-in layout") << QString();
}

// A click on a tool without a row in the command table ends the program: every tool that opens
// no menu has its row.
void tst_MDIForm1::everyToolOfTheLayoutHasACommand()
{
    QFETCH(QString, path);
    QString fallback;
    // load() gives the reason in fallback if it could not use the file. The next line insists that
    // there is none, as the row for the installed file would otherwise test the built-in layout a
    // second time.
    const CommandLayout layout = path.isEmpty() ? CommandLayout::builtIn() : CommandLayout::load(path, &fallback);
    QVERIFY2(fallback.isEmpty(), qPrintable(fallback));
    // The names are collected instead of failing at the first, so that one run reports all the
    // tools lacking a row.
    QStringList missing;
    int tools = 0;
    for (const CommandLayout::Band &band : layout.bands) {
        for (const CommandLayout::Tool &tool : band.tools) {
            // Separators, unnamed entries and tools that open a menu run no command and need no
            // row.
            if (tool.separator || tool.name.isEmpty() || !tool.opens.isEmpty())
                continue;
            ++tools;
            if (!MDIForm1::hasCommand(tool.name))
                missing.append(tool.name);
        }
    }
    // Guards against a layout that loads with few or no tools, for which the search for missing
    // rows would prove nothing.
    QVERIFY(tools > 30);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',')));
}

void tst_MDIForm1::unbuiltCommandsAreDisabled()
{
    // Every command does its job now: only Undo and Redo wait for something to take back.
    Program program(m_settings);
    // The test mode tool is hidden, and a hidden tool cannot be used, until the gesture shows it.
    QStatusBar *status = program.window.statusBar();
    QTest::mousePress(status, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
    // The search goes through all levels below the window, so actions belonging to menus, bars and
    // inner windows are included.
    for (QAction *action : program.window.findChildren<QAction *>()) {
        if (action->objectName().isEmpty() || action->isSeparator())
            continue;
        const bool history = action->objectName() == "miUndo" || action->objectName() == "miRedo";
        // One comparison covers both cases: Undo and Redo must be disabled because nothing has
        // been edited yet, and the other named actions must be enabled.
        QVERIFY2(action->isEnabled() != history, qPrintable(action->objectName()));
    }
}

// Gathers something of each kind that depends on the language before switching: cell texts, an
// undo step and the date. It then switches to Chinese and back, and expects the English state
// again, apart from the dropped undo step.
void tst_MDIForm1::languageSwitchReachesEverything()
{
    Program program(m_settings);
    ChannelTable &cells = program.window.cells();
    // Fills row 3 with words that are translated, such as Low and Narrow, next to frequencies,
    // tones and a name that must come through unchanged.
    test::setRowText(cells, 3, QStringLiteral("146.52000|146.52000|88.5|88.5|Low|Narrow|No|Off|On|Off|Compand|AB"));
    program.window.channelForm().pushEdit(ChannelRowsEdit::clear(cells, {5}));
    // Writing a row this way leaves no undo step either, as the next check shows; clearing the
    // filled row afterwards does leave one.
    test::setRowText(cells, 6, QStringLiteral("435.12500|435.12500|None|None|High|Wide|Yes|Off|Off|Off|Off|"));
    QVERIFY(!program.window.undoStack().canUndo()); // clearing an empty row is no step
    program.window.channelForm().pushEdit(ChannelRowsEdit::clear(cells, {6}));
    QVERIFY(program.window.undoStack().canUndo());
    const QString dateBefore = program.window.statusPanelText(1);

    click(program, "miLanguage", "miChinese");
    CommandBar &bar = program.window.commandBar();
    QCOMPARE(bar.caption("Menu Bar", "miFile"), QStringLiteral("文件(&F)"));
    QCOMPARE(bar.caption("Menu Bar", "miEdit"), QStringLiteral("编辑(&E)"));
    QCOMPARE(bar.caption("miEdit", "miPaste"), QStringLiteral("粘贴(&P)"));
    QVERIFY(bar.isChecked("miLanguage", "miChinese") && !bar.isChecked("miLanguage", "miEnglish"));
    QCOMPARE(test::rowText(cells, 3), QStringLiteral("146.52000|146.52000|88.5|88.5|低|窄带|否|关|开|关|压扩|AB"));
    // The same model is asked again after the switch back, so a switch has to update the model in
    // place and not replace it.
    const QAbstractItemModel *grid = program.window.channelForm().grid().model();
    QCOMPARE(grid->headerData(9, Qt::Horizontal, Qt::ToolTipRole).toString(),
        QStringLiteral("繁忙锁定：信道繁忙时禁止发射"));
    QCOMPARE(program.window.channelForm().windowTitle(), QStringLiteral("信道信息"));
    QCOMPARE(program.window.statusPanelText(3), QStringLiteral("端口1")); // at once, not once a port is chosen
    QVERIFY(program.window.statusPanelText(1) != dateBefore); // the date in the Chinese form
    QVERIFY(!program.window.undoStack().canUndo()); // its steps hold English texts
    QCOMPARE(program.window.windowTitle(), QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: Untitled.dat]"));

    // Copied while Chinese is shown, so the comparison further down covers the switch back to
    // English.
    const MemoryImage inChinese = program.image;
    click(program, "miLanguage", "miEnglish");
    QCOMPARE(
        test::rowText(cells, 3), QStringLiteral("146.52000|146.52000|88.5|88.5|Low|Narrow|No|Off|On|Off|Compand|AB"));
    QCOMPARE(grid->headerData(9, Qt::Horizontal, Qt::ToolTipRole).toString(),
        QStringLiteral("BCL: busy channel lockout, no transmitting while the channel is busy"));
    QCOMPARE(program.image, inChinese); // switching back and forth leaves the image as it was
    QCOMPARE(program.window.statusPanelText(1), dateBefore);
    QCOMPARE(program.window.statusPanelText(3), QStringLiteral("COM1"));
}

// Where a caption has an access key, its letter is the same in both languages, as V in the print
// preview; the last row has none in either.
void tst_MDIForm1::menuCaptionsFromTheTextTable_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("batch edit") << "miProgram"
                                << "miBatchEdit"
                                << "&BatchEdit"
                                << "批量编辑(&B)";
    QTest::newRow("model") << "miProgram"
                           << "miModel"
                           << "&Model"
                           << "机型(&M)";
    QTest::newRow("print preview") << "miFile"
                                   << "miPrintPreview"
                                   << "Print Pre&view"
                                   << "打印预览(&V)";
    QTest::newRow("nonstandard tones") << "miProgram"
                                       << "miNons"
                                       << "Nonstandard CTS/DCS"
                                       << "非标哑音";
}

void tst_MDIForm1::menuCaptionsFromTheTextTable()
{
    QFETCH(QString, band);
    QFETCH(QString, tool);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    Program program(m_settings);
    CommandBar &bar = program.window.commandBar();
    QCOMPARE(bar.caption(band, tool), english);
    click(program, "miLanguage", "miChinese");
    QCOMPARE(bar.caption(band, tool), chinese);
    // Switching back catches a caption that is translated once and then stays in Chinese.
    click(program, "miLanguage", "miEnglish");
    QCOMPARE(bar.caption(band, tool), english);
}

void tst_MDIForm1::noEnglishCaptionInChineseMenus()
{
    storeSetting(m_settings, "Language", "1");
    Program program(m_settings);
    const auto hasChinese = [](const QString &text) {
        // One character from the block of common Chinese characters, U+4E00 to U+9FFF, is enough,
        // since captions such as 文件(&F) also contain Latin letters for the access key.
        return std::any_of(
            text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
    };
    int captions = 0;
    for (const QMenu *menu : program.window.findChildren<QMenu *>()) {
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator() || action->text().isEmpty())
                continue;
            QVERIFY2(hasChinese(action->text()), qPrintable(action->objectName() + ": " + action->text()));
            ++captions;
        }
    }
    // Without this the test would also pass if no menu had been found.
    QVERIFY(captions > 0);
}

void tst_MDIForm1::batchWindowOpensAndClosesEveryWay_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the tool") << "tool";
    QTest::newRow("its Close button") << "button";
    QTest::newRow("its close box") << "box";
}

void tst_MDIForm1::batchWindowOpensAndClosesEveryWay()
{
    QFETCH(QString, how);
    Program program(m_settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    CommandBar &bar = program.window.commandBar();
    // Several rounds are needed because closing destroys the window: the tool has to make a new
    // one each time and be unchecked in between.
    for (int round = 0; round < 3; ++round) {
        click(program, "miProgram", "miBatchEdit");
        // The guarded pointer turns null by itself when the window is deleted, which the wait
        // below relies on.
        QPointer<FrmBatch> batch = program.window.batchWindow();
        QVERIFY(batch && batch->isVisible());
        QVERIFY(bar.isChecked("miProgram", "miBatchEdit"));
        // The tool closes the window when clicked a second time. The close box belongs to the
        // frame around the form, so for that way the parent widget is closed and not the form.
        if (how == "tool")
            click(program, "miProgram", "miBatchEdit");
        else if (how == "button")
            QTest::mouseClick(batch->findChild<QPushButton *>("Command1_1"), Qt::LeftButton);
        else
            batch->parentWidget()->close();
        // Waits with the event loop running, because the deletion may come only after the call
        // that closed the window has returned.
        QTRY_VERIFY(batch.isNull());
        QVERIFY(!program.window.batchWindow());
        QVERIFY(!bar.isChecked("miProgram", "miBatchEdit"));
    }
}

void tst_MDIForm1::statusBarGestureTogglesTestMode_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("toggles");
    // Given the column's exact type here, as the row checks the type of what it is handed; the
    // plain click below spells out the empty set for the same reason.
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("default") << QString() << Qt::LeftButton << ctrlShift << true;
    QTest::newRow("plain click") << QString() << Qt::LeftButton << Qt::KeyboardModifiers() << false;
    QTest::newRow("other button") << QString() << Qt::RightButton << ctrlShift << false;
    // The setting names modifier and button together and takes the place of the default gesture.
    QTest::newRow("set in the settings file")
        << "Meta+Middle" << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::MetaModifier) << true;
}

void tst_MDIForm1::statusBarGestureTogglesTestMode()
{
    QFETCH(QString, setting);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, toggles);
    // The temporary settings object writes its file when it is destroyed at the end of this
    // statement, which is before the program reads it.
    if (!setting.isEmpty())
        QSettings(m_settings, QSettings::IniFormat).setValue("Access/TestMode", setting);
    Program program(m_settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    CommandBar &bar = program.window.commandBar();
    QStatusBar *status = program.window.statusBar();
    // The first press should show the hidden tool and its separator, and the second should hide
    // them again. For a gesture that does not count, both have to stay hidden after either press.
    for (bool shown : {true, false}) {
        QTest::mousePress(status, button, modifiers, QPoint(status->width() - 20, status->height() / 2));
        QCOMPARE(bar.isVisible("miSetup", "miTestMode"), toggles && shown);
        QCOMPARE(bar.isVisible("miSetup", "miSeparator"), toggles && shown);
    }
}

// The path lies in the temporary directory, where no such file is created. The program has to give
// a reason for falling back and still offer a working menu and tool bar.
void tst_MDIForm1::missingLayoutFileFallsBackToBuiltIn()
{
    Program program(m_settings, m_dir.filePath("no-such-layout.tbr"));
    QVERIFY(!program.window.layoutFallbackReason().isEmpty());
    QVERIFY(program.window.commandBar().hasTool("tlbAction", "miNew"));
    QCOMPARE(program.window.commandBar().caption("Menu Bar", "miFile"), QStringLiteral("&File"));
}

// The undo stack empties itself as the window goes, and says so; that must not reach the window
// while it is being taken apart (the sanitizer suite sees it if it does).
void tst_MDIForm1::windowEndsWithHistoryLeft_data()
{
    QTest::addColumn<bool>("undone");
    QTest::newRow("a step to undo") << false;
    QTest::newRow("a step to redo") << true;
}

void tst_MDIForm1::windowEndsWithHistoryLeft()
{
    QFETCH(bool, undone);
    // Held by pointer so that the test can destroy the whole program at a chosen moment and look
    // at what is left.
    auto program = std::make_unique<Program>(m_settings);
    ChannelTable &cells = program->window.cells();
    test::setRowText(cells, 6, QStringLiteral("435.12500|435.12500|None|None|High|Wide|Yes|Off|Off|Off|Off|"));
    // Clearing a filled row makes a single step, so undoing it moves the history from something to
    // undo to something to redo, with nothing left on the other side.
    program->window.channelForm().pushEdit(ChannelRowsEdit::clear(cells, {6}));
    if (undone)
        program->window.undoStack().undo();
    QCOMPARE(program->window.undoStack().canUndo(), !undone);
    QCOMPARE(program->window.undoStack().canRedo(), undone);
    // Lets the test see, once the program is gone, that the stack was destroyed with it and was
    // not left behind.
    const QPointer<QUndoStack> stack = &program->window.undoStack();
    program.reset();
    QVERIFY(stack.isNull());
}

void tst_MDIForm1::screenReaderHearsNamesNotTicks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("toolBar");
    QTest::addColumn<QString>("clock");
    QTest::newRow("English") << 0 << "Tool bar"
                             << "Clock";
    QTest::newRow("Chinese") << 1 << QStringLiteral("工具栏") << QStringLiteral("时钟");
}

// The tool bar is named by a word, not by its object name; the clock keeps its name while its time
// changes, so that a screen reader does not tell a new name every second (a label without a name
// of its own is named by its text); the column headers' explanations are their descriptions.
void tst_MDIForm1::screenReaderHearsNamesNotTicks()
{
    QFETCH(int, language);
    QFETCH(QString, toolBar);
    QFETCH(QString, clock);
    storeSetting(m_settings, "Language", QString::number(language));
    Program program(m_settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));

    const QList<QToolBar *> bars = program.window.findChildren<QToolBar *>();
    QVERIFY(!bars.isEmpty());
    // Checked for all tool bars of the window, since one without a proper name is enough to
    // confuse a listener.
    for (QToolBar *bar : bars)
        QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name), toolBar);

    auto *time = program.window.findChild<QLabel *>("Time");
    QVERIFY(time);
    QCOMPARE(QAccessible::queryAccessibleInterface(time)->text(QAccessible::Name), clock);
    // The name is compared again only after the displayed time has changed; before that, a clock
    // named by its own text could not be told from one with a fixed name.
    const QString before = program.window.statusPanelText(2);
    QTRY_VERIFY(program.window.statusPanelText(2) != before); // the clock ticked
    QCOMPARE(QAccessible::queryAccessibleInterface(time)->text(QAccessible::Name), clock);

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&program.window.channelForm().grid());
    QStringList headers;
    // The accessible table lists headers and cells together as its children. The column headers
    // with a name are picked out and noted as name=description, for instance BCL= followed by its
    // explanation.
    for (int k = 0; k < grid->childCount(); ++k) {
        QAccessibleInterface *cell = grid->child(k);
        if (cell->role() == QAccessible::ColumnHeader && !cell->text(QAccessible::Name).isEmpty())
            headers.append(cell->text(QAccessible::Name) + u'=' + cell->text(QAccessible::Description));
    }
    // The expected texts come from the model in the language just started, so the same check
    // serves both rows.
    const QAbstractItemModel &model = *program.window.channelForm().grid().model();
    const QString bcl = model.headerData(9, Qt::Horizontal).toString();
    const QString explained = model.headerData(9, Qt::Horizontal, Qt::ToolTipRole).toString();
    // With an empty explanation the search below would be satisfied by a header that has no
    // description at all.
    QVERIFY(!explained.isEmpty());
    QVERIFY2(headers.contains(bcl + u'=' + explained), qPrintable(headers.join(u'\n')));
}

// Supplies main() with an application object. The generated file included after it is needed
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_MDIForm1)
#include "tst_MDIForm1.moc"
