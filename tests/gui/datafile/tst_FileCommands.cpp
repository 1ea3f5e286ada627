/*
 * Tests the main window's file commands: New, Open, Save and Save As, the question about unsaved
 * work, the recent files menu, dropped files and the status bar. A test queues names and answers
 * on the prompter, triggers a command, then compares the recorded messages with the image, the
 * channel table, the file name and the window title. Edits are typed into the table and reach the
 * image only when stored, while the modified test compares the image with a snapshot, so the order
 * of edit, store and snapshot decides whether a question comes. Programs built one after another
 * on the same settings file share what is stored there, such as the recent files.
 */
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "core/channels/ChannelCsvExchange.h"
#include "core/channels/ChannelTable.h"
#include "core/datafile/DataCompressor.h"
#include "core/datafile/DataFile.h"
#include "core/state/RecentFiles.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commandbar/CommandBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "SpecialFile.h"

#include <csignal>
#include <sys/resource.h>
#endif

using namespace vx48;
using namespace vx48::test;

namespace {

// The title of a program that has neither opened nor saved a file; titleFor("Untitled.dat") gives
// the same text.
const QString FreshTitle = QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: Untitled.dat]");
const QString Filter = QStringLiteral("DAZ Data Files (*.dat)");

QString titleFor(const QString &path)
{
    return QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: %1]").arg(path);
}

// A fresh image with one byte changed, so a test can tell by comparison which file is loaded. The
// mark is cut to eight bits: use 0 to 255, as 0x142 would give the same image as 0x42.
MemoryImage imageMarked(int value)
{
    MemoryImage image;
    InitMemoryImage(image);
    image.setByte(0x100, quint8(value));
    return image;
}

// Types a channel into the table, as an edit in the channel window leaves it.
void enterChannel(Program &program, int row, const QString &rx, const QString &name)
{
    // Writes to the table alone. The image stays as it was until SaveCHData() or a command stores
    // the table.
    ChannelTable &table = program.window.channelForm().table();
    // The frequency is given twice, for receive and transmit.
    const QStringList cells{rx, rx, "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", name};
    // Column 0 is skipped, so cells[0] goes to column 1 and the name, cells[11], to column 12. The
    // list has to grow with ColumnCount, or the index runs past its end.
    for (int column = 1; column < ChannelTable::ColumnCount; ++column)
        table.setCell(row, column, cells[column - 1]);
}

} // namespace

// Each test keeps its Program on the stack, so it is gone when the test returns, even early, and
// no cleanup() is needed.
class tst_FileCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void newAsksBeforeClearing_data();
    void newAsksBeforeClearing();
    void unsavedWorkIsAskedAboutFirst_data();
    void unsavedWorkIsAskedAboutFirst();
    void successfulSaveIsTheNewStartingPoint_data();
    void successfulSaveIsTheNewStartingPoint();
    void saveOfUntitledAsksForName();
    void savedFileOpensToSameImage();
    void openQuestionFlows_data();
    void openQuestionFlows();
    void pendingEditIsStoredBeforeOpen();
    void refusedFilesLeaveEverything_data();
    void refusedFilesLeaveEverything();
    void failedSaveKeepsPreviousFile();
    void saveNeverReplacesSpecialFiles_data();
    void saveNeverReplacesSpecialFiles();
    void messagesFollowLanguage();
    void recentMenuListsOpenedAndSavedFiles();
    void recentEntryOpensWithTheQuestion_data();
    void recentEntryOpensWithTheQuestion();
    void goneRecentFileIsSaidAndDropped();
    void droppedFileOpens_data();
    void droppedFileOpens();
    void statusBarTellsWhatWasDone_data();
    void statusBarTellsWhatWasDone();
    void statusMessageFollowsTheLanguage();

private:
    // Shared by all tests of the run and removed with this object, so file names in it must not
    // clash between tests.
    QTemporaryDir m_dir;
    QString m_settings;
    // Numbers the settings file and, in many tests, the data files, which keeps the rows of one
    // data table apart.
    int m_run = 0;
};

void tst_FileCommands::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs without its
    // directory.
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

void tst_FileCommands::newAsksBeforeClearing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("OK") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

