/*
 * Checks the table that turns text numbers into English and Chinese captions, both the built-in
 * one and tables parsed from tab-separated text. Fixed samples pin down single texts, while a
 * small reader in this file splits the shipped table by itself, so that a parsing mistake cannot
 * hide on both sides of a comparison. The named texts are matched against those lines in both
 * directions. QTest runs a test slot once for each row that its slot ending in _data has filled
 * in.
 */
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <QFile>
#include <QHash>
#include <QTest>

#include <algorithm>

using namespace vx48;

namespace {

struct TableLine
{
    // A field that is no number becomes 0 here, because toInt() returns 0 on failure.
    int base = 0;
    QString english;
    QString chinese;
};

// The lines of the shipped table file, read without the parser under test.
QList<TableLine> shippedLines()
{
    QFile file(QStringLiteral(":/vx48/texts.tsv"));
    // An unreadable file gives an empty list, which the callers must not take for a table that
    // passes: a loop over no lines checks nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TableLine> lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Splitting at line feeds leaves an empty last string when the file ends with one, so
        // empty lines have to be skipped as well as comments.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // QStringList::value() returns an empty string for a missing field, so a short line stays
        // in the list and fails the comparisons later instead of stopping the reader.
        lines.append({fields.value(0).toInt(), fields.value(1), fields.value(2)});
    }
    return lines;
}

using Entries = QMap<int, QString>;

} // namespace

class TestTextTable : public QObject
{
    Q_OBJECT

private slots:
    void builtInLookup_data();
    void builtInLookup();
    void builtInHasBothLanguages();
    void namedTextHasBothLanguages_data();
    void namedTextHasBothLanguages();
    void everyTextHasOneName();
    void missingNumbersAreEmpty_data();
    void missingNumbersAreEmpty();
    void fromTsv_data();
    void fromTsv();
};

void TestTextTable::builtInLookup_data()
{
    QTest::addColumn<TextId>("id");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("FileMenu English") << TextId::FileMenu << 1001 << 0 << QStringLiteral("&File");
    QTest::newRow("FileMenu Chinese") << TextId::FileMenu << 1001 << 1 << QStringLiteral("文件(&F)");
    QTest::newRow("RxCtcss English") << TextId::RxCtcss << 1470 << 0 << QStringLiteral("RX-CTCSS");
    // The space at the end belongs to the text: a table that trims its fields fails this row.
    QTest::newRow("RxCtcss Chinese keeps trailing space")
        << TextId::RxCtcss << 1470 << 1 << QStringLiteral("接收哑音 ");
    QTest::newRow("NonstandardTonesInvalid English")
        << TextId::NonstandardTonesInvalid << 1605 << 0
        << QStringLiteral("Nonstandard CTS/DCS is invalid,Please set Nonstandard CTS/DCS");
    QTest::newRow("NonstandardTonesInvalid Chinese")
        << TextId::NonstandardTonesInvalid << 1605 << 1 << QStringLiteral("非标哑音无效，请设置非标哑音");
    QTest::newRow("DataWillBeClearedContinue English")
        << TextId::DataWillBeClearedContinue << 10000 << 0 << QStringLiteral("Datas will be Cleared,continue?");
    QTest::newRow("DataWillBeClearedContinue Chinese")
        << TextId::DataWillBeClearedContinue << 10000 << 1 << QStringLiteral("数据将被清除，继续？");
    QTest::newRow("Ok English") << TextId::Ok << 1156 << 0 << QStringLiteral("&OK");
    QTest::newRow("Close and CloseExit differ in Chinese: Close")
        << TextId::Close << 1135 << 1 << QStringLiteral("关闭(&C)");
    QTest::newRow("Close and CloseExit differ in Chinese: CloseExit")
        << TextId::CloseExit << 1348 << 1 << QStringLiteral("退出(&C)");
}

void TestTextTable::builtInLookup()
{
    QFETCH(TextId, id);
    QFETCH(int, base);
    QFETCH(int, language);
    QFETCH(QString, text);

    QCOMPARE(baseNumber(id), base);
    const TextTable &table = TextTable::builtIn();
    QCOMPARE(table.text(id, language), text);
    // The text of base n in language L is entry L x 1000 + n (English 10000 -> Chinese 11000).
    QCOMPARE(table.entry(language * 1000 + base), text);
}

void TestTextTable::builtInHasBothLanguages()
{
    const QList<TableLine> lines = shippedLines();
    // Guards the loop below, which would pass without checking a thing if the file could not be
    // opened.
    QVERIFY2(lines.size() >= 148, "the shipped table lacks most of its texts");

    const TextTable &table = TextTable::builtIn();
    for (const TableLine &line : lines) {
        // Kept in a named variable because constData() points into it while the checks run.
        const QByteArray where = "base " + QByteArray::number(line.base);
        // Emptiness is tested before equality, since a field that is empty in the file and in the
        // table would compare equal.
        QVERIFY2(!table.entry(line.base).isEmpty(), where.constData());
        QVERIFY2(!table.entry(1000 + line.base).isEmpty(), where.constData());
        QCOMPARE(table.entry(line.base), line.english);
        QCOMPARE(table.entry(1000 + line.base), line.chinese);
    }
    // No Chinese entry lands on another base number, and no line was dropped.
    QCOMPARE(table.size(), 2 * lines.size());
}

