/*
 * Drives cloning between the program and an emulated radio over a serial device, then checks what
 * the user was told, which frames the radio got and what data each side holds. Two tests build the
 * clone window or the question box directly. The others map COM1 to a device in a settings file of
 * their own, build a Program from that file, queue the answers to the coming questions and click
 * an entry of the Clone menu. Settings, replies and answers must be in place before the click,
 * because the whole exchange, with its questions, runs inside it.
 */
#include "LinkPace.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "core/protocol/CloneSession.h"
#include "core/serial/SerialLink.h"
#include "core/virtualradio/RadioEmulator.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commandbar/CommandBar.h"
#include "gui/link/frmClone.h"
#include "gui/link/frmCompare.h"

#include "WhenModalShows.h"
#include "core/datafile/DataFile.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace vx48;
using namespace vx48::test;

namespace {

// The options for each radio in these tests. The pace is the one initTestCase gives the program,
// so both ends of the line are set from the same constant.
RadioEmulator::Options unpaced()
{
    return radioAt(TestPace, false);
}

// Row 4 of the grid typed as a simplex channel on 146.52 MHz named SIMPL.
void typeSimplexChannel(ChannelTable &table)
{
    // The first entry belongs to column 1, as column 0 is not typed; column 1 therefore takes
    // cells[0] and column 12 takes cells[11]. A new table column needs an entry here too, or the
    // loop reads past the end of the list.
    const QStringList cells{
        "146.52000", "146.52000", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", "SIMPL"};
    for (int column = 1; column < ChannelTable::ColumnCount; ++column)
        table.setCell(4, column, cells[column - 1]);
}

} // namespace

class tst_frmClone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before every test function and again before every data row, so two rows of
    // one test do not share a settings file.
    void init();
    void labelShowsRoundedPercent();
    void readFromRadio();
    void writeToRadio();
    void writeReportsChannelsOutsideBands_data();
    void writeReportsChannelsOutsideBands();
    void confirmationCancelled_data();
    void confirmationCancelled();
    void portThatCannotOpen_data();
    void portThatCannotOpen();
    void invalidIdentSetting();
    void radioThatDoesNotAnswer_data();
    void radioThatDoesNotAnswer();
    void readKeepsBackup_data();
    void readKeepsBackup();
    void verifyAfterWriting_data();
    void verifyAfterWriting();
    void confirmationCheckBox();
    void traceWhileTheRadioIsSilent();
    void traceThatCannotBeOpened();
    void compareWithRadio_data();
    void compareWithRadio();

private:
    void mapPort(const QString &device, const QString &ident = {});

    // Holds the settings files, device links, traces and backups; it is removed with its contents
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the current run's settings file, set by init. The file itself appears only when
    // something is stored in it.
    QString m_settings;
    // Counts runs, data rows included. It also goes into the names of links, traces and backup
    // folders, so that one run does not meet the leftovers of another.
    int m_run = 0;
};

// Every read keeps a backup: here in the temporary folder, however the test is run.
void tst_frmClone::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    // Set once for the whole test program, before the first Program is built.
    setProgramPace(TestPace);
}

void tst_frmClone::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

// Stores the device that COM1 stands for and, if given, the radio identification. Call it before
// building the Program that is to use them.
void tst_frmClone::mapPort(const QString &device, const QString &ident)
{
    // A local object on purpose: QSettings writes its unsaved changes to the file when it is
    // destroyed, so the values are on disk when this method returns.
    QSettings settings(m_settings, QSettings::IniFormat);
    settings.setValue("PortMap/COM1", device);
    // The default argument is a null string and leaves the key unset. An empty string that is not
    // null would be stored, which is a different case.
    if (!ident.isNull())
        settings.setValue("Radio/CloneIdent", ident);
}