// Answers No to the question about saving, then OK or Cancel to the question that belongs to New
// itself.
void tst_FileCommands::newAsksBeforeClearing()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    Program program(m_settings);
    enterChannel(program, 3, "440.00000", "NEW");
    // Stores the row now, so that the copy taken next is what the image must still equal after
    // Cancel.
    program.window.channelForm().SaveCHData();
    const MemoryImage edited = program.image;
    // The edits are unsaved: the question about saving them comes first.
    program.prompter.answers.enqueue(QMessageBox::No);
    // Answers are used in the order they were queued: this one goes to the second question.
    program.prompter.answers.enqueue(QMessageBox::StandardButton(answer));

    click(program, "miFile", "miNew");

    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.first().text, QStringLiteral("File has been modified, save it now?"));
    const Prompter::Message &asked = program.prompter.messages.last();
    QCOMPARE(asked.title, QStringLiteral("Alert!"));
    QCOMPARE(asked.text, QStringLiteral("All data will be cleared."));
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Cancel is the default, so a hasty Return does not clear the data.
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    MemoryImage fresh;
    InitMemoryImage(fresh);
    // The two comparisons complement each other: after OK the image equals a fresh one and not the
    // edited one, after Cancel the other way round. A half cleared image fails either way.
    QCOMPARE(program.image == fresh, cleared);
    QCOMPARE(program.image == edited, !cleared);
    QCOMPARE(program.window.channelForm().table().isRowEmpty(3), cleared);
    QCOMPARE(program.window.windowTitle(), FreshTitle);
}

// Each row lists the answers in the order of the questions, and the question texts expected for
// them. A flow that stops early has fewer texts.
void tst_FileCommands::unsavedWorkIsAskedAboutFirst_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("saveDialog"); // 0: not shown, 1: a name chosen, -1: cancelled
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("editKept"); // in the channel table

    const QString save = QStringLiteral("File has been modified, save it now?");
    const QString clear = QStringLiteral("All data will be cleared.");
    const QString read = QStringLiteral("Read data from radio\nDo you wish to continue?");
    // Held as plain integers because the answers column is a QList<int>; the test turns them back
    // into buttons.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int ok = QMessageBox::Ok;
    const int cancel = QMessageBox::Cancel;
    QTest::newRow("New, Cancel: nothing more") << "miNew" << QList{cancel} << 0 << QStringList{save} << true;
    QTest::newRow("New, No: cleared unsaved") << "miNew" << QList{no, ok} << 0 << QStringList{save, clear} << false;
    // Saving does not replace the command's own question. Cancel there leaves the edit in the
    // table, though it is in the file by then.
    QTest::newRow("New, Yes: saved, then its own question")
        << "miNew" << QList{yes, cancel} << 1 << QStringList{save, clear} << true;
    QTest::newRow("New, Yes, save dialog cancelled: stop") << "miNew" << QList{yes} << -1 << QStringList{save} << true;
    QTest::newRow("Read, Cancel: nothing more") << "miRead" << QList{cancel} << 0 << QStringList{save} << true;
    QTest::newRow("Read, No: its own question")
        << "miRead" << QList{no, cancel} << 0 << QStringList{save, read} << true;
    QTest::newRow("Read, Yes: saved, then its own question")
        << "miRead" << QList{yes, cancel} << 1 << QStringList{save, read} << true;
}

// New and Read do not store the channel table first; an edit only in the table is unsaved work all
// the same.
void tst_FileCommands::unsavedWorkIsAskedAboutFirst()
{
    QFETCH(QString, tool);
    QFETCH(QList<int>, answers);
    QFETCH(int, saveDialog);
    QFETCH(QStringList, asked);
    QFETCH(bool, editKept);
    const QString path = m_dir.filePath(QStringLiteral("unsaved-%1.dat").arg(m_run));

    Program program(m_settings);
    enterChannel(program, 5, "450.02500", "EDIT");
    // Everything is queued before the click, since the whole chain of questions runs inside it.
    for (const int answer : answers)
        program.prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    // Three cases: 0 queues nothing, 1 queues the path, and -1 queues an empty name, which stands
    // for a cancelled dialog.
    if (saveDialog)
        program.prompter.saveNames.enqueue(saveDialog > 0 ? path : QString());

    // New sits in the File menu, Read in the menu for the radio.
    click(program, tool == "miNew" ? "miFile" : "miClone", qPrintable(tool));

    QStringList texts;
    for (const Prompter::Message &message : std::as_const(program.prompter.messages))
        texts.append(message.text);
    QCOMPARE(texts, asked);
    QCOMPARE(program.prompter.messages.first().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(program.prompter.unexpected, 0);
    QCOMPARE(program.window.channelForm().table().cell(5, ChannelTable::NameColumn),
        editKept ? QStringLiteral("EDIT") : QString());
    // Also catches a file written although the answer was No or the dialog was cancelled.
    QCOMPARE(QFile::exists(path), saveDialog > 0);
    if (saveDialog > 0) {
        MemoryImage saved;
        // Reads the file back into its own image and table. The edit was only in the window's
        // table, so finding it here proves that the save stored the table first.
        QCOMPARE(DataFile::read(path, saved), DataFile::ReadStatus::Ok);
        ChannelTable savedTable;
        savedTable.LoadChannelTable(saved);
        QCOMPARE(savedTable.cell(5, ChannelTable::NameColumn), QStringLiteral("EDIT"));
        QCOMPARE(program.state.FileName, path);
    }
}

void tst_FileCommands::successfulSaveIsTheNewStartingPoint_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("target"); // empty: the save dialog is cancelled
    QTest::addColumn<bool>("saved");
    QTest::newRow("Save of untitled data") << "miSave"
                                           << "saved.dat" << true;
    QTest::newRow("Save As") << "miSaveAs"
                             << "saved as.dat" << true;
    QTest::newRow("Save As cancelled") << "miSaveAs"
                                       << "" << false;
    // The folder does not exist, so a name is chosen but the file cannot be created.
    QTest::newRow("write fails") << "miSaveAs"
                                 << "no such folder/lost.dat" << false;
}

