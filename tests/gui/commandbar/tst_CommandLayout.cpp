/*
 * Checks how layout text becomes bands of tools, and what a caller gets when that text is absent
 * or broken. The built-in layout is compared with the tool names in the tables here, parse is fed
 * small texts, good and bad, and load and loadFirstFound get paths in temporary folders. parse
 * answers a bad text with no layout and an error, while the two loaders still return a usable
 * layout and put the trouble in reason. The tests share no state, so their order does not matter.
 */
#include "gui/commandbar/CommandLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

// Qt Test runs a private slot as a test, and a slot ending in _data fills the table for its
// namesake, which then runs once per row. Rename both of a pair together.
class tst_CommandLayout : public QObject
{
    Q_OBJECT

private slots:
    void shippedLayoutHoldsEveryAddressedTool_data();
    void shippedLayoutHoldsEveryAddressedTool();
    void parsesToolsAndOptions();
    void refusesBrokenLayouts_data();
    void refusesBrokenLayouts();
    void unusableFileFallsBackToBuiltIn_data();
    void unusableFileFallsBackToBuiltIn();
    void findsLayoutBesideOrInstalled_data();
    void findsLayoutBesideOrInstalled();
};

namespace {

// A layout whose File menu title tells which file it came from.
bool writeLayout(const QString &path, const QString &fileMenuTitle)
{
    // QFile::open creates no folders, so a path such as share/vx48 has to be made first.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // The tool opens miFile, so that band has to be in the text too: parse refuses a tool that
    // opens a missing band. write returns a byte count, or -1 on failure, which the comparison
    // turns into false.
    return file.open(QIODevice::WriteOnly)
        && file.write(QStringLiteral("band Menu Bar | menubar\ntool miFile | %1 | opens=miFile\nband miFile | menu\n")
                          .arg(fileMenuTitle)
                          .toUtf8())
        > 0;
}

} // namespace

void tst_CommandLayout::shippedLayoutHoldsEveryAddressedTool_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("tools");
    QTest::newRow("Menu Bar") << "Menu Bar" << QStringList{"miFile", "miProgram", "miClone", "miSetup", "miHelp"};
    QTest::newRow("miFile") << "miFile"
                            << QStringList{
                                   "miNew", "miOpen", "miSave", "miSaveAs", "miPrint", "miPrintPreview", "miExit"};
    QTest::newRow("miProgram") << "miProgram"
                               << QStringList{
                                      "miCH-Information", "miFunctionSet", "miKey", "miNons", "miBatchEdit", "miModel"};
    QTest::newRow("miClone") << "miClone" << QStringList{"miRead", "miWrite"};
    QTest::newRow("miSetup") << "miSetup"
                             << QStringList{"miCommunicationPort", "miLanguage", "miSeparator", "miTestMode"};
    QTest::newRow("miLanguage") << "miLanguage" << QStringList{"miChinese", "miEnglish"};
    QTest::newRow("miHelp") << "miHelp" << QStringList{"miAbout"};
    QTest::newRow("tlbAction") << "tlbAction"
                               << QStringList{"miNew", "miOpen", "miSave", "miPrint", "miRead", "miWrite", "miAbout"};
}

void tst_CommandLayout::shippedLayoutHoldsEveryAddressedTool()
{
    QFETCH(QString, band);
    QFETCH(QStringList, tools);
    const CommandLayout layout = CommandLayout::builtIn();
    const CommandLayout::Band *found = layout.band(band);
    QVERIFY(found);
    QStringList names;
    for (const auto &tool : found->tools)
        names << tool.name;
    // Order and additional tools do not matter here, so a band may grow. A listed name that is
    // gone fails the row and is printed.
    for (const QString &tool : tools)
        QVERIFY2(names.contains(tool), qPrintable(tool));
}

void tst_CommandLayout::parsesToolsAndOptions()
{
    // The text mixes what a hand-edited file may hold: a comment, an empty line, one line ending
    // in \r\n among \n endings, and a tool that opens a band declared further down.
    const auto layout = CommandLayout::parse(u"# comment\n"
                                             "band Menu Bar | menubar\n"
                                             "tool miFile | &File | opens=miFile\n"
                                             "\n"
                                             "band miFile | menu\r\n"
                                             "tool miOpen | &Open | shortcut=Ctrl+O | icon=open\n"
                                             "separator\n"
                                             "tool miGap | | separator\n");
    QVERIFY(layout);
    QCOMPARE(layout->bands.size(), 2);
    const auto &file = layout->bands[1];
    QCOMPARE(file.kind, CommandLayout::Band::Kind::Menu);
    // The three tools are miOpen, the bare separator line, which has no name, and miGap, whose
    // separator option gives a separator that can still be addressed by name.
    QCOMPARE(file.tools.size(), 3);
    QCOMPARE(file.tools[0].caption, QStringLiteral("&Open"));
    QCOMPARE(file.tools[0].shortcuts, QStringList{QStringLiteral("Ctrl+O")});
    QCOMPARE(file.tools[0].icon, QStringLiteral("open"));
    QVERIFY(file.tools[1].separator && file.tools[1].name.isEmpty());
    QVERIFY(file.tools[2].separator);
    QCOMPARE(file.tools[2].name, QStringLiteral("miGap"));
    QCOMPARE(layout->bands[0].tools[0].opens, QStringLiteral("miFile"));
}