void TestTextTable::namedTextHasBothLanguages_data()
{
    QTest::addColumn<TextId>("id");
    for (const NamedText &named : NamedTexts)
        QTest::newRow(named.name) << named.id;
}

void TestTextTable::namedTextHasBothLanguages()
{
    QFETCH(TextId, id);

    const int base = baseNumber(id);
    const QList<TableLine> lines = shippedLines();
    // The captured base is searched among the file's own lines, so the expected texts do not come
    // from the table under test.
    const auto shipped
        = std::find_if(lines.cbegin(), lines.cend(), [base](const TableLine &line) { return line.base == base; });
    QVERIFY2(shipped != lines.cend(), "the name stands for no line of the table file");
    const TextTable &table = TextTable::builtIn();
    QVERIFY(!table.text(id, 0).isEmpty());
    QVERIFY(!table.text(id, 1).isEmpty());
    QVERIFY(table.contains(base + 1000));
    QCOMPARE(table.text(id, 0), shipped->english);
    QCOMPARE(table.text(id, 1), shipped->chinese);
}

void TestTextTable::everyTextHasOneName()
{
    // Maps a number to the first name seen for it. The first loop finds two names with one number,
    // the second finds lines of the file that no name covers.
    QHash<int, QByteArray> nameOf;
    for (const NamedText &text : NamedTexts) {
        const int base = baseNumber(text.id);
        // Built before the check, when the number is usually still free; value() then returns an
        // empty array and the message goes unused.
        const QByteArray repeated = QByteArray(text.name) + " repeats the number of " + nameOf.value(base);
        QVERIFY2(!nameOf.contains(base), repeated.constData());
        nameOf.insert(base, text.name);
    }
    for (const TableLine &line : shippedLines()) {
        const QByteArray unnamed = "text " + QByteArray::number(line.base) + " has no name";
        QVERIFY2(nameOf.contains(line.base), unnamed.constData());
    }
}

void TestTextTable::missingNumbersAreEmpty_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("language");
    QTest::newRow("below the captions") << 1 << 0;
    QTest::newRow("gap between captions") << 1010 << 0;
    // The key is 1 x 1000 + 1010 = 2010.
    QTest::newRow("gap between captions, Chinese") << 1010 << 1;
    QTest::newRow("last caption number + 1") << 1914 << 0;
    QTest::newRow("message without an entry") << 10999 << 0;
    // Language 2 would need key 2 x 1000 + 1001 = 3001, which has to be free.
    QTest::newRow("no third language") << 1001 << 2;
}

void TestTextTable::missingNumbersAreEmpty()
{
    QFETCH(int, base);
    QFETCH(int, language);

    const TextTable &table = TextTable::builtIn();
    // An empty entry alone could also be a stored empty string, so contains() has to deny the key
    // too.
    QVERIFY(!table.contains(language * 1000 + base));
    QVERIFY(table.entry(language * 1000 + base).isEmpty());
}

void TestTextTable::fromTsv_data()
{
    QTest::addColumn<QString>("tsv");
    QTest::addColumn<Entries>("entries");

    QTest::newRow("one line") << QStringLiteral("1001\t&File\t文件(&F)")
                              << Entries{{1001, QStringLiteral("&File")}, {2001, QStringLiteral("文件(&F)")}};
    // A number right after the # does not make the line an entry, so 12 is absent from the result.
    QTest::newRow("comments skipped") << QStringLiteral("# base\tEnglish\tChinese\n#12\tx\ty\n5\tFive\tWu\n")
                                      << Entries{{5, QStringLiteral("Five")}, {1005, QStringLiteral("Wu")}};
    // Only the carriage return goes; the spaces next to the tabs and before the line end stay, as
    // in "Two " and " Er ".
    QTest::newRow("CRLF line ends, spaces kept") << QStringLiteral("1\tOne\tYi\r\n2\tTwo \t Er \r\n")
                                                 << Entries{{1, QStringLiteral("One")}, {1001, QStringLiteral("Yi")},
                                                        {2, QStringLiteral("Two ")}, {1002, QStringLiteral(" Er ")}};
    QTest::newRow("malformed lines skipped")
        << QStringLiteral("x\tA\tB\n7\tonly English\n8\tA\tB\tC\n-3\tA\tB\n\t\t\n\n9\tNine\tJiu\n")
        << Entries{{9, QStringLiteral("Nine")}, {1009, QStringLiteral("Jiu")}};
    QTest::newRow("message numbers") << QStringLiteral("10000\tM\t讯")
                                     << Entries{{10000, QStringLiteral("M")}, {11000, QStringLiteral("讯")}};
    QTest::newRow("empty text") << QString() << Entries{};
}

void TestTextTable::fromTsv()
{
    QFETCH(QString, tsv);
    // The alias is needed because the comma in QMap<int, QString> would split the macro's
    // argument.
    QFETCH(Entries, entries);

    const TextTable table = TextTable::fromTsv(tsv);
    // The loop below looks up only expected keys, so an extra entry shows in the size alone.
    QCOMPARE(table.size(), entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        QCOMPARE(table.entry(it.key()), it.value());
}

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_TextTable.moc"
