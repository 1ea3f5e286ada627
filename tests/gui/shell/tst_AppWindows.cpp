/*
 * Checks the model, about and print preview windows, the printed channel list and the message box.
 * Most tests run once per row of a matching _data slot, and each builds its own state, so nothing
 * carries over between rows. The model and about dialogs are shown without an event loop of their
 * own and driven or read directly. The preview and the message box are modal, so a whenModalShows
 * handler is set up first, copies what the test needs into local variables and closes the window.
 * The comparisons follow once control returns. Printing is checked by reading the finished PDF
 * with outside tools.
 */
#include "ProgramFixture.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "WhenModalShows.h"
#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/state/ModelChoice.h"
#include "core/text/ProductName.h"
#include "gui/shell/ChannelPrinter.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmModel.h"
#include "gui/shell/frmPreview.h"
#include "gui/widgets/DialogParts.h"
#include "gui/widgets/Prompter.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace vx48;

namespace {

// Null when the dialog has no combo box of that object name. The callers use the result unchecked,
// so a renamed list crashes the test instead of failing a comparison.
QComboBox *list(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QComboBox *>(QString::fromLatin1(name));
}

// What a window manager's title bar needs at least: the title in bold, beside the window icon and
// three buttons, each about as wide as a line of text is high.
int titleBarRoom(const QString &title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + 4 * metrics.height();
}

} // namespace

// Qt Test runs the private slots in this order and pairs a test with its rows by the _data suffix,
// so the two names must change together. printsTheProgrammedChannels has no rows and runs once.
class tst_AppWindows : public QObject
{
    Q_OBJECT

private slots:
    void modelDialog_data();
    void modelDialog();
    void freshImageOfABand_data();
    void freshImageOfABand();
    void aboutLines_data();
    void aboutLines();
    void printsTheProgrammedChannels();
    void previewTitleWithoutAccessKey_data();
    void previewTitleWithoutAccessKey();
    void messageBoxShowsItsTitleWhole_data();
    void messageBoxShowsItsTitleWhole();
    void messageBoxTellsAScreenReaderItsKind_data();
    void messageBoxTellsAScreenReaderItsKind();
};

// A place in the band list is not the band code: under the first model, entry 2 leads to code 0,
// while under the second, entry 4 leads to code 4. Expected codes therefore have to be written out
// for each row.
void tst_AppWindows::modelDialog_data()
{
    QTest::addColumn<int>("startCode");
    QTest::addColumn<QString>("shownModel");
    QTest::addColumn<QString>("shownBand");
    QTest::addColumn<int>("chosenModel"); // -1: leave the lists as they opened
    QTest::addColumn<int>("chosenBand");
    QTest::addColumn<int>("answer"); // to the clearing question; 0: none expected
    QTest::addColumn<int>("codeAfter");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same band asks nothing") << 2 << "Tamel VX48(VHF)"
                                            << "136 - 174(MHz)" << -1 << -1 << 0 << 2 << true;
    QTest::newRow("VHF to UHF 400-470") << 2 << "Tamel VX48(VHF)"
                                        << "136 - 174(MHz)" << 1 << 4 << int(QMessageBox::Ok) << 4 << true;
    QTest::newRow("clearing refused keeps the dialog")
        << 2 << "Tamel VX48(VHF)"
        << "136 - 174(MHz)" << 1 << 4 << int(QMessageBox::Cancel) << 2 << false;
    QTest::newRow("to 150-174") << 4 << "Tamel VX48(UHF)"
                                << "400 - 470(MHz)" << 0 << 2 << int(QMessageBox::Ok) << 0 << true;
    // Nothing is chosen here, yet the question is expected: code 15 is displayed as 400-470, whose
    // own code is 4, so accepting the lists as they opened still changes the stored code from 15
    // to 4.
    QTest::newRow("code 15 shows 400-470 and asks")
        << 15 << "Tamel VX48(UHF)"
        << "400 - 470(MHz)" << -1 << -1 << int(QMessageBox::Ok) << 4 << true;
}