// After a successful save the next Open has nothing to ask; a save that did not happen keeps the
// changes unsaved.
void tst_FileCommands::successfulSaveIsTheNewStartingPoint()
{
    // The state after the save is checked twice: directly with IsModified(), and by whether the
    // next Open asks its question.
    QFETCH(QString, tool);
    QFETCH(QString, target);
    QFETCH(bool, saved);
    const QString other = m_dir.filePath(QStringLiteral("other-%1.dat").arg(m_run));
    QVERIFY(DataFile::write(other, imageMarked(0x42)));

    Program program(m_settings);
    enterChannel(program, 9, "162.55000", "SAVE");
    // An empty name is what a cancelled dialog returns, so it must not be joined to the directory,
    // which would make a path of it.
    program.prompter.saveNames.enqueue(target.isEmpty() ? QString() : m_dir.filePath(target));
    click(program, "miFile", qPrintable(tool));
    QCOMPARE(program.state.IsModified(program.image), !saved);
    if (saved)
        QCOMPARE(program.window.windowTitle(), titleFor(m_dir.filePath(target)));
    // Counted here so that a message about the failed write does not enter the check on Open.
    const qsizetype before = program.prompter.messages.size();

    // An answer is queued only where the question is due. A successful save must lead to Open
    // without one.
    if (!saved)
        program.prompter.answers.enqueue(QMessageBox::No);
    program.prompter.openNames.enqueue(other);
    click(program, "miFile", "miOpen");

    // One more message after a save that did not happen, none after one that did.
    QCOMPARE(program.prompter.messages.size(), before + (saved ? 0 : 1));
    // Holds in every row: with the answer No, the unsaved edit is given up and the other file
    // loads.
    QVERIFY(program.image == imageMarked(0x42));
    QCOMPARE(program.prompter.unexpected, 0);
}

// The first Save acts as Save As because the data have no name yet; the second must write straight
// to that name.
void tst_FileCommands::saveOfUntitledAsksForName()
{
    Program program(m_settings);
    enterChannel(program, 1, "145.50000", "CALL");
    const QString path = m_dir.filePath("first.dat");
    program.prompter.saveNames.enqueue(path);

    click(program, "miFile", "miSave");

    QCOMPARE(program.prompter.savePresets, QStringList{"Untitled.dat"});
    QCOMPARE(program.prompter.saveTitles, QStringList{"Save As"});
    QCOMPARE(program.prompter.filters, QStringList{Filter});
    QCOMPARE(program.state.FileName, path);
    QCOMPARE(program.window.windowTitle(), titleFor(path));
    // Compares raw file bytes with a new encoding of the image, so encoding the same image twice
    // has to give the same bytes.
    QCOMPARE(readFile(path), *DataFile::encode(program.image));
    // What was saved is no longer a change.
    QVERIFY(!program.state.IsModified(program.image));

    // A second Save writes to the same file without asking.
    enterChannel(program, 2, "146.00000", "TWO");
    click(program, "miFile", "miSave");
    // Still the one preset from the first Save, so no second dialog was shown.
    QCOMPARE(program.prompter.savePresets.size(), 1);
    QCOMPARE(readFile(path), *DataFile::encode(program.image));
    QCOMPARE(program.prompter.unexpected, 0);
}