// Runs a read session in the clone window without the main program, so that the label can be
// sampled at chosen progress values.
void tst_frmClone::labelShowsRoundedPercent()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    QSerialPort port;
    QVERIFY(openSerialPort(port, radio.devicePath(), CloneLine, nullptr));
    MemoryImage image;
    AppState state;
    ScriptedPrompter prompter;
    CloneSession session(port, image, CloneSession::readRequest("PROG48"), timingAt(TestPace).clone);
    frmClone window(state, session, prompter);
    // Checked before exec, so this is the label as it stands before progress is reported.
    QCOMPARE(window.percentText(), QStringLiteral("Completion percentage:  0%"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Read data from radio"));
    // A screen reader needs a name for the bar itself, since the percentage text is a separate
    // label.
    QCOMPARE(QAccessible::queryAccessibleInterface(window.findChild<QWidget *>("prgPercent"))->text(QAccessible::Name),
        QStringLiteral("Completion percentage"));
    QMap<int, QString> labels;
    // Connected after the window is built. Qt calls direct connections in the order they were
    // made, so a slot the window connected in its constructor has already set the label when it is
    // read here.
    connect(
        &session, &CloneSession::progressChanged, this, [&](int value) { labels.insert(value, window.percentText()); });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    // The three values fit a total of 140 steps: 70 of 140 is 50%, 1 of 140 is 0.71 and rounds up
    // to 1%, and 139 of 140 is 99.29 and rounds down to 99%. Cutting off the fraction would show
    // 0% for the first step.
    QCOMPARE(labels.value(70), QStringLiteral("Completion percentage:  50%"));
    QCOMPARE(labels.value(1), QStringLiteral("Completion percentage:  1%"));
    QCOMPARE(labels.value(139), QStringLiteral("Completion percentage:  99%"));
    QVERIFY(prompter.messages.isEmpty());
}

// Follows a whole read from the question to the channel form, and checks that the data read count
// as unmodified.
void tst_frmClone::readFromRadio()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    const MemoryImage radioImage = randomImage(7);
    radio.loadImage(radioImage);
    mapPort(radio.devicePath());
    Program program(m_settings);
    // One answer for two messages: only the question has an answer queued, while the completion
    // message is merely recorded.
    program.prompter.answers.enqueue(QMessageBox::Ok);

    // Returns once the transfer and its messages are over, which is why the checks follow without
    // waiting.
    click(program, "miClone", "miRead");

    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &question = program.prompter.messages.at(0);
    QCOMPARE(question.text, QStringLiteral("Read data from radio\nDo you wish to continue?"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(program.prompter.messages.at(1).text, QStringLiteral("Reading completed!"));
    QCOMPARE(program.prompter.messages.at(1).icon, QMessageBox::Information);
    QCOMPARE(program.prompter.messages.at(1).title, QStringLiteral("Tamel VX48"));
    // Compares the 252 bytes from 0x200 up to and including 0x2FB. The whole images cannot be
    // compared, because the transfer leaves some bytes out, as the next check shows.
    QCOMPARE(program.image.toByteArray().mid(0x200, 0xFC), radioImage.toByteArray().mid(0x200, 0xFC));
    QCOMPARE(program.image.byte(0x3D2), quint8(0xFF)); // not transferred
    QVERIFY(!program.state.IsModified(program.image));
    QCOMPARE(program.state.CloneDirection, quint8(0));
    // Decoding the received image into a separate table gives the expected text; the form's own
    // table must show the same, which proves that the form was reloaded after the read.
    ChannelTable expected;
    expected.LoadChannelTable(program.image);
    QCOMPARE(program.window.channelForm().table().cell(20, ChannelTable::RxFreqColumn),
        expected.cell(20, ChannelTable::RxFreqColumn));
}

void tst_frmClone::writeToRadio()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    Program program(m_settings);
    // Typed into the form's table and not into the image, so the test also covers the step that
    // stores the table before sending.
    typeSimplexChannel(program.window.channelForm().table());
    program.prompter.answers.enqueue(QMessageBox::Ok);

    click(program, "miClone", "miWrite");

    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.at(0).text, QStringLiteral("Write data to radio\nDo you wish to continue?"));
    QCOMPARE(program.prompter.messages.at(1).text, QStringLiteral("Writing completed!"));
    // The table was stored before the write, and the radio holds the channel.
    ChannelTable inRadio;
    // Decodes what the emulator holds, so the check covers the bytes that went over the line and
    // not the program's own copy.
    inRadio.LoadChannelTable(radio.image());
    QCOMPARE(inRadio.cell(4, ChannelTable::RxFreqColumn), QStringLiteral("146.52000"));
    QCOMPARE(inRadio.cell(4, ChannelTable::NameColumn), QStringLiteral("SIMPL"));
    QCOMPARE(program.state.CloneDirection, quint8(1));
}

