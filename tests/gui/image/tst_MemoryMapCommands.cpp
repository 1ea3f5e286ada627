/*
 * Drives a whole Program through its main window to check what commands that replace the image, or
 * end the program, do with a memory map that is still open. The main test writes two data files,
 * opens the first, opens the map by its hidden gesture, may type an edit, queues the answers to
 * the prompts and then dispatches one command. The prompts asked, the map's visibility and the
 * final image bytes are compared with the data row. Answers have to be queued before the dispatch,
 * because the command consumes them while it runs.
 */
#include "ProgramFixture.h"
#include "core/datafile/DataFile.h"
#include "gui/channels/ChannelForm.h"
#include "gui/image/frmMemoryMap.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vx48;

namespace {

// A byte outside every record and setting, so that only the memory map shows it.
constexpr int MarkedAddress = 0x100;
// Must match the keys 5 and A sent by typeInMap, and differ from the 0xAA and 0xBB of the two
// files, so that the final byte tells where it came from.
constexpr quint8 TypedInTheMap = 0x5A;

// Images made here with different values are meant to differ in the marked byte alone, so a
// comparison of whole images also shows any stray write.
MemoryImage imageMarked(quint8 value)
{
    MemoryImage image;
    InitMemoryImage(image);
    image.setByte(MarkedAddress, value);
    return image;
}

// findChildren also returns hidden windows, so the visibility check keeps out a closed map that is
// still a child of the main window.
QList<frmMemoryMap *> openMaps(Program &program)
{
    QList<frmMemoryMap *> open;
    for (frmMemoryMap *map : program.window.findChildren<frmMemoryMap *>()) {
        if (map->isVisible())
            open.append(map);
    }
    return open;
}

// The hidden gesture on the channel window's button row.
frmMemoryMap *openMap(Program &program)
{
    QTest::mousePress(&program.window.channelForm().buttonRow(), Qt::RightButton,
        Qt::ControlModifier | Qt::ShiftModifier, QPoint(2, 2));
    const QList<frmMemoryMap *> open = openMaps(program);
    // Null when no map or more than one is shown, so a second window makes the caller's check
    // fail.
    return open.size() == 1 ? open.first() : nullptr;
}

// Types TypedInTheMap over the marked byte, as a user does.
void typeInMap(frmMemoryMap &map)
{
    // Address 0x100 is row 16, column 0. The 5 goes to the grid, which opens the edit box with it;
    // A and Return go to the box. Return stores 5A in the map's table, and the image changes only
    // when the map is applied.
    auto *grid = map.findChild<QTableView *>("msgMemory");
    grid->setCurrentIndex(grid->model()->index(MarkedAddress / 16, MarkedAddress % 16));
    QTest::keyClick(grid, Qt::Key_5);
    auto *box = map.findChild<QLineEdit *>("txtMemory");
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class tst_MemoryMapCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oneWindowAtATime();
    void replacingTheImageClosesTheMapFirst_data();
    void replacingTheImageClosesTheMapFirst();

private:
    // One directory serves the whole run, which is why the file names made in it carry m_run.
    QTemporaryDir m_dir;
    QString m_settings;
    int m_run = 0;
};

// Runs before each test function and each data row, so every one starts with a settings file of
// its own: vx48-1.ini, then vx48-2.ini.
void tst_MemoryMapCommands::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

// The gesture is repeated while the map is open. The edit typed before it shows that the same
// window came back with its table intact, not a rebuilt one.
void tst_MemoryMapCommands::oneWindowAtATime()
{
    Program program(m_settings);
    program.window.show();
    QPointer<frmMemoryMap> first = openMap(program);
    QVERIFY(first);
    typeInMap(*first);

    QPointer<frmMemoryMap> second = openMap(program);

    QCOMPARE(openMaps(program).size(), 1);
    QCOMPARE(second, first);
    // The edit made in the first is still there.
    QTest::mouseClick(first->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    QCOMPARE(program.image.byte(MarkedAddress), TypedInTheMap);
}

// Each entry in answers belongs to the prompt at the same place in asked.
void tst_MemoryMapCommands::replacingTheImageClosesTheMapFirst_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("edited"); // the map holds an edit
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("mapStays");
    QTest::addColumn<QString>("result"); // the image at the end: A, A+edit, B or fresh

    const QString apply
        = QStringLiteral("The Memory Map window has changes that are not applied yet. Apply them before going on?");
    const QString save = QStringLiteral("File has been modified, save it now?");
    const QString clear = QStringLiteral("All data will be cleared.");
    const QString read = QStringLiteral("Read data from radio\nDo you wish to continue?");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int ok = QMessageBox::Ok;
    const int cancel = QMessageBox::Cancel;
    QTest::newRow("Open, no edits: closed, B opened")
        << "miOpen" << false << QList<int>{} << QStringList{} << false << "B";
    // Applying the edit modifies the image, which brings up the save question. With the edit
    // dropped, as in the No row, there is nothing to save and that question must not come.
    QTest::newRow("Open, Yes: applied, so asked to save")
        << "miOpen" << true << QList{yes, no} << QStringList{apply, save} << false << "B";
    QTest::newRow("Open, No: dropped") << "miOpen" << true << QList{no} << QStringList{apply} << false << "B";
    // The result holds the edit because the test clicks OK in the map that stayed open.
    QTest::newRow("Open, Cancel: nothing opened, the map stays")
        << "miOpen" << true << QList{cancel} << QStringList{apply} << true << "A+edit";
    QTest::newRow("New, Yes: applied, asked to save, cleared")
        << "miNew" << true << QList{yes, no, ok} << QStringList{apply, save, clear} << false << "fresh";
    QTest::newRow("Read, No: dropped before the read's question")
        << "miRead" << true << QList{no, cancel} << QStringList{apply, read} << false << "A";
    QTest::newRow("model, no edits: closed before the dialog")
        << "miModel" << false << QList<int>{} << QStringList{} << false << "A";
    QTest::newRow("model, Cancel: no dialog, the map stays")
        << "miModel" << true << QList{cancel} << QStringList{apply} << true << "A+edit";
    QTest::newRow("Exit, Yes then Cancel: applied, keeps running")
        << "miExit" << true << QList{yes, cancel} << QStringList{apply, save} << false << "A+edit";
}

// Map opened on file A, then a command that replaces the image or ends the program: the map closes
// first, so its OK can never write A's bytes over what came after.
void tst_MemoryMapCommands::replacingTheImageClosesTheMapFirst()
{
    QFETCH(QString, tool);
    QFETCH(bool, edited);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, mapStays);
    QFETCH(QString, result);
    const QString fileA = m_dir.filePath(QStringLiteral("A-%1.dat").arg(m_run));
    const QString fileB = m_dir.filePath(QStringLiteral("B-%1.dat").arg(m_run));
    QVERIFY(DataFile::write(fileA, imageMarked(0xAA)));
    QVERIFY(DataFile::write(fileB, imageMarked(0xBB)));

