#include "AccessKeyCheck.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WhenModalShows.h"
#include "core/channels/ChannelTable.h"
#include "core/datafile/DataFile.h"
#include "gui/channels/ChannelForm.h"
#include "gui/datafile/frmImportChannels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

using Table = ChannelTable;

const QString Old = "400.00000|400.00000|None|None|Low|Wide|Yes|Off|On|Off|Off|OLD";
// Channels 3 and 4 of the other file.
const QString Third = "440.00000|440.00000|None|None|Low|Narrow|No|Off|Off|On|Off|THIRD";
const QString Fourth = "146.52000|146.52000|None|100.0|High|Wide|Yes|Off|Off|Off|Off|FOUR";

// What the dialog shows, read when it opens; the place then typed by keys.
struct DialogSeen
{
    QString title;
    QString summary;
    QList<int> values;
};

} // namespace

class tst_ChannelImportCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void channelsLandWhereChosenInOneStep_data();
    void channelsLandWhereChosenInOneStep();
    void cancelChangesNothing();

private:
    Program &start(int languageIndex);
    Table &table() { return m_program->window.cells(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    int m_run = 0;
    std::unique_ptr<Program> m_program;
};

void tst_ChannelImportCommands::init()
{
    QVERIFY(m_dir.isValid());
    // Channels 3 and 4 of the other file; 4 lies outside the band of the open (UHF 400-470) data.
    MemoryImage other;
    InitMemoryImage(other);
    Table table;
    setRowText(table, 3, Third);
    setRowText(table, 4, Fourth);
    table.SaveCHData(other);
    QVERIFY(DataFile::write(path("other.dat"), other));
}

void tst_ChannelImportCommands::cleanup()
{
    m_program.reset();
}

// A shown main window in the language, channel 1 of its table holding Old.
Program &tst_ChannelImportCommands::start(int languageIndex)
{
    const QString settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
    storeSetting(settings, "Language", QString::number(languageIndex));
    m_program = std::make_unique<Program>(settings);
    Table english;
    setRowText(english, 1, Old);
    english.SaveCHData(m_program->image);
    table().LoadChannelTable(m_program->image);
    table().setCell(1, Table::BeatShiftColumn, table().text(TextId::Off));
    m_program->window.show();
    m_program->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&m_program->window))
        qWarning("main window not active");
    return *m_program;
}

void tst_ChannelImportCommands::channelsLandWhereChosenInOneStep_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("warning");
    QTest::newRow("English") << 0 << "Import Channels from Data File"
                             << "other.dat holds 2 programmed channels."
                             << "Imported 2 channel(s) from other.dat: 0 row(s) refused, 1 warning(s)"
                             << "The channels were taken, but note:\nChannel 21 (receive 146.52000 MHz, transmit "
                                "146.52000 MHz) lies outside the data file's band (UHF 400-470 MHz); a radio that "
                                "lacks the frequency gets an empty channel";
    QTest::newRow("Chinese")
        << 1 << "从数据文件导入信道"
        << "other.dat 中有 2 个已编程的信道。"
        << "已从 other.dat 导入 2 个信道：拒绝 0 行，警告 1 条"
        << "信道已导入，但请注意：\n信道 21（接收 146.52000 MHz，发射 146.52000 MHz）超出数据文件的"
           "频段（UHF 400-470 MHz）；不支持该频率的对讲机写入后是空信道";
}

// The dialog offers the other file's programmed channels in their places; the place typed by keys
// takes them, in one step of Undo, and the channel outside the band is named.
void tst_ChannelImportCommands::channelsLandWhereChosenInOneStep()
{
    QFETCH(int, languageIndex);
    QFETCH(QString, title);
    QFETCH(QString, summary);
    QFETCH(QString, status);
    QFETCH(QString, warning);
    Program &program = start(languageIndex);
    program.prompter.openNames.enqueue(path("other.dat"));
    DialogSeen seen;
    whenModalShows<frmImportChannels>([&seen](frmImportChannels &dialog) {
        // Whatever fails below, the dialog ends, so that the command comes back.
        const auto closeIfOpen = qScopeGuard([&dialog] {
            if (dialog.isVisible())
                dialog.reject();
        });
        // Keys go to the active window: the dialog, not the main window behind it.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        seen.title = dialog.windowTitle();
        seen.summary = dialog.findChild<QLabel *>("lblSummary")->text();
        for (const char *name : {"spnFirst", "spnLast", "spnAt"})
            seen.values.append(dialog.findChild<QSpinBox *>(name)->value());
        checkAccessKeys(dialog, dialog.findChild<QSpinBox *>("spnFirst"));
        // Alt+P reaches the place; typing replaces it; Enter moves on, as everywhere.
        QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
        auto *at = dialog.findChild<QSpinBox *>("spnAt");
        QCOMPARE(QApplication::focusWidget(), at);
        at->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "20");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // on OK
    });

    click(program, "miFile", "miImportChannels");

    QCOMPARE(seen.title, title);
    QCOMPARE(seen.summary, summary);
    QCOMPARE(seen.values, (QList<int>{3, 4, 3}));
    // The channels as stored, read back in English (the beat shift is not stored).
    MemoryImage stored = program.image;
    table().SaveCHData(stored);
    Table english;
    english.LoadChannelTable(stored);
    QCOMPARE(rowText(english, 20), "440.00000|440.00000|None|None|Low|Narrow|No||Off|On|Off|THIRD");
    QCOMPARE(rowText(english, 21), "146.52000|146.52000|None|100.0|High|Wide|Yes||Off|Off|Off|FOUR");
    QVERIFY(table().isRowEmpty(3));
    QCOMPARE(program.window.channelForm().CurrentCell(), (Cell{20, Table::RxFreqColumn}));
    QCOMPARE(program.window.statusBar()->currentMessage(), status);
    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages[0].text, warning);

    QCOMPARE(program.window.undoStack().count(), 1);
    click(program, "miEdit", "miUndo");
    QVERIFY(table().isRowEmpty(20));
    QVERIFY(table().isRowEmpty(21));
}

void tst_ChannelImportCommands::cancelChangesNothing()
{
    Program &program = start(0);
    program.prompter.openNames.enqueue(path("other.dat"));
    bool escapeClosed = false;
    whenModalShows<frmImportChannels>([&escapeClosed](frmImportChannels &dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        escapeClosed = !dialog.isVisible();
        if (!escapeClosed)
            dialog.reject();
    });

    click(program, "miFile", "miImportChannels");

    QVERIFY(escapeClosed);
    QVERIFY(program.prompter.messages.isEmpty());
    QVERIFY(table().isRowEmpty(3));
    QVERIFY(!program.window.undoStack().canUndo());
}

QTEST_MAIN(tst_ChannelImportCommands)
#include "tst_ChannelImportCommands.moc"