void tst_frmClone::writeReportsChannelsOutsideBands_data()
{
    QTest::addColumn<QList<int>>("outside"); // channels at 200 MHz, between the radio's bands
    QTest::addColumn<QString>("more"); // the line after the ten listed; empty: all are listed
    // Both rows include channel 3, which gets a transmit frequency of its own. The second row
    // leaves out channel 4, so one channel inside the bands stands among twelve outside: ten are
    // listed and "2 more" remain.
    QTest::newRow("two") << QList<int>{3, 7} << QString();
    QTest::newRow("twelve") << QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}
                            << QStringLiteral("and 2 more channels (see the details)");
}

// A write says which channels it sent empty because the radio's bands do not hold them; the
// channels the radio holds are written as they are.
void tst_frmClone::writeReportsChannelsOutsideBands()
{
    QFETCH(QList<int>, outside);
    QFETCH(QString, more);
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    Program program(m_settings);
    ChannelTable &table = program.window.channelForm().table();
    // Fills channels 1 to 13, the highest channel named in the data rows. Those not in the list
    // get 146.52 MHz, inside the first band, and must survive the write.
    for (int row = 1; row <= 13; ++row) {
        const QString rx = outside.contains(row) ? QStringLiteral("200.00000") : QStringLiteral("146.52000");
        const QStringList cells{rx, rx, "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", ""};
        for (int column = 1; column < ChannelTable::ColumnCount; ++column)
            table.setCell(row, column, cells[column - 1]);
    }
    // Makes receive and transmit differ for one channel, so a report that printed the receive
    // frequency twice would be caught.
    table.setCell(3, ChannelTable::TxFreqColumn, QStringLiteral("201.00000"));
    program.prompter.answers.enqueue(QMessageBox::Ok);

    click(program, "miClone", "miWrite");

    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &report = program.prompter.messages.at(1);
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.title, QStringLiteral("Tamel VX48"));
    QStringList lines;
    // Builds the expected line for every outside channel, also for those beyond the tenth, since
    // the details need the full list.
    for (const int channel : outside)
        lines.append(QStringLiteral("Channel %1: receive 200.00000 MHz, transmit %2 MHz")
                         .arg(channel)
                         .arg(channel == 3 ? QStringLiteral("201.00000") : QStringLiteral("200.00000")));
    const QString heading = QStringLiteral("Writing completed!\n\nThese channels lie outside the radio's bands "
                                           "(136.0-174.0 MHz and 400.0-480.0 MHz) and were written as empty channels:");
    // mid takes at most ten lines: both lines in the first row, and ten of twelve in the second,
    // where the closing line is then added.
    QStringList shown = QStringList{heading} + lines.mid(0, 10);
    if (!more.isEmpty())
        shown.append(more);
    QCOMPARE(report.text, shown.join(u'\n'));
    // The details stay empty while the text already lists every channel; with twelve channels they
    // carry all twelve lines, not just the two left out.
    QCOMPARE(report.detail, more.isEmpty() ? QString() : lines.join(u'\n'));
    ChannelTable inRadio;
    inRadio.LoadChannelTable(radio.image());
    // A channel outside the bands reads back with an empty frequency, so it was cleared in the
    // radio instead of keeping what was there before.
    for (int row = 1; row <= 13; ++row)
        QCOMPARE(inRadio.cell(row, ChannelTable::RxFreqColumn), outside.contains(row) ? QString() : "146.52000");
}

