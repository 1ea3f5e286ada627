#include "LinkPace.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WhenModalShows.h"
#include "core/channels/ChannelTable.h"
#include "core/virtualradio/RadioEmulator.h"
#include "core/virtualradio/RadioSeries.h"
#include "gui/channels/ChannelForm.h"
#include "gui/link/frmFleet.h"

#include <QAccessible>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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

// Each row of the window's table as "radio|result|retries|verify|reason" (the time left out).
QStringList tableRows(const QTableWidget &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (const int column : {0, 1, 3, 4, 5})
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
    void statusLineTellsThePhase();
    void refusedWriteTellsABadReply();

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
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("logged"); // radio 2's result in the log, in English in either language
    QTest::newRow("three written") << false << 0 << false << 0
                                   << QStringList{"1|Written|0|Off|", "2|Written|0|Off|", "3|Written|0|Off|"}
                                   << "3 radios: all written"
                                   << "written";
    QTest::newRow("verified, the second fails")
        << true << 2 << false << 0
        << QStringList{"1|Written|0|Passed|", "2|Failed|7|Not run|the radio stopped answering", "3|Written|0|Passed|"}
        << "3 radios: 2 written; radio 2 not written"
        << "failed";
    QTest::newRow("verified, the second fails, Chinese")
        << true << 2 << false << 1
        << QStringList{"1|已写入|0|通过|", "2|失败|7|未进行|对讲机停止应答", "3|已写入|0|通过|"}
        << QStringLiteral("3 台：已写入 2 台；第 2 台未写入") << "failed";
    QTest::newRow("every verify fails") << true << 0 << true << 0
                                        << QStringList{"1|Verify failed|0|Verify failed|verify found 1 difference",
                                               "2|Verify failed|0|Verify failed|verify found 1 difference",
                                               "3|Verify failed|0|Verify failed|verify found 1 difference"}
                                        << "3 radios: 0 written; radios 1, 2, and 3 not written"
                                        << "verify-failed";
    QTest::newRow("every verify fails, Chinese")
        << true << 0 << true << 1
        << QStringList{"1|校验失败|0|校验失败|校验发现 1 处差异", "2|校验失败|0|校验失败|校验发现 1 处差异",
               "3|校验失败|0|校验失败|校验发现 1 处差异"}
        << QStringLiteral("3 台：已写入 0 台；第 1、2和3 台未写入") << "verify-failed";
}

// The table grows by a row per radio, the log by a line; the window cannot be closed meanwhile.
void tst_frmFleet::writesRadiosInTurn()
{
    QFETCH(bool, verify);
    QFETCH(int, failing);
    QFETCH(bool, storesWrongly);
    QFETCH(int, language);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    QFETCH(QString, logged);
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
    state.LanguageIndex = quint8(language);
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

    // What the status line tells a screen reader beside what it shows: each radio as it finishes.
    QAccessibleInterface *statusLine = QAccessible::queryAccessibleInterface(window.findChild<QLabel *>("lblStatus"));
    QStringList alerts;
    const auto noteAlert = [&] {
        const QString told = statusLine->text(QAccessible::Description);
        if (!told.isEmpty() && (alerts.isEmpty() || alerts.last() != told))
            alerts.append(told);
    };
    click(window, "cmdStart");
    QVERIFY(window.isRunning());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(!window.findChild<QPushButton *>("cmdClose")->isEnabled());
    QVERIFY(runUntil([&] {
        noteAlert();
        return !window.isRunning();
    }));
    noteAlert();
    // Each radio done is told as it finishes, with its reason when it was not written.
    QStringList told;
    for (const QString &row : std::as_const(rows)) {
        const QStringList cells = row.split(u'|');
        const QString separator = language ? QStringLiteral("：") : QStringLiteral(": ");
        const QString result = cells[4].isEmpty() ? cells[1] : cells[1] + separator + cells[4];
        told.append((language ? QStringLiteral("第 %1 台：%2") : QStringLiteral("Radio %1: %2")).arg(cells[0], result));
    }
    QCOMPARE(alerts, told);

    QCOMPARE(tableRows(*window.findChild<QTableWidget *>("tblRadios")), rows);
    QCOMPARE(window.statusText(), status);
    QCOMPARE(window.radiosWritten(), int(rows.filter(language ? "|已写入|" : "|Written|").size()));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QByteArray("date,radio,result,retries,verify"));
    const QStringList second = rows[1].split(u'|');
    QVERIFY2(lines[2].contains(QStringLiteral(",2,%1,%2,").arg(logged, second[2]).toUtf8()), lines[2].constData());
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

    QCOMPARE(tableRows(*window.findChild<QTableWidget *>("tblRadios")), QStringList{"1|Written|0|Off|"});
    QCOMPARE(window.statusText(), QStringLiteral("3 radios: 1 written; radios 2 and 3 not written"));
    QVERIFY(window.findChild<QPushButton *>("cmdClose")->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>("cmdStop")->isEnabled());
}

