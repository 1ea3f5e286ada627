/*
 * Drives the import and export of radio documents through the main window's File menu, with
 * dialogs and questions answered from queues on the prompter. Each test calls start() to get a
 * program whose image, channel table and snapshot agree, queues its file names and answers, clicks
 * a menu entry, then compares messages, image bytes, table rows and undo steps. The answers must
 * be queued before the click, because the command asks for them while it runs. Settings and
 * documents share one temporary directory, where each run uses a settings file of its own.
 */
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "core/channels/ChannelTable.h"
#include "core/document/RadioDocument.h"
#include "core/settings/FunctionSettings.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commandbar/CommandBar.h"

#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

using Table = ChannelTable;

// Cells joined by '|' in column order, from the receive frequency to the name. The two rows differ
// in frequency, tones, power and name, so a row that was copied or restored wrongly shows up in a
// comparison.
const QString Old = "400.00000|400.00000|None|None|Low|Wide|Yes|Off|On|Off|Off|OLD";
const QString Kept = "446.00625|446.00625|88.5|88.5|High|Narrow|No|Off|Off|On|Off|KEEP";
// The rows as loaded from the image: the beat shift has no place in the record.
const QString LoadedOld = "400.00000|400.00000|None|None|Low|Wide|Yes||On|Off|Off|OLD";
// Only the eighth cell differs from Kept: "Off" goes in and an empty cell comes back. Rows
// compared after start() therefore need the Loaded forms.
const QString LoadedKept = "446.00625|446.00625|88.5|88.5|High|Narrow|No||Off|On|Off|KEEP";

} // namespace

// Qt Test runs init(), one slot and cleanup() for every data row, and a slot ending in _data
// supplies the rows for its namesake.
class tst_DocumentCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntriesFollowTheCsvEntries_data();
    void menuEntriesFollowTheCsvEntries();
    void exportThenImportGivesTheImageBackAsOneUndoStep();
    void refusedDocumentChangesNothing_data();
    void refusedDocumentChangesNothing();
    void cancelAtTheUnsavedQuestionReadsNothing();
    void exportAndImportSayWhatTheyDo_data();
    void exportAndImportSayWhatTheyDo();

private:
    Program &start(int languageIndex = 0);
    // Valid only after start(): before that, and again after cleanup(), m_program is null.
    Table &table() { return m_program->window.cells(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_settings;
    // Goes up with every init(), so each data row gets a settings file that no earlier run has
    // written to.
    int m_run = 0;
    std::unique_ptr<Program> m_program;
};

void tst_DocumentCommands::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

// Qt Test also calls this after a failed check has left the test early, so the window never lives
// on into the next run.
void tst_DocumentCommands::cleanup()
{
    m_program.reset();
}

// A shown main window in the language whose image holds channels 1 and 2 (Old and Kept), a
// power-on message and password, and nothing unsaved.
Program &tst_DocumentCommands::start(int languageIndex)
{
    // The language has to be in the settings file before the Program is built on it.
    storeSetting(m_settings, "Language", QString::number(languageIndex));
    m_program = std::make_unique<Program>(m_settings);
    // The row strings are in English words, so a table apart from the window's turns them into
    // image bytes. The window, which may be in Chinese, then loads those bytes.
    Table english;
    setRowText(english, 1, Old);
    setRowText(english, 2, Kept);
    english.SaveCHData(m_program->image);
    // Load, change two fields, write back: the other settings keep what the image held.
    FunctionSettings::Settings settings = FunctionSettings::LoadSetData(m_program->image);
    settings.message = QStringLiteral("HI");
    settings.password = QStringLiteral("1234");
    FunctionSettings::SaveSetData(m_program->image, settings);
    table().LoadChannelTable(m_program->image);
    // The snapshot comes last, when the image is complete. Taken earlier, it would leave the
    // program with unsaved changes, and the first import would ask a question that the test has no
    // answer for.
    m_program->state.SaveSnapshot(m_program->image);
    m_program->window.show();
    m_program->window.activateWindow();
    // Only a warning, since the menu tests can go on without it; typed keys in the round trip test
    // need the focus.
    if (!QTest::qWaitForWindowActive(&m_program->window))
        qWarning("main window not active");
    return *m_program;
}

void tst_DocumentCommands::menuEntriesFollowTheCsvEntries_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("English") << 0 << QStringList{"Import Radio &Document...", "Export Radio Docu&ment..."};
    QTest::newRow("Chinese") << 1 << QStringList{"导入对讲机文档(&D)...", "导出对讲机文档(&M)..."};
}