void tst_frmClone::confirmationCancelled_data()
{
    // The menu entry's object name, passed to click.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("question");
    QTest::newRow("read") << "miRead"
                          << "0"
                          << "Read data from radio\nDo you wish to continue?";
    QTest::newRow("write") << "miWrite"
                           << "0"
                           << "Write data to radio\nDo you wish to continue?";
    // A comparison tells that the open data stay as they are, unlike a read.
    QTest::newRow("compare")
        << "miCompareRadio"
        << "0"
        << "Compare with radio: the radio's memory is read and shown beside the open data; nothing "
           "is changed\nDo you wish to continue?";
    QTest::newRow("compare, Chinese")
        << "miCompareRadio"
        << "1"
        << "与对讲机比较：读取对讲机的存储数据，与当前数据并列显示；不会更改任何数据\n是否继续？";
}

void tst_frmClone::confirmationCancelled()
{
    QFETCH(QString, tool);
    QFETCH(QString, language);
    QFETCH(QString, question);
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    // Must come before the Program is built, like the port mapping, so that the question already
    // appears in that language.
    storeSetting(m_settings, "Language", language);
    Program program(m_settings);
    // A copy taken before the click, to compare with the image after the cancelled question.
    const MemoryImage before = program.image;
    program.prompter.answers.enqueue(QMessageBox::Cancel);
    click(program, "miClone", qPrintable(tool));
    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.at(0).text, question);
    // Cancel has to stop the action before a single frame is sent; a radio that got an
    // identification would show it here.
    QVERIFY(radio.receivedFrames().isEmpty());
    QCOMPARE(program.image.toByteArray(), before.toByteArray());
}

void tst_frmClone::portThatCannotOpen_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text"); // %1: the device
    QTest::newRow("English") << "0"
                             << "Cannot Open Communication Port.\nCOM1 (%1) cannot be opened: missing";
    QTest::newRow("Chinese") << "1" << QStringLiteral("无法打开通信端口\n端口1（%1）无法打开：设备不存在");
}

// The message names the port, its device and why it did not open in its text, not only in its
// details.
void tst_frmClone::portThatCannotOpen()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    // A path inside the temporary folder where nothing is created, so opening fails in the same
    // way on every machine.
    const QString device = m_dir.filePath("no-such-device");
    mapPort(device);
    storeSetting(m_settings, "Language", language);
    Program program(m_settings);
    // The confirmation comes before the port is opened, so it needs an answer first and the error
    // is the second message.
    program.prompter.answers.enqueue(QMessageBox::Ok);
    click(program, "miClone", "miRead");
    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &error = program.prompter.messages.at(1);
    // The row's text holds %1 where the device path belongs; arg fills it in with this run's path.
    QCOMPARE(error.text, text.arg(device));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.buttons, QMessageBox::Ok);
    QVERIFY2(error.detail.contains("no-such-device"), qPrintable(error.detail));
}

// A stored identification that is not valid ends the action after the confirmation, with nothing
// sent, and the details name the setting to correct.
void tst_frmClone::invalidIdentSetting()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath(), QStringLiteral("ABC"));
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);
    click(program, "miClone", "miRead");
    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.at(1).text,
        QStringLiteral("The radio identification in the settings file is not valid."));
    QVERIFY(program.prompter.messages.at(1).detail.contains("CloneIdent"));
    QVERIFY(radio.receivedFrames().isEmpty());
}

void tst_frmClone::radioThatDoesNotAnswer_data()
{
    // Chooses what the reply filter does: "none" only keeps the radio silent, "gone" also removes
    // the device link, and "taken" also writes the lock files.
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("reason");
    QTest::newRow("silent radio") << "none"
                                  << "Reason: no answer from the radio";
    QTest::newRow("device gone") << "gone"
                                 << "Reason: missing";
    // %1 becomes the process number put into the lock file, known only at run time.
    QTest::newRow("device taken by another program") << "taken"
                                                     << "Reason: in use by process %1";
}