// Opens the dialog on a start code, optionally picks a model and a band, then clicks the button
// and compares the stored code, the dialog's visibility and the questions recorded by the scripted
// prompter.
void tst_AppWindows::modelDialog()
{
    QFETCH(int, startCode);
    QFETCH(QString, shownModel);
    QFETCH(QString, shownBand);
    QFETCH(int, chosenModel);
    QFETCH(int, chosenBand);
    QFETCH(int, answer);
    QFETCH(int, codeAfter);
    QFETCH(bool, accepted);

    AppState state;
    state.BandCode = quint8(startCode);
    ScriptedPrompter prompter;
    // 0 means that no question is expected, so no answer is queued; the count of recorded messages
    // below catches a question asked anyway.
    if (answer)
        prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    frmModel dialog(state, prompter);
    dialog.show();
    QCOMPARE(list(dialog, "CboModel_0")->currentText(), shownModel);
    QCOMPARE(list(dialog, "CboModel_1")->currentText(), shownBand);
    if (chosenModel >= 0) {
        // The model has to change before the band, because the refill would discard a band chosen
        // earlier. A key press also emits the combo box's activated signal, which setCurrentIndex
        // does not. One press moves one entry, so a row's chosen model must be the neighbour of
        // the one shown at the start.
        QComboBox *models = list(dialog, "CboModel_0");
        models->setFocus();
        QTest::keyClick(models, chosenModel == 0 ? Qt::Key_Up : Qt::Key_Down); // refills the bands
        list(dialog, "CboModel_1")->setCurrentIndex(chosenBand);
    }
    QTest::mouseClick(dialog.findChild<QPushButton *>("Command1_0"), Qt::LeftButton);
    QCOMPARE(int(state.BandCode), codeAfter);
    QCOMPARE(dialog.isVisible(), !accepted);
    // Accepting is not enough to report a change: the first row is accepted with code 2 before and
    // after, so bandChanged() must be false, while 15 to 4 must give true.
    QCOMPARE(dialog.bandChanged(), accepted && codeAfter != startCode);
    QCOMPARE(prompter.messages.size(), answer ? 1 : 0);
    // The size check above returns from the test on a mismatch, so messages[0] exists here. Cancel
    // as the default button keeps a stray Enter from clearing the data.
    if (answer) {
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Datas will be Cleared,continue?"));
        QCOMPARE(prompter.messages[0].defaultButton, QMessageBox::Cancel);
    }
}

// The low half of the band byte carries the code under a high half of F: code 4 gives 0xF4, code 6
// gives 0xF6. The model bit is 1 in the UHF rows and 0 in the VHF row.
void tst_AppWindows::freshImageOfABand_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<quint8>("bandByte");
    QTest::addColumn<int>("modelBit");
    QTest::newRow("UHF 400-470") << 4 << quint8(0xF4) << 1;
    QTest::newRow("VHF 150-174") << 0 << quint8(0xF0) << 0;
    QTest::newRow("UHF 470-650") << 6 << quint8(0xF6) << 1;
}

void tst_AppWindows::freshImageOfABand()
{
    QFETCH(int, code);
    QFETCH(quint8, bandByte);
    QFETCH(int, modelBit);
    // Starting from random contents matters: a byte that writeFreshImage failed to reset would
    // keep its old value and could show up in the comparison with the fresh image.
    MemoryImage image = test::randomImage(7);
    ModelChoice::writeFreshImage(image, code);
    MemoryImage fresh;
    InitMemoryImage(fresh);
    // Apart from the two addresses that depend on the band, the whole image must equal what
    // InitMemoryImage produces.
    for (int address = 0; address < MemoryImage::Size; ++address) {
        if (address == 0x3D2 || address == 0x3D6)
            continue;
        QCOMPARE(image.byte(address), fresh.byte(address));
    }
    QCOMPARE(image.byte(0x3D2), bandByte);
    // Only bit 0 of this byte depends on the model. The next check masks it out with 0xFE and
    // requires the other seven bits to stay as in a fresh image.
    QCOMPARE(image.byte(0x3D6) & 1, modelBit);
    QCOMPARE(image.byte(0x3D6) & 0xFE, fresh.byte(0x3D6) & 0xFE);
}