    Program program(m_settings);
    program.window.show();
    program.window.openDataFile(fileA);
    QPointer<frmMemoryMap> map = openMap(program);
    QVERIFY(map);
    if (edited)
        typeInMap(*map);
    for (const int answer : answers)
        program.prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    // The Cancel row queues no file name, as the command has to stop before it asks for one.
    if (tool == "miOpen" && !mapStays)
        program.prompter.openNames.enqueue(fileB);
    // The model dialog is cancelled as soon as it shows.
    bool modelShown = false;
    // An interval of zero fires on each pass of the event loop, including the dialog's own loop,
    // so the dialog is rejected while dispatch is still waiting for it.
    QTimer modelCloser;
    connect(&modelCloser, &QTimer::timeout, this, [&modelShown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            modelShown = dialog->objectName() == "frmModel";
            dialog->reject();
        }
    });
    modelCloser.start(0);

    program.window.dispatch(tool);
    modelCloser.stop();

    QStringList texts;
    for (const Prompter::Message &message : std::as_const(program.prompter.messages))
        texts.append(message.text);
    QCOMPARE(texts, asked);
    QCOMPARE(program.prompter.unexpected, 0);
    // A closed map may be deleted, which nulls the QPointer, or merely hidden; both count as
    // closed.
    QCOMPARE(map && map->isVisible(), mapStays);
    QCOMPARE(openMaps(program).size(), mapStays ? 1 : 0);
    if (tool == "miModel")
        QCOMPARE(modelShown, !mapStays);
    // Whatever is still open is now confirmed by the user.
    if (map && map->isVisible())
        QTest::mouseClick(map->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);

    // The result "fresh" matches no branch below and keeps this initial image.
    MemoryImage expected;
    InitMemoryImage(expected);
    if (result == "A")
        expected = imageMarked(0xAA);
    else if (result == "A+edit")
        expected = imageMarked(TypedInTheMap);
    else if (result == "B")
        expected = imageMarked(0xBB);
    QCOMPARE(program.image.toByteArray().toHex(), expected.toByteArray().toHex());
    // The name is expected to change only when B was opened; after New the data is cleared but the
    // name is still A's.
    QCOMPARE(program.state.FileName, result == "B" ? fileB : fileA);
    QVERIFY(program.window.isVisible());
}

QTEST_MAIN(tst_MemoryMapCommands)
#include "tst_MemoryMapCommands.moc"