// The question keeps its text; its details name the port, the device it stands for and why the
// radio is not heard, as vx48-cli ports tells it.
void tst_frmClone::radioThatDoesNotAnswer()
{
    QFETCH(QString, trouble);
    QFETCH(QString, reason);
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    // The program opens the radio through a link, which can go away while the terminal stays.
    const QString device = m_dir.filePath(QStringLiteral("radio-%1").arg(m_run));
    QVERIFY(QFile::link(radio.devicePath(), device));
    // Another program's lock file, as serial programs leave one while they hold a device: in the
    // first lock folder, where the program's own lock may lie too, when it may be written, and in /tmp.
    const QString lockName = QStringLiteral("/LCK..") + QString(device).replace(u'/', u'_');
    // Both places are written, so the test does not depend on which of the two folders this system
    // lets it write to.
    const QStringList locks{QStringLiteral("/var/lock") + lockName, QStringLiteral("/tmp") + lockName};
    // A failed check returns from the test at once; the guard removes the lock files on that path
    // too, so they do not stay behind in the shared folders.
    const auto removeLock = qScopeGuard([&locks] {
        for (const QString &lock : locks)
            QFile::remove(lock);
    });
    // The parent process serves as the holder because its number belongs to a process other than
    // this one.
    const qint64 holder = qint64(::getppid());
    // The filter runs when a frame reaches the radio, so the port is already open by then and the
    // trouble starts in the middle of the session. The empty reply keeps the radio silent in all
    // three cases.
    radio.setReplyFilter([&](const QByteArray &, const QByteArray &) {
        if (trouble == "gone")
            QFile::remove(device);
        for (const QString &lock : locks) {
            if (trouble == "taken")
                writeFile(lock, QByteArray::number(holder) + '\n');
        }
        return QByteArray();
    });
    mapPort(device);
    Program program(m_settings);
    const MemoryImage before = program.image;
    program.prompter.answers.enqueue(QMessageBox::Ok);
    // Cancel answers the retry question; Retry would start another round and change the frame
    // count checked below.
    program.prompter.answers.enqueue(QMessageBox::Cancel);

    click(program, "miClone", "miRead");

    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &question = program.prompter.messages.at(1);
    QCOMPARE(question.text, QStringLiteral("Check Connection. Retry or Cancel?"));
    QCOMPARE(question.title, QStringLiteral("Error"));
    QCOMPARE(question.icon, QMessageBox::Critical);
    QCOMPARE(question.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    // The details are read by line number, and value gives an empty string for a missing line, so
    // a short text fails the comparison instead of stopping the program.
    const QStringList details = question.detail.split(u'\n');
    QCOMPARE(details.value(0), QStringLiteral("Port: COM1"));
    QCOMPARE(details.value(1), "Device: " + device);
    // Compares only the start of the line, so text may follow the process number, for example
    // 4711.
    if (trouble == "taken")
        QVERIFY2(details.value(2).startsWith(reason.arg(holder)), qPrintable(details.value(2)));
    else
        QCOMPARE(details.value(2), reason);
    // Nine frames are eight identifications and the closing abort byte "E". The check waits, as
    // the emulator may take in the last byte after click has returned.
    QTRY_COMPARE(radio.receivedFrames().size(), 9);
    QCOMPARE(radio.receivedFrames().last(), QByteArray("E"));
    QCOMPARE(program.image.toByteArray(), before.toByteArray());
}

void tst_frmClone::readKeepsBackup_data()
{
    QTest::addColumn<bool>("usable"); // whether the backup folder can be made
    QTest::newRow("saved") << true;
    QTest::newRow("folder cannot be made") << false;
}

// The read is kept as a backup; a backup that fails is said in the status bar, and the read
// completes all the same.
void tst_frmClone::readKeepsBackup()
{
    QFETCH(bool, usable);
    // An ordinary file used as the data folder: no folder can be made beneath it, so making the
    // backup folder fails whatever the user's rights are.
    QVERIFY(writeFile(m_dir.filePath("file"), "not a folder"));
    // The usable case gets a fresh folder for this run, which is what allows the check for exactly
    // one backup below.
    const QString dataHome = m_dir.filePath(usable ? QStringLiteral("data-%1").arg(m_run) : QStringLiteral("file"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    // Puts back the folder set in initTestCase, also when a check fails and returns early; later
    // tests would otherwise keep their backups in this run's folder.
    const auto restore = qScopeGuard([this] { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data"))); });
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    radio.loadImage(randomImage(12));
    mapPort(radio.devicePath());
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);

    click(program, "miClone", "miRead");

    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.at(1).text, QStringLiteral("Reading completed!"));
    // Holds in both rows: a failed backup does not make the data read count as modified.
    QVERIFY(!program.state.IsModified(program.image));
    const QString folder = dataHome + "/vx48/backups";
    const QString status = program.window.statusBar()->currentMessage();
    if (!usable) {
        QCOMPARE(status, "The backup of the data read could not be saved: cannot make the folder " + folder);
        // There is no backup to look at in this row; the message and the completed read are all it
        // checks.
        return;
    }
    const QStringList backups = QDir(folder).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(status, "Read from the radio; a copy is kept as " + backups.first());
    MemoryImage backup;
    // Reads the backup through DataFile, so it must be a data file that can be opened again, with
    // the same image as the one now in the program.
    QCOMPARE(DataFile::read(folder + u'/' + backups.first(), backup), DataFile::ReadStatus::Ok);
    COMPARE_IMAGES(backup, program.image);
}

void tst_frmClone::verifyAfterWriting_data()
{
    QTest::addColumn<QString>("setting"); // VerifyAfterWrite before; empty: not set
    QTest::addColumn<bool>("shown"); // the box's state when the question comes
    QTest::addColumn<bool>("left"); // the state the user leaves it in
    QTest::addColumn<bool>("storesWrongly");
    QTest::addColumn<QString>("result"); // the last message
    QTest::addColumn<QString>("status"); // what the status bar says afterwards
    // With no setting stored the box starts cleared, and ticking it adds the verify and stores the
    // choice.
    QTest::newRow("box checked, verified") << "" << false << true << false << "Writing completed!"
                                           << "Written to the radio and verified";
    QTest::newRow("remembered, wrong byte found")
        << "true" << true << true << true << "Verify failed: 1 byte differs, at 0x0A1C." << QString();
    // The radio stores a wrong byte here as well, but without a verify nothing reads it back, so
    // the write still reports completion.
    QTest::newRow("box cleared, no verify") << "true" << true << false << true << "Writing completed!"
                                            << "Written to the radio";
}

// The write's question carries the box; its state is remembered; a verify that finds a byte the
// radio stored wrongly is an error.
void tst_frmClone::verifyAfterWriting()
{
    QFETCH(QString, setting);
    QFETCH(bool, shown);
    QFETCH(bool, left);
    QFETCH(bool, storesWrongly);
    QFETCH(QString, result);
    QFETCH(QString, status);
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    if (storesWrongly) {
        // Changes what the radio stores and not what the program sends, so only reading back can
        // find it. In the block at 0xAA10 the data follow four header bytes; byte 0xC of the data
        // is address 0xAA1C on the line, which the message gives as 0x0A1C. Inverting all bits
        // makes the byte differ whatever was sent.
        radio.setWriteFilter([](const QByteArray &frame) {
            QByteArray stored = frame;
            if (frame.startsWith(requestHeader('W', 16, 0xAA10)))
                stored[4 + 0xC] = char(~stored[4 + 0xC]);
            return stored;
        });
    }
    mapPort(radio.devicePath());
    // The temporary QSettings object is destroyed at the end of the statement and so writes the
    // file before the Program is built.
    if (!setting.isEmpty())
        QSettings(m_settings, QSettings::IniFormat).setValue("Radio/VerifyAfterWrite", setting);
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);
    program.prompter.checkBoxAnswers.enqueue(left);
    QSet<QString> titles;
    QTimer watch;
    // Looks for the clone window every 20 ms while click runs its nested event loop, and notes its
    // title. A set suits this, as the same title is met many times.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (const auto *window = program.window.findChild<QDialog *>("frmClone"))
            titles.insert(window->windowTitle());
    });
    watch.start(20);

    click(program, "miClone", "miWrite");

    // The prompter records each box with its label and its state when the question came, before
    // the user's change.
    QCOMPARE(program.prompter.checkBoxes, (QList<QPair<QString, bool>>{{"&Verify after writing", shown}}));
    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.at(0).text, "Write data to radio\nDo you wish to continue?");
    QCOMPARE(program.prompter.messages.at(1).text, result);
    // An error needs both conditions: a wrongly stored byte and a verify to find it.
    QCOMPARE(
        program.prompter.messages.at(1).icon, storesWrongly && left ? QMessageBox::Critical : QMessageBox::Information);
    QCOMPARE(QSettings(m_settings, QSettings::IniFormat).value("Radio/VerifyAfterWrite").toString(),
        left ? "true" : "false");
    // The write takes 127 frames, and the verify that reads the data back takes another 127, so
    // 254 in all when the box is ticked.
    QCOMPARE(radio.receivedFrames().size(), left ? 127 + 127 : 127);
    QVERIFY(titles.contains("Write data to radio"));
    QCOMPARE(titles.contains("Verifying the written data"), left);
    QCOMPARE(program.window.statusBar()->currentMessage(), status);
}

