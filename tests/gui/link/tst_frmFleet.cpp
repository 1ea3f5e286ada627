#include "LinkPace.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WhenModalShows.h"
#include "core/channels/ChannelTable.h"
#include "core/virtualradio/RadioEmulator.h"
#include "core/virtualradio/RadioSeries.h"
#include "gui/channels/ChannelForm.h"
#include "gui/link/frmFleet.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vx48;
using namespace vx48::test;

namespace {

constexpr int WaitMs = 120'000;

// Radios put on the cable one after another at the test's pace; radio failing (0: none) falls
// silent halfway through its write.
RadioSeries::Options seriesOf(int count, int failing)
{
    RadioSeries::Options options;
    options.count = count;
    options.failingRadio = failing;
    options.takeOffMs = int(options.takeOffMs * TestPace);
    options.absentMs = int(options.absentMs * TestPace);
    return options;
}

// Each row of the window's table as "radio|result|retries|verify" (the time left out).
QStringList tableRows(const QTableWidget &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (const int column : {0, 1, 3, 4})
            cells.append(table.item(row, column)->text());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Serves events until done() is true; false after WaitMs. (QTest::qWaitFor sleeps between its
// looks, which would hold back every reply of the radio served in this process.)
bool runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
    look.start(5);
    if (!done())
        loop.exec();
    return done();
}

void click(QWidget &window, const char *button)
{
    auto *found = window.findChild<QPushButton *>(button);
    QVERIFY2(found && found->isEnabled(), button);
    QTest::mouseClick(found, Qt::LeftButton);
}

} // namespace

class tst_frmFleet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesRadiosInTurn_data();
    void writesRadiosInTurn();
    void stopBetweenRadios();
    void menuAsksTheWriteQuestionFirst();

private:
    QTemporaryDir m_dir;
};

void tst_frmFleet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setProgramPace(TestPace);
}

void tst_frmFleet::writesRadiosInTurn_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("storesWrongly"); // every radio keeps another byte at one address
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");
    QTest::newRow("three written") << false << 0 << false
                                   << QStringList{"1|Written|0|Off", "2|Written|0|Off", "3|Written|0|Off"}
                                   << "3 radios: all written";
    QTest::newRow("verified, the second fails")
        << true << 2 << false << QStringList{"1|Written|0|Passed", "2|Failed|7|Not run", "3|Written|0|Passed"}
        << "3 radios: 2 written; not written: 2";
    QTest::newRow("every verify fails") << true << 0 << true
                                        << QStringList{"1|Verify failed|0|Verify failed",
                                               "2|Verify failed|0|Verify failed", "3|Verify failed|0|Verify failed"}
                                        << "3 radios: 0 written; not written: 1, 2, 3";
}

// The table grows by a row per radio, the log by a line; the window cannot be closed meanwhile.
void tst_frmFleet::writesRadiosInTurn()
{
    QFETCH(bool, verify);
    QFETCH(int, failing);
    QFETCH(bool, storesWrongly);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    RadioSeries series(radio, seriesOf(3, failing));
    if (storesWrongly) {
        radio.setWriteFilter([](const QByteArray &frame) {
            QByteArray stored = frame;
            if (frame.startsWith(requestHeader('W', 16, 0xA010)))
                stored[4] = char(~stored[4]);
            return stored;
        });
    }
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    table.LoadChannelTable(image);
    table.setCell(1, ChannelTable::RxFreqColumn, "146.52000");
    table.SaveCHData(image);
    AppState state;
    ScriptedPrompter prompter;
    frmFleet window(state, prompter, radio.devicePath(), image, CloneSession::writeRequest("PROG48", image, !verify));
    auto *count = window.findChild<QSpinBox *>("spnRadios");
    auto *verifyBox = window.findChild<QCheckBox *>("chkVerify");
    QVERIFY(count && verifyBox);
    QCOMPARE(verifyBox->isChecked(), !verify); // as the write's question left it
    count->setValue(3);
    verifyBox->setChecked(verify);
    const QString log = m_dir.filePath(QStringLiteral("fleet-%1.csv").arg(QTest::currentDataTag()));
    window.findChild<QLineEdit *>("txtLogFile")->setText(log);
    window.show();

    click(window, "cmdStart");
    QVERIFY(window.isRunning());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(!window.findChild<QPushButton *>("cmdClose")->isEnabled());
    QVERIFY(runUntil([&] { return !window.isRunning(); }));

    QCOMPARE(tableRows(*window.findChild<QTableWidget *>("tblRadios")), rows);
    QCOMPARE(window.statusText(), status);
    QCOMPARE(window.radiosWritten(), int(rows.filter("|Written|").size()));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QByteArray("date,radio,result,retries,verify"));
    const QStringList second = rows[1].split(u'|');
    const QString word = second[1].toLower().replace(u' ', u'-');
    QVERIFY2(lines[2].contains(QStringLiteral(",2,%1,%2,").arg(word, second[2]).toUtf8()), lines[2].constData());
    // The radios written hold the channel.
    QCOMPARE(series.current(), 3);
    ChannelTable last;
    last.LoadChannelTable(radio.image());
    QCOMPARE(last.cell(1, ChannelTable::RxFreqColumn), QStringLiteral("146.52000"));
    QCOMPARE(prompter.messages.size(), 0);
}