// Saves in one program and opens in another, so nothing left in memory can stand in for what the
// file holds.
void tst_FileCommands::savedFileOpensToSameImage()
{
    const QString path = m_dir.filePath("round trip.dat");
    MemoryImage saved;
    {
        Program program(m_settings);
        // The highest channel number, with a frequency that needs all five decimals.
        enterChannel(program, 128, "433.00625", "AB-1");
        program.prompter.saveNames.enqueue(path);
        click(program, "miFile", "miSaveAs");
        // Copied after the command, which has stored the table in the image by then.
        saved = program.image;
    }
    Program program(m_settings);
    program.prompter.openNames.enqueue(path);
    click(program, "miFile", "miOpen");

    QCOMPARE(program.image.toByteArray(), saved.toByteArray());
    QVERIFY(!program.state.IsModified(program.image));
    QCOMPARE(program.state.FileName, path);
    QCOMPARE(program.window.windowTitle(), titleFor(path));
    QCOMPARE(program.window.channelForm().table().cell(128, ChannelTable::RxFreqColumn), QStringLiteral("433.00625"));
    QCOMPARE(program.window.channelForm().table().cell(128, ChannelTable::NameColumn), QStringLiteral("AB-1"));
    // The second program has no edits, so Open puts no question before loading.
    QVERIFY(program.prompter.messages.isEmpty());
}

// The two dialog columns tell whether a file name is queued. Where none is, the dialog counts as
// cancelled.
void tst_FileCommands::openQuestionFlows_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogAnswered");
    QTest::addColumn<bool>("openDialogAnswered");
    QTest::addColumn<bool>("editsSaved");
    QTest::addColumn<bool>("opened");
    QTest::newRow("Yes: save, then open") << int(QMessageBox::Yes) << true << true << true << true;
    QTest::newRow("Yes, save dialog cancelled: stop") << int(QMessageBox::Yes) << false << false << false << false;
    QTest::newRow("No: open without saving") << int(QMessageBox::No) << false << true << false << true;
    QTest::newRow("No, open dialog cancelled") << int(QMessageBox::No) << false << false << false << false;
    QTest::newRow("Cancel: nothing") << int(QMessageBox::Cancel) << false << false << false << false;
}

// Follows the question through each answer and each dialog, and checks that an Open broken off at
// any step leaves the edit in place.
void tst_FileCommands::openQuestionFlows()
{
    QFETCH(int, answer);
    QFETCH(bool, saveDialogAnswered);
    QFETCH(bool, openDialogAnswered);
    QFETCH(bool, editsSaved);
    QFETCH(bool, opened);

    const QString other = m_dir.filePath(QStringLiteral("other-%1.dat").arg(m_run));
    MemoryImage otherImage;
    InitMemoryImage(otherImage);
    otherImage.setByte(0x100, 0x42);
    QVERIFY(DataFile::write(other, otherImage));
    const QString editsPath = m_dir.filePath(QStringLiteral("edits-%1.dat").arg(m_run));

    Program program(m_settings);
    enterChannel(program, 5, "450.02500", "EDIT");
    // The question comes first, then the save dialog after Yes, then the open dialog. Each step is
    // reached only if the one before it was not cancelled.
    program.prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    if (saveDialogAnswered)
        program.prompter.saveNames.enqueue(editsPath);
    if (openDialogAnswered)
        program.prompter.openNames.enqueue(other);

    click(program, "miFile", "miOpen");

    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.first().text, QStringLiteral("File has been modified, save it now?"));
    QCOMPARE(program.prompter.messages.first().title, QStringLiteral("Tamel VX48"));
    QCOMPARE(program.prompter.messages.first().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(QFile::exists(editsPath), editsSaved);
    // Compares with the whole other image, so a file that is loaded only in part does not count as
    // opened.
    QCOMPARE(program.image == otherImage, opened);
    QCOMPARE(program.window.channelForm().table().cell(5, ChannelTable::NameColumn),
        opened ? QString() : QStringLiteral("EDIT"));
    // The last file handled gives the name. For "Yes: save, then open" the edits are saved under
    // editsPath, but the name ends as the opened file.
    QCOMPARE(program.state.FileName, opened ? other : editsSaved ? editsPath : QStringLiteral("Untitled.dat"));
}

void tst_FileCommands::pendingEditIsStoredBeforeOpen()
{
    Program program(m_settings);
    // Rules out a program that starts as modified, so the question below can only come from the
    // edit.
    QVERIFY(!program.state.IsModified(program.image));
    enterChannel(program, 9, "162.55000", QString());
    // Cancel ends the command at once, which leaves the stored edit in the image for the last
    // check.
    program.prompter.answers.enqueue(QMessageBox::Cancel);
    click(program, "miFile", "miOpen");
    // The edit reached the image before the modified test, so the question came.
    QCOMPARE(program.prompter.messages.size(), 1);
    QVERIFY(program.state.IsModified(program.image));
}