// The real question box: the check box under the text, reachable from the keyboard.
void tst_frmClone::confirmationCheckBox()
{
    AppState state;
    WidgetPrompter prompter(state);
    bool checked = false;
    QString text;
    // The question box blocks in its own event loop, so the steps that operate it are queued
    // beforehand and run once that loop starts.
    QTimer::singleShot(0, this, [&text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box && box->checkBox());
        text = box->checkBox()->text();
        // Its mnemonic ticks it from anywhere in the box.
        QVERIFY(QTest::qWaitForWindowActive(box));
        // The key goes to whichever widget has the focus, not to the check box, so it is the
        // mnemonic from "&Verify" that ticks it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(box->checkBox()->isChecked());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    const auto answer = prompter.askWithCheckBox(nullptr,
        {QMessageBox::Question, "Tamel VX48", "Write?", QMessageBox::Ok | QMessageBox::Cancel}, "&Verify after writing",
        checked);
    QCOMPARE(answer, QMessageBox::Ok);
    QCOMPARE(text, "&Verify after writing");
    // The caller's variable went in as false and comes back with the state of the box when it was
    // closed.
    QVERIFY(checked);
}

// With a trace set, a radio that stops answering is asked about with the trace's place; the trace
// holds the session's header and each identification sent.
void tst_frmClone::traceWhileTheRadioIsSilent()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    // An empty reply to each frame: the radio still receives, but the program never hears from it.
    radio.setReplyFilter([](const QByteArray &, const QByteArray &) { return QByteArray(); });
    mapPort(radio.devicePath());
    const QString trace = m_dir.filePath(QStringLiteral("trace-%1.txt").arg(m_run));
    QSettings(m_settings, QSettings::IniFormat).setValue("Diagnostics/TraceFile", trace);
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);
    program.prompter.answers.enqueue(QMessageBox::Cancel);

    click(program, "miClone", "miRead");

    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(
        program.prompter.messages.at(1).text, "Check Connection. Retry or Cancel?\n\nThe serial trace is in " + trace);
    // The first line is the session's header. Only its end is compared, which names the action,
    // the port and the device.
    const QStringList lines = QString::fromUtf8(readFile(trace)).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.first().endsWith(" vx48 read, port COM1 " + radio.devicePath()),
        qPrintable(lines.value(0)));
    // The bytes are PROG48 in ASCII. Each of the eight attempts leaves one sent line and one
    // timeout line, the latter with 0 of the 18 expected bytes received.
    QCOMPARE(lines.filter(" > 50 52 4F 47 34 38").size(), 8);
    QCOMPARE(lines.filter(" ! no whole reply in time (0 of 18 bytes)").size(), 8);
    // 0x45 is "E", the same frame radioThatDoesNotAnswer finds as the ninth and last one.
    QVERIFY2(lines.last().endsWith(" > 45"), qPrintable(lines.last())); // the abort byte
}