void tst_AppWindows::aboutLines_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("firstLines");
    QTest::newRow("English") << 0 << "About Tamel VX48"
                             << QStringList{
                                    "  Tamel VX48 USER PROGRAM SOFTWARE", "   VERSION 1.0", "   RELEASED  2014-12-17"};
    QTest::newRow("Chinese") << 1 << "关于 Tamel VX48"
                             << QStringList{"  Tamel VX48 用户程序软件", "   版本 1.0", "   发布于  2014-12-17"};
}

void tst_AppWindows::aboutLines()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QStringList, firstLines);
    AppState state;
    state.LanguageIndex = quint8(language);
    frmAbout dialog(state);
    QCOMPARE(dialog.windowTitle(), title);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The room the program reserves for a title bar, which a fixed-size dialog must keep too.
    const int room = DialogParts::titleBarWidth(title, dialog.font());
    QVERIFY2(dialog.width() >= room, qPrintable(QStringLiteral("%1 < %2").arg(dialog.width()).arg(room)));
    const QStringList lines = frmAbout::aboutText(language).split(u'\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.mid(0, 3), firstLines);
    // The five lines after the first must be indented by exactly three spaces: the second
    // condition rejects a fourth. The first line is left out because it starts with two.
    for (const QString &line : lines.mid(1))
        QVERIFY(line.startsWith(QStringLiteral("   ")) && !line.startsWith(QStringLiteral("    ")));
}

// Fills every odd row, checks how the printer divides the channels into pages, then prints to a
// PDF and searches its extracted text for what must and must not appear.
void tst_AppWindows::printsTheProgrammedChannels()
{
    // Without the tool the test is reported as skipped, not as failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed file");
    ChannelTable cells;
    // Rows 1, 3, ... 127 make 64 channels, and the empty even rows between them show whether
    // unprogrammed channels are left out. Each name carries its row number, so it can be found in
    // the printed text.
    for (int row = 1; row <= 128; row += 2)
        test::setRowText(
            cells, row, QStringLiteral("146.52000|146.52000|None|None|High|Wide|Yes|Off|Off|Off|Off|R%1").arg(row));
    // The beat shift is stored nowhere and the grid hides it: it is not printed. OPTION is stored.
    test::setRowText(
        cells, 3, QStringLiteral("146.52000|146.52000|None|None|High|Wide|Yes|Beat Shift2|Off|Off|Compand|R3"));
    AppState state;
    state.FileName = QStringLiteral("/tmp/dealer.dat");
    const ChannelPrinter printer(cells, state, QStringLiteral("2026-12-15"));
    // At 20 channels a page, 64 fill three pages and leave 4 for the last. Those are the 61st to
    // 64th odd rows, 121 to 127.
    QCOMPARE(printer.pages(20).size(), 4); // 64 channels
    QCOMPARE(printer.pages(20).last(), (QList<int>{121, 123, 125, 127}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("channels.pdf"));
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    printer.print(pdf);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY(info.waitForFinished());
    // Takes the text after "Pages:", strips the padding and keeps the first line, so "Pages:   4"
    // followed by further lines gives "4". The result is used again for the "Page 1 of" check.
    const QString pages = QString::fromUtf8(info.readAllStandardOutput())
                              .section(QStringLiteral("Pages:"), 1)
                              .trimmed()
                              .section(u'\n', 0, 0);
    // toInt() gives 0 for text that is not a number, so unreadable pdfinfo output fails here too.
    QVERIFY2(pages.toInt() >= 2, qPrintable(pages));

    QProcess text;
    // The final "-" sends the text to standard output, where it can be read without a second file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(printed.contains(QStringLiteral("R127")));
    QVERIFY(printed.contains(QStringLiteral("146.52000")));
    QVERIFY(printed.contains(QStringLiteral("/tmp/dealer.dat")));
    QVERIFY(printed.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    // The line break is part of the search because R21, R23 and others are printed and also begin
    // with "R2".
    QVERIFY(!printed.contains(QStringLiteral("R2\n")));
    QVERIFY(printed.contains(QStringLiteral("OPTION")) && printed.contains(QStringLiteral("Compand")));
    QVERIFY(!printed.contains(QStringLiteral("Beat Shift")));
}

void tst_AppWindows::previewTitleWithoutAccessKey_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "0"
                             << "Print Preview";
    QTest::newRow("Chinese") << "1"
                             << "打印预览";
}

// Starts the whole program in one language and opens the preview through its menu. An "&" carried
// over from a menu caption into the window title would make the comparison fail.
void tst_AppWindows::previewTitleWithoutAccessKey()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("vx48.ini"));
    // The language has to be in the settings file before the Program is built on it.
    storeSetting(settings, "Language", language);
    Program program(settings);
    QString shown;
    // Set up before the click, since the preview is modal and must be closed from inside its
    // handler. If no preview appears, the title stays empty and the comparison fails.
    whenModalShows<frmPreview>([&shown](frmPreview &preview) {
        shown = preview.windowTitle();
        preview.reject();
    });
    click(program, "miFile", "miPrintPreview");
    QCOMPARE(shown, title);
}