// Each broken file differs from a valid one in a single way, so each row reaches a different check
// of the reader.
void tst_FileCommands::refusedFilesLeaveEverything_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("message");
    MemoryImage image;
    InitMemoryImage(image);
    const QByteArray valid = *DataFile::encode(image);
    // The tag is changed in the plain record and the record is encoded afterwards. Changing the
    // encoded bytes would test the decoder and not the tag.
    QByteArray wrongTag = DataFile::plainRecord(image);
    wrongTag[5] = 'X';
    // EncodeData() works in place: the array holds the encoded file content from here on.
    QVERIFY(EncodeData(wrongTag));
    // One byte too many, but encoded correctly, so only the length of the record is wrong.
    QByteArray longRecord = DataFile::plainRecord(image) + 'x';
    QVERIFY(EncodeData(longRecord));
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << true;
    QTest::newRow("wrong tag") << wrongTag << true;
    QTest::newRow("4113-byte record") << longRecord << true;
    QTest::newRow("text file") << QByteArray("not a radio file\n") << true;
    // An empty file is refused like the others, but without a message.
    QTest::newRow("empty: silent") << QByteArray() << false;
}

void tst_FileCommands::refusedFilesLeaveEverything()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, message);
    const QString path = m_dir.filePath(QStringLiteral("bad-%1.dat").arg(m_run));
    QVERIFY(writeFile(path, content));

    Program program(m_settings);
    program.image.setByte(0x150, 0x99); // unsaved bytes outside the channels
    // Takes the changed byte into the snapshot. Without this, Open would ask about unsaved work
    // first and the message count would be off by one.
    program.state.SaveSnapshot(program.image);
    const MemoryImage before = program.image;
    program.prompter.openNames.enqueue(path);
    click(program, "miFile", "miOpen");

    QCOMPARE(program.prompter.messages.size(), message ? 1 : 0);
    if (message) {
        const Prompter::Message &shown = program.prompter.messages.first();
        QCOMPARE(shown.text, QStringLiteral("Incorrect File Type."));
        QCOMPARE(shown.title, QStringLiteral("Error"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
    }
    // The byte at 0x150 is part of this comparison, so a reader that resets the image before it
    // refuses the file is caught.
    QCOMPARE(program.image.toByteArray(), before.toByteArray());
    QCOMPARE(program.state.FileName, QStringLiteral("Untitled.dat"));
    QCOMPARE(program.window.windowTitle(), FreshTitle);
}

// Saves a nearly empty table, fills it so that the next file is larger, and limits the file size
// to the old length. The second save then fails while writing, and the first file must still be
// whole.
void tst_FileCommands::failedSaveKeepsPreviousFile()
{
#ifdef Q_OS_UNIX
    const QString path = m_dir.filePath("keep.dat");
    Program program(m_settings);
    program.prompter.saveNames.enqueue(path);
    click(program, "miFile", "miSaveAs");
    const QByteArray previous = readFile(path);
    QVERIFY(!previous.isEmpty());

    // Rows differ in frequency and name, from 301.00000 and N1 to 428.00000 and N128, so the data
    // cannot be packed down to the size of the earlier file.
    for (int row = 1; row <= 128; ++row)
        enterChannel(program, row, QStringLiteral("%1.00000").arg(300 + row), QStringLiteral("N%1").arg(row));
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a failed write with the error EFBIG.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    tiny.rlim_cur = qsizetype(previous.size());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    click(program, "miFile", "miSave");
    // Limit and handler are put back before any check, because a failing check returns at once and
    // would leave the limit on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.first().title, QStringLiteral("Tamel VX48"));
    QCOMPARE(program.prompter.messages.first().icon, QMessageBox::Warning);
    // The user sees the system's own text for the error, so the expected text is asked from the
    // system too.
    QCOMPARE(program.prompter.messages.first().text, qt_error_string(EFBIG));
    QCOMPARE(readFile(path), previous);
#else
    QSKIP("needs a file size limit");
#endif
}

// Covers both ways to meet such a file: choosing it in Save As, and Save onto a name that was an
// ordinary file before.
void tst_FileCommands::saveNeverReplacesSpecialFiles_data()
{
    QTest::addColumn<QString>("kind"); // "fifo", "socket" or "link to fifo"
    QTest::addColumn<bool>("saveAs"); // else Save onto a saved file that has become the kind since
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message"); // %1: the path
    const QString fifo = QStringLiteral("%1 is a named pipe (FIFO), not a file: nothing is written to it.");
    QTest::newRow("Save As a FIFO") << "fifo" << true << 0 << fifo;
    QTest::newRow("Save As a socket") << "socket" << true << 0
                                      << "%1 is a socket, not a file: nothing is written to it.";
    QTest::newRow("Save As a link to a FIFO") << "link to fifo" << true << 0 << fifo;
    QTest::newRow("Save As a FIFO, Chinese")
        << "fifo" << true << 1 << "%1 是命名管道（FIFO）而不是文件：不会向其写入。";
    QTest::newRow("Save onto a FIFO") << "fifo" << false << 0 << fifo;
}

// A device, a FIFO or a socket stays what it is: the save is refused with a message before
// anything is written, and the data stay unsaved under their old name.
void tst_FileCommands::saveNeverReplacesSpecialFiles()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(bool, saveAs);
    QFETCH(int, language);
    QFETCH(QString, message);
    // The FIFO or socket itself. The next line's path is what the program is given; the two differ
    // only when a link stands between them.
    const QString special = m_dir.filePath(QStringLiteral("special-%1.dat").arg(m_run));
    const QString path = kind == u"link to fifo" ? m_dir.filePath(QStringLiteral("link-%1.dat").arg(m_run)) : special;
    storeSetting(m_settings, "Language", QString::number(language));
    Program program(m_settings);
    // Save needs a name that the program already knows, so an ordinary file is saved there first
    // and then removed to make room for the FIFO.
    if (!saveAs) {
        program.prompter.saveNames.enqueue(path);
        click(program, "miFile", "miSaveAs");
        QVERIFY(QFile::remove(path));
    }
    test::SpecialFile file(
        special, kind == u"socket" ? test::SpecialFile::Kind::Socket : test::SpecialFile::Kind::Fifo);
    QVERIFY(file.made());
    // The link comes after its target exists, so the program meets a link that leads to a real
    // FIFO.
    if (path != special)
        QVERIFY(QFile::link(special, path));
    enterChannel(program, 1, "145.00000", "A");
    // Read after the first save, so for plain Save it holds the path and for Save As the untitled
    // name.
    const QString titleBefore = program.window.windowTitle();

    if (saveAs)
        program.prompter.saveNames.enqueue(path);
    click(program, "miFile", saveAs ? "miSaveAs" : "miSave");

    // Checked first: whatever the messages say, the FIFO or socket must not have been replaced by
    // a file.
    QVERIFY(file.isStill());
    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.first().icon, QMessageBox::Warning);
    // The message names the path that was chosen; for a link, that is the link and not its target.
    QCOMPARE(program.prompter.messages.first().text, message.arg(path));
    QCOMPARE(program.window.windowTitle(), titleBefore);
