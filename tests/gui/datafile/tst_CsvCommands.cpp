/*
 * Drives CSV import and export through the menus of a real main window, then checks the table,
 * messages, undo stack and written file. init picks a new settings file, start builds the program
 * on it with two known channels, and cleanup destroys it, so a test calls start before it uses
 * table(). File names are queued in the prompter before the menu click, and what the program asked
 * or reported is read from it afterwards. Import changes the cells but not the image, while export
 * first stores a pending edit, so its file matches the image.
 */
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "core/channels/ChannelCsvExchange.h"
#include "core/channels/ChannelTable.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commandbar/CommandBar.h"

#include <QApplication>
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

const QByteArray Header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                          "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
// A row is twelve cells joined by bars, beginning with receive and transmit frequency. Empty is
// therefore eleven bars.
const QString Old = "400.00000|400.00000|None|None|Low|Wide|Yes|Off|On|Off|Off|OLD";
const QString Kept = "446.00625|446.00625|88.5|88.5|High|Narrow|No|Off|Off|On|Off|KEEP";
const QString Empty = "|||||||||||";

// The letter after "&" in a caption, in capitals.
QChar mnemonic(const QString &caption)
{
    const qsizetype at = caption.indexOf(u'&');
    // A caption without "&", or with "&" as its last character, gives a null QChar. Capitals make
    // "&s" and "&S" count as the same letter.
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toUpper() : QChar();
}

} // namespace

class tst_CsvCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntriesFollowSaveAs_data();
    void menuEntriesFollowSaveAs();
    void importIsOneUndoStepAndListsRefusedRows();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void exportStoresThePendingEditFirst_data();
    void exportStoresThePendingEditFirst();

private:
    Program &start(int languageIndex = 0);
    // Valid only between start and cleanup, as it goes through m_program.
    Table &table() { return m_program->window.cells(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder serves all tests of the run, so files left by one test are still there for the
    // next; names that must be new carry m_run.
    QTemporaryDir m_dir;
    QString m_settings;
    int m_run = 0;
    // Declared after m_dir and so destroyed before it: the program is gone before the folder with
    // its settings is removed.
    std::unique_ptr<Program> m_program;
};

void tst_CsvCommands::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

void tst_CsvCommands::cleanup()
{
    m_program.reset();
}

// A shown main window in the language, rows 1 and 2 of its channel table holding Old and Kept.
Program &tst_CsvCommands::start(int languageIndex)
{
    // The language has to be in the file before Program is built from it.
    storeSetting(m_settings, "Language", QString::number(languageIndex));
    m_program = std::make_unique<Program>(m_settings);
    // Old and Kept are written with English words. Passing them through the image lets the
    // window's table show the same channels in its own language.
    Table english;
    setRowText(english, 1, Old);
    setRowText(english, 2, Kept);
    english.SaveCHData(m_program->image);
    table().LoadChannelTable(m_program->image);
    // The beat shift has no place in the record: a channel made by editing shows Off.
    for (int row : {1, 2})
        table().setCell(row, Table::BeatShiftColumn, table().text(TextId::Off));
    m_program->window.show();
    m_program->window.activateWindow();
    // Typed keys need an active window. A failed wait only warns, so tests that do not depend on
    // focus can still pass.
    if (!QTest::qWaitForWindowActive(&m_program->window))
        qWarning("main window not active");
    return *m_program;
}

void tst_CsvCommands::menuEntriesFollowSaveAs_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("English") << 0 << QStringList{"&Import CSV...", "&Export CSV..."};
    QTest::newRow("Chinese") << 1 << QStringList{"导入 CSV(&I)...", "导出 CSV(&E)..."};
}