// A trace file that cannot be opened is said; the transfer runs without it.
void tst_frmClone::traceThatCannotBeOpened()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    // The folder "missing" is not created, so the file cannot be opened, and the last check
    // confirms that nothing has made it.
    const QString trace = m_dir.filePath("missing/trace.txt");
    QSettings(m_settings, QSettings::IniFormat).setValue("Diagnostics/TraceFile", trace);
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);

    click(program, "miClone", "miRead");

    // Question, warning and completion. Only the question has an answer queued, so the warning
    // must not hold up the transfer.
    QCOMPARE(program.prompter.messages.size(), 3);
    const Prompter::Message &warning = program.prompter.messages.at(1);
    QCOMPARE(warning.text, "The serial trace file cannot be opened. The transfer runs without a trace.");
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QVERIFY2(warning.detail.contains(trace), qPrintable(warning.detail));
    QCOMPARE(program.prompter.messages.at(2).text, "Reading completed!");
    // The frame count of a complete read, which shows that the missing trace did not cut the
    // transfer short.
    QCOMPARE(radio.receivedFrames().size(), 141);
    QVERIFY(!QFileInfo::exists(trace));
}

void tst_frmClone::compareWithRadio_data()
{
    QTest::addColumn<QString>("power"); // channel 4's power in the radio after the write
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("radio holds the open data") << "High"
                                               << "The radio holds the open data." << QStringList();
    QTest::newRow("one channel differs") << "Low"
                                         << "Differences between the open data and the radio: 1 (open data -> radio)"
                                         << QStringList{"channel 4 TX Power: High -> Low"};
}