void tst_DocumentCommands::menuEntriesFollowTheCsvEntries()
{
    QFETCH(int, languageIndex);
    QFETCH(QStringList, captions);
    Program &program = start(languageIndex);
    CommandBar &bar = program.window.commandBar();
    QCOMPARE(bar.caption("miFile", "miImportDocument"), captions[0]);
    QCOMPARE(bar.caption("miFile", "miExportDocument"), captions[1]);
    QStringList tools;
    for (QAction *action : bar.action("Menu Bar", "miFile")->menu()->actions())
        tools.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    // The slice of five entries starting at the CSV import fixes both the order and the separators
    // around the document entries.
    QCOMPARE(tools.mid(tools.indexOf("miImportChannels"), 5),
        (QStringList{"miImportChannels", "-", "miImportDocument", "miExportDocument", "-"}));
}

// Exports, reads the file back apart from the program, changes channels and a setting, then
// imports the same file and expects the exported image again.
void tst_DocumentCommands::exportThenImportGivesTheImageBackAsOneUndoStep()
{
    Program &program = start();
    // A receive frequency typed into row 3 and committed: the export stores it first.
    ChannelForm &form = program.window.channelForm();
    form.setCurrentCell({3, Table::RxFreqColumn});
    form.grid().setFocus();
    QVERIFY(test::press(test::typing("146.52\r")));
    const QString typed = rowText(table(), 3);
    // The typed "146.52" is filled up to five decimals when Return commits it.
    QCOMPARE(typed.section(u'|', 0, 0), "146.52000");
    program.prompter.saveNames.enqueue(path("radio.yaml"));

    click(program, "miFile", "miExportDocument");

    QCOMPARE(program.prompter.savePresets, QStringList{"Untitled.yaml"});
    QCOMPARE(program.prompter.filters, QStringList{"Radio documents (*.yaml *.yml)"});
    QVERIFY(program.prompter.messages.isEmpty());
    // Copied only after the export, because the command itself stores the typed row 3 into the
    // image.
    const MemoryImage exported = program.image;
    const QByteArray yaml = readFile(path("radio.yaml"));
    const RadioDocument::Import read = RadioDocument::fromYaml(yaml);
    QVERIFY(read.image.has_value());
    COMPARE_IMAGES(*read.image, exported);
    QCOMPARE(table().cell(3, Table::RxFreqColumn), "146.52000");
    QVERIFY(yaml.contains("146.52000"));

    // Channels and a setting changed after the export, not saved: the import asks first.
    table().setRow(1, table().row(2));
    // A change outside the channels: the import must bring back "HI" here too, though the undo
    // stack covers the channels alone.
    FunctionSettings::saveMessage(program.image, QStringLiteral("BYE"));
    const QUndoStack &undo = program.window.undoStack();
    // Counted after the edits, so that the later difference of one belongs to the import.
    const int stepsBefore = undo.count();
    const QString row1Before = rowText(table(), 1);
    program.prompter.answers.enqueue(QMessageBox::No); // do not save, go on
    program.prompter.openNames.enqueue(path("radio.yaml"));

    click(program, "miFile", "miImportDocument");

    QCOMPARE(program.prompter.messages.size(), 1);
    QCOMPARE(program.prompter.messages[0].text, program.state.text(TextId::FileModifiedSaveNow));
    COMPARE_IMAGES(program.image, exported);
    QCOMPARE(rowText(table(), 1), LoadedOld);
    QCOMPARE(rowText(table(), 3), typed);
    QCOMPARE(undo.count(), stepsBefore + 1);

    // Undo takes the channels back in one step; the rest of the image stays imported.
    click(program, "miEdit", "miUndo");
    QCOMPARE(rowText(table(), 1), row1Before);
    QCOMPARE(undo.count(), stepsBefore + 1);
    // The count stays and only the index moves back, which leaves the import there to be redone.
    QCOMPARE(undo.index(), stepsBefore);
    click(program, "miEdit", "miRedo");
    QCOMPARE(rowText(table(), 1), LoadedOld);
}