void tst_CsvCommands::menuEntriesFollowSaveAs()
{
    QFETCH(int, languageIndex);
    QFETCH(QStringList, captions);
    Program &program = start(languageIndex);
    CommandBar &bar = program.window.commandBar();
    QCOMPARE(bar.caption("miFile", "miImportCsv"), captions[0]);
    QCOMPARE(bar.caption("miFile", "miExportCsv"), captions[1]);

    QStringList tools;
    QList<QChar> letters;
    for (QAction *action : bar.action("Menu Bar", "miFile")->menu()->actions()) {
        tools.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        if (action->isSeparator())
            continue;
        // Every entry of the menu is reached by its own letter.
        QVERIFY2(!mnemonic(action->text()).isNull() && !letters.contains(mnemonic(action->text())),
            qPrintable(action->text()));
        letters.append(mnemonic(action->text()));
    }
    // Six entries from miSaveAs on, with "-" for a separator, pin the order and the grouping: the
    // import and export entries stand between two separators.
    QCOMPARE(tools.mid(tools.indexOf("miSaveAs"), 6),
        (QStringList{"miSaveAs", "-", "miImportCsv", "miExportCsv", "miImportChannels", "-"}));
}

void tst_CsvCommands::importIsOneUndoStepAndListsRefusedRows()
{
    Program &program = start();
    const MemoryImage imageBefore = program.image;
    click(program, "miProgram", "miCH-Information"); // the channel window is hidden
    // Duplex "-" puts transmit below receive: 145.5 - 0.6 = 144.9 MHz. Tone sets only the transmit
    // tone, 100.0, NFM gives Narrow and 1.0W gives Low.
    QByteArray csv
        = Header + "1,NEW,145.500000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,NFM,5.00,,1.0W,,,,,\r\n";
    for (int k = 0; k < 12; ++k)
        csv += QByteArray::number(10 + k) + ",,145.5,,0,Tone,69.4,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";
    csv += "129,,145.5,,0,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";
    csv += "5,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,5.0W,,,,,\r\n";
    QVERIFY(writeFile(path("list.csv"), csv));
    program.prompter.openNames.enqueue(path("list.csv"));

    click(program, "miFile", "miImportCsv");

    QCOMPARE(program.prompter.filters, QStringList{"CSV files (*.csv)"});
    const QString imported1 = "145.50000|144.90000|None|100.0|Low|Narrow|Yes|Off|Off|Off|Off|NEW";
    const QString imported5 = "146.52000|146.52000|None|None|High|Wide|No|Off|Off|Off|Off|";
    QCOMPARE(rowText(table(), 1), imported1);
    // Channel 2 is not in the CSV file, so import leaves it as it was instead of clearing it.
    QCOMPARE(rowText(table(), 2), Kept);
    QCOMPARE(rowText(table(), 5), imported5);
    // The channel window was hidden before the import, which has to bring it back so that the
    // result is visible.
    QVERIFY(program.window.commandBar().isChecked("miProgram", "miCH-Information"));

    QCOMPARE(program.prompter.messages.size(), 1);
    const Prompter::Message &message = program.prompter.messages[0];
    QCOMPARE(message.icon, QMessageBox::Warning);
    QStringList refused;
    for (int line = 3; line <= 14; ++line)
        refused.append(QStringLiteral("Line %1: CTCSS tone 69.4 Hz is not in the radio's tone list").arg(line));
    refused.append("Line 15: Location \"129\" is not a channel number 1..128");
    // The open data are a UHF 400-470 MHz file.
    const QStringList warnings{"Line 2: Channel 1 (receive 145.50000 MHz, transmit 144.90000 MHz) lies outside the "
                               "data file's band (UHF 400-470 MHz); a radio that lacks the frequency gets an empty "
                               "channel",
        "Line 16: Channel 5 (receive 146.52000 MHz, transmit 146.52000 MHz) lies outside the data file's band (UHF "
        "400-470 MHz); a radio that lacks the frequency gets an empty channel"};
    const QString refusedHeadline = "These rows of the CSV file were not taken:";
    const QString warningHeadline = "The channels were taken, but note:";
    // The text stops after ten refused rows and marks the cut with "…", but still gives both
    // warnings.
    QCOMPARE(message.text,
        refusedHeadline + '\n' + refused.mid(0, 10).join(u'\n') + "\n…\n\n" + warningHeadline + '\n'
            + warnings.join(u'\n'));
    // The detail holds all 13 refused rows, and no empty line parts the two lists.
    QCOMPARE(message.detail,
        refusedHeadline + '\n' + refused.join(u'\n') + '\n' + warningHeadline + '\n' + warnings.join(u'\n'));
    QCOMPARE(program.window.statusBar()->currentMessage(),
        "Imported 2 channel(s) from list.csv: 13 row(s) refused, 2 warning(s)");

    // One step takes the whole import back, and brings it again.
    QCOMPARE(program.window.undoStack().count(), 1);
    click(program, "miEdit", "miUndo");
    QCOMPARE(rowText(table(), 1), Old);
    QCOMPARE(rowText(table(), 5), Empty);
    QVERIFY(!program.window.undoStack().canUndo());
    click(program, "miEdit", "miRedo");
    QCOMPARE(rowText(table(), 1), imported1);
    QCOMPARE(rowText(table(), 5), imported5);
    QCOMPARE(program.image, imageBefore); // the cells change, the image waits for a store
}