// Stop while the window waits for the next radio ends the run there.
void tst_frmFleet::stopBetweenRadios()
{
    // A radio that never leaves the cable: no other one answers after it.
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    table.LoadChannelTable(image);
    AppState state;
    ScriptedPrompter prompter;
    frmFleet window(state, prompter, radio.devicePath(), image, CloneSession::writeRequest("PROG48", image));
    window.findChild<QSpinBox *>("spnRadios")->setValue(3);
    window.show();

    click(window, "cmdStart");
    QVERIFY(runUntil([&] { return window.radiosDone() == 1; }));
    QVERIFY(runUntil([&] { return window.statusText().startsWith("Waiting for radio 2 of 3"); }));
    click(window, "cmdStop");
    QVERIFY(runUntil([&] { return !window.isRunning(); }));

    QCOMPARE(tableRows(*window.findChild<QTableWidget *>("tblRadios")), QStringList{"1|Written|0|Off"});
    QCOMPARE(window.statusText(), QStringLiteral("3 radios: 1 written; not written: 2, 3"));
    QVERIFY(window.findChild<QPushButton *>("cmdClose")->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>("cmdStop")->isEnabled());
}

// Clone > Write to Several Radios asks the single write's question (with its Verify box) first;
// the status bar says how many radios were written.
void tst_frmFleet::menuAsksTheWriteQuestionFirst()
{
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    RadioSeries series(radio, seriesOf(2, 0));
    const QString settings = m_dir.filePath("menu.ini");
    QSettings(settings, QSettings::IniFormat).setValue("PortMap/COM1", radio.devicePath());
    Program program(settings);
    program.window.channelForm().table().setCell(2, ChannelTable::RxFreqColumn, "440.05000");
    program.prompter.answers.enqueue(QMessageBox::Ok);
    program.prompter.checkBoxAnswers.enqueue(true);
    bool verifyShown = false;
    whenModalShows<frmFleet>([&](frmFleet &window) {
        verifyShown = window.findChild<QCheckBox *>("chkVerify")->isChecked();
        window.findChild<QSpinBox *>("spnRadios")->setValue(2);
        click(window, "cmdStart");
        QVERIFY(runUntil([&] { return !window.isRunning(); }));
        click(window, "cmdClose");
    });

    click(program, "miClone", "miWriteSeveral");

    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.at(0).text, QStringLiteral("Write data to radio\nDo you wish to continue?"));
    QCOMPARE(program.prompter.checkBoxes.size(), 1);
    QVERIFY(verifyShown);
    QCOMPARE(program.window.statusBar()->currentMessage(), QStringLiteral("Wrote 2 of 2 radios"));
    ChannelTable last;
    last.LoadChannelTable(radio.image());
    QCOMPARE(last.cell(2, ChannelTable::RxFreqColumn), QStringLiteral("440.05000"));
}

QTEST_MAIN(tst_frmFleet)
#include "tst_frmFleet.moc"