// Clone > Compare with Radio reads the radio written earlier and shows how it differs from the
// open data; nothing is written to the radio, and the open data stay as they were.
void tst_frmClone::compareWithRadio()
{
    QFETCH(QString, power);
    QFETCH(QString, summary);
    QFETCH(QStringList, lines);
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    Program program(m_settings);
    typeSimplexChannel(program.window.channelForm().table());
    // The write comes first so that radio and program start out with the same data; the comparison
    // then finds only what is changed below.
    program.prompter.answers.enqueue(QMessageBox::Ok);
    click(program, "miClone", "miWrite");
    QCOMPARE(program.prompter.messages.size(), 2);
    MemoryImage inRadio = radio.image();
    // Changes channel 4's power directly in the radio's image; in the "High" row it already has
    // that value and nothing differs. The pointer from constData stays valid because the temporary
    // byte array lives until the end of the full statement, which includes the call on inRadio.
    test::changeCells(4, {{ChannelTable::PowerColumn, power.toUtf8().constData()}})(inRadio);
    radio.loadImage(inRadio);
    // Drops the frames of the first write, which start with "W" and would fail the check at the
    // end.
    radio.clearReceivedFrames();
    // Taken after the write, because the write stores the typed table into the image; an earlier
    // copy would differ for that reason alone.
    const MemoryImage open = program.image;
    program.prompter.answers.enqueue(QMessageBox::Ok);
    QString shownSummary;
    QStringList shownLines;
    // Set up before the click, as the comparison window is modal and click does not return until
    // it is closed. The texts are copied out while the window exists, and accept lets the program
    // go on.
    whenModalShows<frmCompare>([&](frmCompare &window) {
        shownSummary = window.summaryText();
        shownLines = window.lines();
        window.accept();
    });

    click(program, "miClone", "miCompareRadio");

    // Two messages from the write and the question of the comparison; its result appears in the
    // window, with no completion message.
    QCOMPARE(program.prompter.messages.size(), 3);
    QVERIFY(program.prompter.messages.at(2).text.startsWith(QStringLiteral("Compare with radio: ")));
    QCOMPARE(shownSummary, summary);
    QCOMPARE(shownLines, lines);
    COMPARE_IMAGES(program.image, open);
    // Makes sure the radio was really read; with no frames at all the loop below would pass
    // without checking anything.
    QVERIFY(!radio.receivedFrames().isEmpty());
    for (const QByteArray &frame : radio.receivedFrames())
        QVERIFY(!frame.startsWith('W'));
    // The comparison keeps a backup of what it read, just as an ordinary read does.
    QVERIFY2(program.window.statusBar()->currentMessage().startsWith("Read from the radio; a copy is kept as "),
        qPrintable(program.window.statusBar()->currentMessage()));
}

// The class has Q_OBJECT in a source file, so its moc output is included here, after the class
// definition it needs.
QTEST_MAIN(tst_frmClone)
#include "tst_frmClone.moc"
