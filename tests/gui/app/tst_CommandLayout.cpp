/*
 * Checks the text format that describes menus and toolbars, and the fallback for a layout file
 * that cannot be used. The same layout type is reached in three ways: built in, parsed from a
 * string, and loaded from a file in a temporary directory. Broken text makes the parser return no
 * layout and name the reason, whereas loading an unusable file still returns a complete layout and
 * reports why it fell back. The test functions share no state, so their order does not matter.
 */
#include "app/CommandLayout.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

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
};

void tst_CommandLayout::shippedLayoutHoldsEveryAddressedTool_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("tools");
    QTest::newRow("Menu Bar") << "Menu Bar" << QStringList{"miFile", "miProgram", "miClone", "miSetup", "miHelp"};
    QTest::newRow("miFile") << "miFile"
                            << QStringList{"miNew", "miOpen", "miSave", "miSaveAs", "miPrint", "miPrintPreview", "miExit"};
    QTest::newRow("miProgram") << "miProgram"
                               << QStringList{"miCH-Information", "miFunctionSet", "miKey", "miNons", "miBatchEdit", "miModel"};
    QTest::newRow("miClone") << "miClone" << QStringList{"miRead", "miWrite"};
    QTest::newRow("miSetup") << "miSetup" << QStringList{"miCommunicationPort", "miLanguage", "miSeparator", "miTestMode"};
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
    // Only the listed tools are looked for, so a band may hold further tools, or the same ones in
    // another order, without failing here.
    for (const QString &tool : tools)
        QVERIFY2(names.contains(tool), qPrintable(tool));
}

void tst_CommandLayout::parsesToolsAndOptions()
{
    // A comment, a blank line and one line ending in \r\n are mixed in, and none may affect the
    // result: two bands come out in the order written, so bands[1] is the menu.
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
    // A separator line counts as a tool without a name, so the three are miOpen, the nameless
    // separator and miGap.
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
    // The reason is a piece of text that the parser's error has to contain, not the whole message.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    const QString menuBar = "band Menu Bar | menubar\n";
    QTest::newRow("empty") << "" << "Menu Bar";
    QTest::newRow("tool outside a band") << "tool miNew | New\n" << "line 1";
    QTest::newRow("unknown band kind") << "band Menu Bar | ribbon\n" << "line 1";
    QTest::newRow("unknown entry") << menuBar + "button miNew | New\n" << "line 2";
    QTest::newRow("unknown option") << menuBar + "tool miNew | New | colour=red\n" << "line 2";
    QTest::newRow("tool without caption field") << menuBar + "tool miNew\n" << "line 2";
    QTest::newRow("opens a missing band") << menuBar + "tool miFile | File | opens=miFile\n" << "miFile";
    // Here the band to open does exist, but as a toolbar, and the error has to name it.
    QTest::newRow("opens a toolbar") << menuBar + "tool miFile | File | opens=tlb\nband tlb | toolbar\n" << "tlb";
    QTest::newRow("band twice") << menuBar + "band a | menu\nband a | menu\n" << "twice";
    QTest::newRow("binary") << QString::fromLatin1("\x01\x02\xff\xfe" " band", 9) << "line 1";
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
    QTest::newRow("empty") << QByteArray() << true;
    // The explicit length keeps the leading zero byte from ending the data. The literal is split
    // because the b after \x01 would otherwise be read as another hex digit.
    QTest::newRow("garbage") << QByteArray("\x00\x01" "band\xff", 8) << true;
}

void tst_CommandLayout::unusableFileFallsBackToBuiltIn()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath("VX48.tbr");
    if (create) {
        // The file object ends with this block, which closes the file and writes out its content
        // before load() reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString reason;
    const CommandLayout layout = CommandLayout::load(path, &reason);
    QVERIFY(!reason.isEmpty());
    QVERIFY(layout.band("tlbAction"));
    // The count shows that the fallback is the complete built-in layout, not the part of a broken
    // file that could be read.
    QCOMPARE(layout.bands.size(), CommandLayout::builtIn().bands.size());
}

// The layout needs no widgets, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(tst_CommandLayout)
#include "tst_CommandLayout.moc"