void tst_CsvCommands::unreadableFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("not a channel list") << QByteArray("CH.,Rx Freq\n1,145.5\n")
                                        << "The file is not a channel list in CSV form: its first line names no "
                                           "Location column.";
    // One byte over the limit, so the size alone decides; the content is nothing but line ends.
    QTest::newRow("larger than 4 MiB") << QByteArray(ChannelCsvExchange::MaxFileSize + 1, '\n')
                                       << "Incorrect File Type.";
    // Only the start of the message is given, since the rest depends on the system's error text.
    // The test therefore compares with startsWith.
    QTest::newRow("missing") << QByteArray() << "The file cannot be read: ";
}

void tst_CsvCommands::unreadableFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Program &program = start();
    // m_run grows with every row, so the missing-file row cannot meet a file written by an earlier
    // row in the shared folder.
    const QString file = path(QStringLiteral("list-%1.csv").arg(m_run));
    if (!content.isEmpty())
        QVERIFY(writeFile(file, content));
    program.prompter.openNames.enqueue(file);

    click(program, "miFile", "miImportCsv");

    QCOMPARE(program.prompter.messages.size(), 1);
    QVERIFY2(program.prompter.messages[0].text.startsWith(message), qPrintable(program.prompter.messages[0].text));
    QCOMPARE(program.prompter.messages[0].icon, QMessageBox::Warning);
    QCOMPARE(rowText(table(), 1), Old);
    QVERIFY(!program.window.undoStack().canUndo());
}

void tst_CsvCommands::exportStoresThePendingEditFirst_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

void tst_CsvCommands::exportStoresThePendingEditFirst()
{
    QFETCH(int, languageIndex);
    Program &program = start(languageIndex);
    // A receive frequency typed into row 3 and not yet committed.
    ChannelForm &form = program.window.channelForm();
    form.setCurrentCell({3, Table::RxFreqColumn});
    // Typed keys go to the widget with the focus, so the grid needs it for the edit to start in
    // the chosen cell.
    form.grid().setFocus();
    QVERIFY(test::press(test::typing("146.52")));
    // Proves that the typed text is still in the editor. Were it already in the table, the export
    // below would not show that it commits the edit itself.
    QVERIFY(table().isRowEmpty(3));
    program.prompter.saveNames.enqueue(path("list.csv"));

    click(program, "miFile", "miExportCsv");

    QCOMPARE(program.prompter.savePresets, QStringList{"Untitled.csv"});
    QCOMPARE(program.prompter.saveTitles, QStringList{languageIndex ? "导出 CSV" : "Export CSV"});
    QCOMPARE(program.prompter.filters, QStringList{languageIndex ? "CSV 文件 (*.csv)" : "CSV files (*.csv)"});
    QVERIFY(program.prompter.messages.isEmpty());
    const QByteArray csv = readFile(path("list.csv"));
    // The same file in either language: what the stored channels give.
    QCOMPARE(csv, ChannelCsvExchange::exportCsv(program.image));
    // Splitting at \n leaves the \r on each line, and mid(1, 3) skips the header. Channel 3 is the
    // edit that was pending. Equal tones of 88.5 come out as TSQL, while channels without tones
    // leave Tone empty and still carry 88.5 in the tone columns.
    QCOMPARE(csv.split('\n').mid(1, 3),
        (QList<QByteArray>{"1,OLD,400.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,1.0W,,,,,\r",
            "2,KEEP,446.006250,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,S,5.0W,,,,,\r",
            "3,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r"}));
}

// Unlike a guiless test this needs a full QApplication, because it shows windows and sends keys.
QTEST_MAIN(tst_CsvCommands)
#include "tst_CsvCommands.moc"