// The message texts are kept very short so that the title, not the text, decides how wide the box
// has to be.
void tst_AppWindows::messageBoxShowsItsTitleWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("product name") << "Tamel VX48"
                                  << "OK?" << QMessageBox::NoIcon;
    QTest::newRow("Chinese About title") << "关于 Tamel VX48"
                                         << "好" << QMessageBox::Information;
    QTest::newRow("short title") << "Error"
                                 << "x" << QMessageBox::Critical;
}

// The box leaves room for the title bar a window manager draws.
void tst_AppWindows::messageBoxShowsItsTitleWhole()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    // Stays 0 if no box ever shows, which is below the room needed for any of the titles and so
    // fails the test.
    int width = 0;
    whenModalShows<QMessageBox>([&width](QMessageBox &box) {
        width = box.width();
        box.accept();
    });
    AppState state;
    WidgetPrompter prompter(state);
    prompter.ask(nullptr, {icon, title, text});
    QVERIFY2(width >= titleBarRoom(title), qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleBarRoom(title))));
}

void tst_AppWindows::messageBoxTellsAScreenReaderItsKind_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("details");
    QTest::newRow("question") << 0 << QMessageBox::Question << "Question"
                              << "Details";
    QTest::newRow("warning") << 0 << QMessageBox::Warning << "Warning"
                             << "Details";
    QTest::newRow("error") << 0 << QMessageBox::Critical << "Error"
                           << "Details";
    QTest::newRow("information") << 0 << QMessageBox::Information << "Information"
                                 << "Details";
    QTest::newRow("question, Chinese") << 1 << QMessageBox::Question << QStringLiteral("询问")
                                       << QStringLiteral("详细信息");
    QTest::newRow("error, Chinese") << 1 << QMessageBox::Critical << QStringLiteral("错误")
                                    << QStringLiteral("详细信息");
}

// A message box says in its accessible description whether it asks, warns, tells of an error or
// informs, and its details text has a name, in the interface language.
void tst_AppWindows::messageBoxTellsAScreenReaderItsKind()
{
    QFETCH(int, language);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, kind);
    QFETCH(QString, details);
    AppState state;
    state.LanguageIndex = quint8(language);
    QString description;
    QStringList detailNames;
    whenModalShows<QMessageBox>([&](QMessageBox &box) {
        description = QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Description);
        // findChildren also returns hidden widgets, so the details text is found although a
        // message box keeps it folded away until asked.
        for (QTextEdit *text : box.findChildren<QTextEdit *>())
            detailNames.append(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name));
        box.accept();
    });
    WidgetPrompter prompter(state);
    // The last value is the details text. It is needed here because QMessageBox creates its
    // details field only when there is such text.
    prompter.ask(nullptr,
        {icon, ProductName, QStringLiteral("text"), QMessageBox::Ok, QMessageBox::NoButton,
            QStringLiteral("the details")});
    QCOMPARE(description, kind);
    // Comparing whole lists also demands exactly one text field: none at all, or a second one,
    // fails as a wrong name does.
    QCOMPARE(detailNames, QStringList{details});
}

// Supplies main() with a QApplication, which widgets need. The moc output is included afterwards
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_AppWindows)
#include "tst_AppWindows.moc"