void tst_CommandLayout::refusesBrokenLayouts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    const QString menuBar = "band Menu Bar | menubar\n";
    // An empty text has no line to blame, so the error has to name the Menu Bar band instead.
    QTest::newRow("empty") << ""
                           << "Menu Bar";
    QTest::newRow("tool outside a band") << "tool miNew | New\n"
                                         << "line 1";
    QTest::newRow("unknown band kind") << "band Menu Bar | ribbon\n"
                                       << "line 1";
    QTest::newRow("unknown entry") << menuBar + "button miNew | New\n"
                                   << "line 2";
    QTest::newRow("unknown option") << menuBar + "tool miNew | New | colour=red\n"
                                    << "line 2";
    QTest::newRow("tool without caption field") << menuBar + "tool miNew\n"
                                                << "line 2";
    // Each line is well formed here and the fault lies between bands, so the error is expected to
    // name the band. In the next row the opened band exists but is a toolbar, which a tool may not
    // open.
    QTest::newRow("opens a missing band") << menuBar + "tool miFile | File | opens=miFile\n"
                                          << "miFile";
    QTest::newRow("opens a toolbar") << menuBar + "tool miFile | File | opens=tlb\nband tlb | toolbar\n"
                                     << "tlb";
    QTest::newRow("band twice") << menuBar + "band a | menu\nband a | menu\n"
                                << "twice";
    // Four odd bytes and the five of " band" make the length 9. fromLatin1 turns each byte into
    // one character, so parse sees \xff and \xfe as characters.
    QTest::newRow("binary") << QString::fromLatin1("\x01\x02\xff\xfe"
                                                   " band",
        9) << "line 1";
}

void tst_CommandLayout::refusesBrokenLayouts()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!CommandLayout::parse(text, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void tst_CommandLayout::unusableFileFallsBackToBuiltIn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    // The bytes are the same as in the row above, but here a file of zero length exists, so
    // reading succeeds and the content is what fails.
    QTest::newRow("empty") << QByteArray() << true;
    // The length is needed because the first byte is zero, where a plain C string would end. The
    // literal is split since "ba" after \x01 would be read as more hex digits.
    QTest::newRow("garbage") << QByteArray("\x00\x01"
                                           "band\xff",
        8) << true;
}

void tst_CommandLayout::unusableFileFallsBackToBuiltIn()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath("VX48.tbr");
    if (create) {
        // The inner block ends the life of file, which flushes and closes it before load opens the
        // same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString reason;
    const CommandLayout layout = CommandLayout::load(path, &reason);
    // The fallback must not be silent: the caller gets a full layout and also a reason it can
    // report.
    QVERIFY(!reason.isEmpty());
    QVERIFY(layout.band("tlbAction"));
    QCOMPARE(layout.bands.size(), CommandLayout::builtIn().bands.size());
}

// An installed program lives in <prefix>/bin and its layout in <prefix>/share/vx48; a copy beside
// the program (the build tree) comes first.
void tst_CommandLayout::findsLayoutBesideOrInstalled_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside the program") << true << false << "beside";
    QTest::newRow("installed data folder") << false << true << "installed";
    QTest::newRow("both: beside first") << true << true << "beside";
    // The first two captions come from writeLayout, whereas "&File" is the caption of the built-in
    // layout's first tool, so the caption alone tells which source won.
    QTest::newRow("neither: built-in") << false << false << "&File";
}

void tst_CommandLayout::findsLayoutBesideOrInstalled()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    // searchPaths gets only the program folder, so the installed path has to be derived from it:
    // <prefix>/bin leads to <prefix>/share/vx48.
    const QString programDir = prefix.filePath("bin");
    QVERIFY(QDir().mkpath(programDir));
    if (beside)
        QVERIFY(writeLayout(programDir + "/VX48.tbr", "beside"));
    if (installed)
        QVERIFY(writeLayout(prefix.filePath("share/vx48/VX48.tbr"), "installed"));

    QString reason;
    const CommandLayout layout = CommandLayout::loadFirstFound(CommandLayout::searchPaths(programDir), &reason);
    QCOMPARE(layout.bands.first().tools.first().caption, expected);
    if (beside || installed) {
        // In the installed-only row the first path is missing, yet reason stays empty: a skipped
        // path is no trouble once a later one loads.
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    } else {
        // With nothing found, reason has to list both places, so that a user can see where a
        // layout was looked for.
        QVERIFY2(reason.contains(programDir + "/VX48.tbr") && reason.contains(prefix.filePath("share/vx48/VX48.tbr")),
            qPrintable(reason));
    }
}

// The layout code needs no widgets, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(tst_CommandLayout)
#include "tst_CommandLayout.moc"