// Clone > Write to Several Radios asks the write's question first, without a Verify box: Verify is
// asked once, in the window, preset from the settings, which keep what the window left it at. The
// status bar says how many radios were written.
void tst_frmFleet::menuAsksTheWriteQuestionFirst()
{
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    RadioSeries series(radio, seriesOf(2, 0));
    const QString settings = m_dir.filePath("menu.ini");
    QSettings(settings, QSettings::IniFormat).setValue("PortMap/COM1", radio.devicePath());
    QSettings(settings, QSettings::IniFormat).setValue("Radio/VerifyAfterWrite", "true");
    Program program(settings);
    program.window.channelForm().table().setCell(2, ChannelTable::RxFreqColumn, "440.05000");
    program.prompter.answers.enqueue(QMessageBox::Ok);
    bool verifyShown = false;
    whenModalShows<frmFleet>([&](frmFleet &window) {
        auto *verify = window.findChild<QCheckBox *>("chkVerify");
        verifyShown = verify->isChecked();
        verify->setChecked(false);
        window.findChild<QSpinBox *>("spnRadios")->setValue(2);
        click(window, "cmdStart");
        QVERIFY(runUntil([&] { return !window.isRunning(); }));
        click(window, "cmdClose");
    });

    click(program, "miClone", "miWriteSeveral");

    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages.at(0).text, QStringLiteral("Write data to radio\nDo you wish to continue?"));
    QCOMPARE(program.prompter.checkBoxes.size(), 0);
    QVERIFY(verifyShown);
    QCOMPARE(QSettings(settings, QSettings::IniFormat).value("Radio/VerifyAfterWrite").toString(), "false");
    QCOMPARE(program.window.statusBar()->currentMessage(), QStringLiteral("Wrote 2 of 2 radios"));
    ChannelTable last;
    last.LoadChannelTable(radio.image());
    QCOMPARE(last.cell(2, ChannelTable::RxFreqColumn), QStringLiteral("440.05000"));
}

// The line of the radio under way names its phase: the write, then its verify, whose percentages
// start again; it never goes back to the write once the verify has begun.
void tst_frmFleet::statusLineTellsThePhase()
{
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    MemoryImage image;
    InitMemoryImage(image);
    AppState state;
    ScriptedPrompter prompter;
    frmFleet window(state, prompter, radio.devicePath(), image, CloneSession::writeRequest("PROG48", image, true));
    window.findChild<QSpinBox *>("spnRadios")->setValue(1);
    window.show();

    QStringList lines;
    click(window, "cmdStart");
    QVERIFY(runUntil([&] {
        if (lines.isEmpty() || lines.last() != window.statusText())
            lines.append(window.statusText());
        return !window.isRunning();
    }));

    const QRegularExpression phase(QStringLiteral("^(Writing|Verifying) radio 1 of 1: (\\d+)%$"));
    QStringList phases;
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = phase.match(line);
        if (match.hasMatch() && (phases.isEmpty() || phases.last() != match.captured(1)))
            phases.append(match.captured(1));
    }
    QCOMPARE(phases, (QStringList{"Writing", "Verifying"}));
    QCOMPARE(window.statusText(), QStringLiteral("1 radios: all written"));
}

// A radio that answers its write frames with something other than its acknowledgement is given up
// for a bad reply, not for silence.
void tst_frmFleet::refusedWriteTellsABadReply()
{
    RadioEmulator radio(radioAt(TestPace, false));
    QVERIFY(radio.start());
    radio.setReplyFilter([](const QByteArray &frame, const QByteArray &reply) {
        return frame.startsWith('W') ? QByteArray("\x15") : reply;
    });
    MemoryImage image;
    InitMemoryImage(image);
    AppState state;
    ScriptedPrompter prompter;
    frmFleet window(state, prompter, radio.devicePath(), image, CloneSession::writeRequest("PROG48", image));
    window.findChild<QSpinBox *>("spnRadios")->setValue(1);
    window.show();

    click(window, "cmdStart");
    QVERIFY(runUntil([&] { return !window.isRunning(); }));

    QCOMPARE(tableRows(*window.findChild<QTableWidget *>("tblRadios")), QStringList{"1|Failed|7|Off|a bad reply"});
    QCOMPARE(window.statusText(), QStringLiteral("1 radios: 0 written; radio 1 not written"));
}

QTEST_MAIN(tst_frmFleet)
#include "tst_frmFleet.moc"