#else
    QSKIP("FIFOs and sockets are Unix files");
#endif
}

void tst_FileCommands::messagesFollowLanguage()
{
    storeSetting(m_settings, "Language", "1");
    Program program(m_settings);
    // A new program has nothing unsaved, so this answers the question about clearing, which is
    // then the first message.
    program.prompter.answers.enqueue(QMessageBox::Cancel);
    click(program, "miFile", "miNew");
    QCOMPARE(program.prompter.messages.first().text, QStringLiteral("所有数据将被清空。"));
    // The title is the same in both languages; only the text is translated.
    QCOMPARE(program.prompter.messages.first().title, QStringLiteral("Alert!"));
}

namespace {

// Looked up on every call, and the menu is owned by the window, so the reference must not outlive
// the program.
QMenu &recentMenu(Program &program)
{
    return *program.window.commandBar().action("miFile", "miRecent")->menu();
}

// The entries of the recent files menu as it shows when opened.
QStringList recentEntries(Program &program)
{
    QMenu &menu = recentMenu(program);
    // Stands in for opening the menu: the entries are brought up to date on this signal, with no
    // popup on the screen.
    emit menu.aboutToShow();
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Brings the entries up to date first, as opening the menu would. The index counts every action,
// separators included.
void triggerRecentEntry(Program &program, int index)
{
    QMenu &menu = recentMenu(program);
    emit menu.aboutToShow();
    menu.actions().at(index)->trigger();
}

} // namespace

// The first program fills the list by opening and saving, the second reads it from the same
// settings file in another language, and clearing empties it.
void tst_FileCommands::recentMenuListsOpenedAndSavedFiles()
{
    const QString opened = m_dir.filePath("opened.dat");
    const QString saved = m_dir.filePath("saved & kept.dat");
    QVERIFY(DataFile::write(opened, imageMarked(1)));
    {
        Program program(m_settings);
        QCOMPARE(recentEntries(program), QStringList{"(No recent files)"});
        // The line that stands for an empty list is there to be read, not chosen.
        QVERIFY(!recentMenu(program).actions().first()->isEnabled());
        program.prompter.openNames.enqueue(opened);
        click(program, "miFile", "miOpen");
        program.prompter.saveNames.enqueue(saved);
        click(program, "miFile", "miSaveAs");
    }
    // The list belongs to the settings: the next run shows it, newest first, "&" shown as itself.
    storeSetting(m_settings, "Language", "1");
    Program program(m_settings);
    // A single "&" in a menu text marks the shortcut key, so "saved & kept.dat" has to appear as
    // "saved && kept.dat". The copy is needed because replace() changes the string it is called
    // on.
    QCOMPARE(recentEntries(program),
        (QStringList{"&1 " + QString(saved).replace("&", "&&"), "&2 " + opened, "--", "清除列表(&C)"}));
    QCOMPARE(recentMenu(program).title(), QStringLiteral("最近的文件(&F)"));

    // Index 3 is the clear entry: two files at 0 and 1, the separator at 2.
    triggerRecentEntry(program, 3);
    QCOMPARE(recentEntries(program), QStringList{"（无最近的文件）"});
}

void tst_FileCommands::recentEntryOpensWithTheQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("No: open") << int(QMessageBox::No) << true;
    QTest::newRow("Cancel: keep the edits") << int(QMessageBox::Cancel) << false;
}