void tst_DocumentCommands::refusedDocumentChangesNothing_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("refused");
    // The bracketed index counts list entries from 0, while the channel is the entry's own number:
    // entry 0 is channel 4. Entry 1 has number 200, outside 1 to 128, so no channel is named for
    // it.
    QTest::newRow("English") << 0 << "The radio document was not taken; these values were refused:"
                             << "channels[0] (channel 4).power: Max is not one of: High, Mid, Low\n"
                                "channels[1].number: 200 is not a channel number 1 to 128";
    QTest::newRow("Chinese") << 1 << QStringLiteral("未导入对讲机文档，以下值被拒绝：")
                             << QStringLiteral("channels[0]（信道 4）.power：Max 不是以下之一：High, Mid, Low\n"
                                               "channels[1].number：200 不是 1 至 128 的信道号");
}

// The refusals are told in the interface language; nothing changes.
void tst_DocumentCommands::refusedDocumentChangesNothing()
{
    QFETCH(int, languageIndex);
    QFETCH(QString, title);
    QFETCH(QString, refused);
    Program &program = start(languageIndex);
    const MemoryImage before = program.image;
    const QString channel1 = rowText(table(), 1);
    // Both entries hold one bad value each, so the message shows that checking goes on after the
    // first refusal.
    QVERIFY(writeFile(path("bad.yaml"),
        "model: VHF\n"
        "channels:\n"
        "  - {number: 4, rx_mhz: 146.5, power: Max}\n"
        "  - {number: 200, rx_mhz: 146.5}\n"));
    program.prompter.openNames.enqueue(path("bad.yaml"));

    click(program, "miFile", "miImportDocument");

    QCOMPARE(program.prompter.messages.size(), 1);
    const Prompter::Message &message = program.prompter.messages[0];
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.text, title + u'\n' + refused);
    QCOMPARE(message.detail, refused);
    // Channel 4 has a usable frequency beside its bad power, yet nothing of the document is taken
    // in part.
    COMPARE_IMAGES(program.image, before);
    QCOMPARE(rowText(table(), 1), channel1);
    QVERIFY(!program.window.undoStack().canUndo());
}

void tst_DocumentCommands::cancelAtTheUnsavedQuestionReadsNothing()
{
    Program &program = start();
    // Changes the table only. The question must still come, although the test never stores the row
    // in the image.
    table().setRow(4, table().row(2));
    program.prompter.answers.enqueue(QMessageBox::Cancel);
    program.prompter.openNames.enqueue(path("never-asked.yaml"));

    click(program, "miFile", "miImportDocument");

    QCOMPARE(program.prompter.messages.size(), 1);
    // The queued name is still waiting, so the file dialog was never reached.
    QCOMPARE(program.prompter.openNames.size(), 1);
    QCOMPARE(rowText(table(), 4), LoadedKept);
    QCOMPARE(rowText(table(), 1), LoadedOld);
}

void tst_DocumentCommands::exportAndImportSayWhatTheyDo_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("imported");
    QTest::newRow("English") << 0 << "Export Radio Document"
                             << "Imported dealer.yaml";
    QTest::newRow("Chinese") << 1 << QStringLiteral("导出对讲机文档") << QStringLiteral("已导入 dealer.yaml");
}

// The export's file dialog is titled with what it saves, and the status bar says that a document
// was imported, by the file's name, not that the radio was read.
void tst_DocumentCommands::exportAndImportSayWhatTheyDo()
{
    QFETCH(int, languageIndex);
    QFETCH(QString, title);
    QFETCH(QString, imported);
    Program &program = start(languageIndex);
    program.prompter.saveNames.enqueue(path("dealer.yaml"));
    click(program, "miFile", "miExportDocument");
    QCOMPARE(program.prompter.saveTitles, QStringList{title});
    QVERIFY(QFileInfo::exists(path("dealer.yaml")));

    program.prompter.openNames.enqueue(path("dealer.yaml"));
    click(program, "miFile", "miImportDocument");
    // start() left nothing unsaved and the export changed nothing, so the import has no question
    // to ask and none is answered here.
    QCOMPARE(program.prompter.unexpected, 0);
    QCOMPARE(program.window.statusBar()->currentMessage(), imported);
}

// The class with Q_OBJECT stands in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(tst_DocumentCommands)
#include "tst_DocumentCommands.moc"