// The recent entry must go through the same question as Open, so it is tried with an unsaved edit
// in the table.
void tst_FileCommands::recentEntryOpensWithTheQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    const QString path = m_dir.filePath(QStringLiteral("recent-%1.dat").arg(m_run));
    QVERIFY(DataFile::write(path, imageMarked(0x42)));
    Program program(m_settings);
    // Puts the path on the list directly. Opening the file would also have changed the file name
    // and the image that are checked below.
    RecentFiles(program.regKeys).add(path);
    enterChannel(program, 7, "146.52000", "EDIT");

    program.prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    // The only file on the list, so it is entry 0.
    triggerRecentEntry(program, 0);

    QCOMPARE(program.prompter.messages.last().text, QStringLiteral("File has been modified, save it now?"));
    QCOMPARE(program.image == imageMarked(0x42), opened);
    QCOMPARE(program.state.FileName, opened ? path : QStringLiteral("Untitled.dat"));
    QCOMPARE(program.window.channelForm().table().cell(7, ChannelTable::NameColumn),
        opened ? QString() : QStringLiteral("EDIT"));
    QCOMPARE(program.prompter.unexpected, 0);
}

// The missing file is also the one that is open: its data and its name must stay, only its entry
// in the list goes.
void tst_FileCommands::goneRecentFileIsSaidAndDropped()
{
    const QString kept = m_dir.filePath("kept.dat");
    const QString gone = m_dir.filePath("gone.dat");
    QVERIFY(DataFile::write(kept, imageMarked(1)));
    QVERIFY(DataFile::write(gone, imageMarked(2)));
    Program program(m_settings);
    // The order matters: the file opened last comes first in the menu, which puts the missing one
    // at index 0.
    for (const QString &path : {kept, gone}) {
        program.prompter.openNames.enqueue(path);
        click(program, "miFile", "miOpen");
    }
    QVERIFY(QFile::remove(gone));

    triggerRecentEntry(program, 0);

    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.first().text,
        QStringLiteral("The file %1 cannot be found. It has been taken off the list of recent files.").arg(gone));
    QCOMPARE(program.state.FileName, gone);
    QVERIFY(program.image == imageMarked(2));
    // The remaining file moves up and takes the number 1.
    QCOMPARE(recentEntries(program), (QStringList{"&1 " + kept, "--", "&Clear List"}));
}

void tst_FileCommands::droppedFileOpens_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");
    // Only the path is needed here; the test writes the file itself before the drop.
    const QUrl file = QUrl::fromLocalFile(m_dir.filePath("dropped.dat"));
    QTest::newRow("one local file") << QList<QUrl>{file} << true;
    QTest::newRow("two files") << QList<QUrl>{file, file} << false;
    QTest::newRow("a web address") << QList<QUrl>{QUrl("https://example.com/dropped.dat")} << false;
}

// Sends the drag and drop events by hand, since a real drag needs a pointer and a second program.
void tst_FileCommands::droppedFileOpens()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    QVERIFY(DataFile::write(m_dir.filePath("dropped.dat"), imageMarked(0x77)));
    Program program(m_settings);
    enterChannel(program, 2, "145.00000", "EDIT");
    program.prompter.answers.enqueue(QMessageBox::No);

    QMimeData data;
    // The events keep a pointer to this object, so it has to live until both have been handled.
    data.setUrls(urls);
    const QPoint at = program.window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&program.window, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // Qt sends no drop to a widget that refused the drag, so the refused rows end here and their
    // queued answer is never used.
    if (!accepted)
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Returns before the file is open: the check that follows has to run the event loop until the
    // image changes.
    QApplication::sendEvent(&program.window, &drop);

    // The question about the edits comes once the drop has returned.
    QTRY_VERIFY(program.image == imageMarked(0x77));
    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.state.FileName, m_dir.filePath("dropped.dat"));
}

void tst_FileCommands::statusBarTellsWhatWasDone_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("saved") << "0"
                           << "miSaveAs"
                           << "dealer.dat"
                           << "Saved dealer.dat";
    QTest::newRow("opened, Chinese") << "1"
                                     << "miOpen"
                                     << "dealer.dat"
                                     << "已打开 dealer.dat";
    QTest::newRow("exported") << "0"
                              << "miExportCsv"
                              << "list.csv"
                              << "Exported the channels to list.csv";
    QTest::newRow("imported, Chinese") << "1"
                                       << "miImportCsv"
                                       << "list.csv"
                                       << "已从 list.csv 导入 2 个信道：拒绝 0 行，警告 1 条"; // 146.52 MHz: not UHF
}

// What a command did shows in the status bar, in the current language, beside the date, time and
// port panels.
void tst_FileCommands::statusBarTellsWhatWasDone()
{
    QFETCH(QString, language);
    QFETCH(QString, tool);
    QFETCH(QString, file);
    QFETCH(QString, message);
    // A folder for each run lets every row use a plain file name, which is the part the status
    // message shows.
    const QString path = m_dir.filePath(QStringLiteral("run-%1/").arg(m_run) + file);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    MemoryImage twoChannels;
    InitMemoryImage(twoChannels);
    ChannelTable channels;
    // Channels 1 and 5 with a gap between them: the import message must count two channels, not
    // five rows.
    setRowText(channels, 1, QStringLiteral("146.52000|146.52000|None|None|High|Wide|Yes|Off|Off|Off|Off|A"));
    setRowText(channels, 5, QStringLiteral("435.12500|435.12500|None|None|Low|Narrow|No|Off|Off|Off|Off|B"));
    channels.SaveCHData(twoChannels);
    // Input files are made only for the two commands that read. The saving rows start with no file
    // at their path.
    if (tool == "miOpen")
        QCOMPARE(DataFile::write(path, twoChannels), true);
    if (tool == "miImportCsv")
        QVERIFY(writeFile(path, ChannelCsvExchange::exportCsv(twoChannels)));

    storeSetting(m_settings, "Language", language);
    Program program(m_settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    // Both queues get the path, and the command takes from the one its dialog uses.
    program.prompter.openNames.enqueue(path);
    program.prompter.saveNames.enqueue(path);
    click(program, "miFile", qPrintable(tool));

    QCOMPARE(program.window.statusBar()->currentMessage(), message);
    // A temporary message hides widgets added to a status bar in the normal way, so the panels
    // must be of the permanent kind. The window has to be shown, as isVisible() is false in a
    // hidden one.
    for (const char *panel : {"Date", "Time", "Com"})
        QVERIFY2(program.window.statusBar()->findChild<QLabel *>(panel)->isVisible(), panel);
}

// A message still showing is told again when the language switches, for the rest of its time;
// one that has gone does not come back.
void tst_FileCommands::statusMessageFollowsTheLanguage()
{
    // The folder is made for this run, and the message must show the bare file name without it.
    const QString path = m_dir.filePath(QStringLiteral("run-%1/dealer.dat").arg(m_run));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    Program program(m_settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    program.prompter.saveNames.enqueue(path);
    click(program, "miFile", "miSaveAs");
    QCOMPARE(program.window.statusBar()->currentMessage(), QStringLiteral("Saved dealer.dat"));

    // The same message is told again in the new language, though no file command has run in
    // between.
    click(program, "miLanguage", "miChinese");
    QCOMPARE(program.window.statusBar()->currentMessage(), QStringLiteral("已保存 dealer.dat"));
    click(program, "miLanguage", "miEnglish");
    QCOMPARE(program.window.statusBar()->currentMessage(), QStringLiteral("Saved dealer.dat"));

    // Ends the message as its time running out would, without the wait. The language switch after
    // it must find nothing to tell.
    program.window.statusBar()->clearMessage();
    click(program, "miLanguage", "miChinese");
    QCOMPARE(program.window.statusBar()->currentMessage(), QString());
}

// Makes a main() with a QApplication, which the widgets need, and runs the test slots in the order
// of their declaration.
QTEST_MAIN(tst_FileCommands)
#include "tst_FileCommands.moc"
