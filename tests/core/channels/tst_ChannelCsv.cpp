/*
 * Checks the CSV text written for the whole channel table and the reader that splits CSV text into
 * records. The writer works from a table or from an image and a language index, and gives one
 * header line and 128 channel lines, empty channels included. Its rows are compared with the cells
 * of a table loaded from the same image, so both have to agree on texts and language. Quoting and
 * reading are also checked by themselves, on small texts.
 */
#include "core/channels/ChannelCsv.h"

#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"

#include <QTest>

#include <array>

using namespace vx48;

namespace {

// The columns of a CSV row, in the table's numbering: all but the beat shift column.
constexpr std::array CsvColumns{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};

const QByteArray EnglishHeader = "CH.,Rx Freq,Tx Freq,Dec.,Enc.,TX Power,W/N,Scan Add,BCL,VOX,OPTION,Name";
const QByteArray ChineseHeader
    = QStringLiteral("信道,接收频率,发射频率,解码,编码,发射功率,宽/窄,扫描添加,繁忙锁定,声控,可选,信道名称").toUtf8();

// The lines of a CSV text whose every line ends in "\n".
QList<QByteArray> linesOf(const QByteArray &csv)
{
    // A text without the final line feed gives an empty list, so the callers' check for 129 lines
    // fails.
    if (!csv.endsWith('\n'))
        return {};
    // The last line feed is cut off first, as split would otherwise add an empty line after it.
    return csv.chopped(1).split('\n');
}

MemoryImage freshImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    return image;
}

// Column 0, the channel number, is left alone; callers pass an empty text in its place to keep the
// indexes equal to the column numbers.
void setChannel(ChannelTable &table, int row, const std::array<QString, ChannelTable::ColumnCount> &cells)
{
    for (int column = 1; column < ChannelTable::ColumnCount; ++column)
        table.setCell(row, column, cells[std::size_t(column)]);
}

// Every channel but every seventh filled with a different mix of texts.
MemoryImage imageWithChannels()
{
    MemoryImage image = freshImage();
    // The tones below are picked from the whole list, which also names nonstandard entries.
    for (int address = 0xF50; address <= 0xF53; ++address)
        image.setByte(address, 0x00); // every nonstandard tone entry has a value
    ChannelTable table;
    const QStringList &tones = table.toneList();
    const QStringList powers{"Low", "Mid", "High"};
    const QStringList options{"Off", "Compand", "Scramble"};
    const QStringList names{"", "A", "AB-1", "Z9-0A", "CH", "7"};
    // Row 5, for example, receives on 400.06250, transmits 10 MHz higher on 410.06250, has power
    // High, BCL On, OPTION Scramble and the name 7. Rows 7, 14 and so on up to 126 stay empty.
    for (int row = 1; row <= 128; ++row) {
        if (row % 7 == 0)
            continue;
        const QString rx = QString::number(400.0 + row * 0.0125, 'f', 5);
        const QString tx = QString::number(400.0 + row * 0.0125 + (row % 3) * 5.0, 'f', 5);
        // Steps of 37 spread the rows over the tone list, and the remainder keeps the index inside
        // it.
        const QString tone = tones[(row * 37) % tones.size()];
        setChannel(table, row,
            {QString(), rx, tx, row % 2 ? tone : tones[0], tone, powers[row % 3], row % 2 ? "Wide" : "Narrow",
                row % 4 ? "Yes" : "No", QString(), row % 5 ? "Off" : "On", row % 3 ? "Off" : "On", options[row % 3],
                names[row % names.size()]});
    }
    table.SaveCHData(image);
    return image;
}

} // namespace

class tst_ChannelCsv : public QObject
{
    Q_OBJECT

private slots:
    void headerRow_data();
    void headerRow();
    void freshImageGivesNumberedEmptyRows();
    void rowsAreTheCellsTheTableShows_data();
    void rowsAreTheCellsTheTableShows();
    void storedChannelRow_data();
    void storedChannelRow();
    void tableRowsLeaveOutBeatShiftAndQuoteFields();
    void fieldQuoting_data();
    void fieldQuoting();
    void utf8WithoutByteOrderMark();
    void readsRecords_data();
    void readsRecords();
};

void tst_ChannelCsv::headerRow_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("English") << 0 << EnglishHeader;
    QTest::newRow("Chinese") << 1 << ChineseHeader;
}

void tst_ChannelCsv::headerRow()
{
    QFETCH(int, languageIndex);
    QFETCH(QByteArray, header);
    const QList<QByteArray> lines = linesOf(channelTableCsv(freshImage(), languageIndex));
    QCOMPARE(lines.size(), 129);
    QCOMPARE(lines.first(), header);
}

void tst_ChannelCsv::freshImageGivesNumberedEmptyRows()
{
    const QByteArray csv = channelTableCsv(freshImage(), 0);
    QVERIFY(csv.endsWith('\n'));
    // Lines end in a bare line feed here, unlike those of ChannelCsvExchange.
    QVERIFY(!csv.contains('\r'));
    const QList<QByteArray> lines = linesOf(csv);
    QCOMPARE(lines.size(), 129);
    // An empty channel still gives its number and eleven commas, which makes twelve fields.
    for (int row = 1; row <= 128; ++row)
        QCOMPARE(lines[row], QByteArray::number(row) + ",,,,,,,,,,,");
}

void tst_ChannelCsv::rowsAreTheCellsTheTableShows_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

void tst_ChannelCsv::rowsAreTheCellsTheTableShows()
{
    QFETCH(int, languageIndex);
    const MemoryImage image = imageWithChannels();
    ChannelTable shown;
    shown.setLanguageIndex(languageIndex);
    shown.LoadChannelCaptions();
    shown.LoadChannelTable(image);

    const QList<QByteArray> lines = linesOf(channelTableCsv(image, languageIndex));
    QCOMPARE(lines.size(), 129);
    int filled = 0;
    // Row 0 holds the captions, so the header is compared as well. Plain joining with commas is
    // enough because none of these texts needs quotes.
    for (int row = 0; row <= 128; ++row) {
        QStringList cells;
        for (const int column : CsvColumns)
            cells.append(shown.cell(row, column));
        QCOMPARE(QString::fromUtf8(lines[row]), cells.join(u','));
        filled += row > 0 && !shown.isRowEmpty(row);
    }
    // 128 / 7 is 18, so 110 rows must be filled; without this check a table that loaded empty
    // could pass the comparison.
    QCOMPARE(filled, 128 - 128 / 7);
}

void tst_ChannelCsv::storedChannelRow_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::newRow("English") << 0 << "AB-1"
                             << "9,145.00625,145.60625,D023N,D754I,Low,Narrow,No,On,On,Scramble,AB-1";
    QTest::newRow("Chinese") << 1 << "AB-1"
                             << QStringLiteral("9,145.00625,145.60625,D023N,D754I,低,窄带,否,开,开,扰频,AB-1");
    QTest::newRow("a name with blanks in front and inside")
        << 0 << " A B"
        << "9,145.00625,145.60625,D023N,D754I,Low,Narrow,No,On,On,Scramble, A B";
}

void tst_ChannelCsv::storedChannelRow()
{
    QFETCH(int, languageIndex);
    QFETCH(QString, name);
    QFETCH(QString, line);
    MemoryImage image = freshImage();
    ChannelTable table;
    // Beat Shift1 is set on purpose: the expected lines have no field for it.
    setChannel(table, 9,
        {QString(), "145.00625", "145.60625", "D023N", "D754I", "Low", "Narrow", "No", "Beat Shift1", "On", "On",
            "Scramble", name});
    table.SaveCHData(image);

    const QList<QByteArray> lines = linesOf(channelTableCsv(image, languageIndex));
    QCOMPARE(lines.size(), 129);
    QCOMPARE(QString::fromUtf8(lines[9]), line);
    // The neighbours must stay empty, which shows that channel 9 was saved in its own place.
    QCOMPARE(lines[8], QByteArray("8,,,,,,,,,,,"));
    QCOMPARE(lines[10], QByteArray("10,,,,,,,,,,,"));
}

void tst_ChannelCsv::tableRowsLeaveOutBeatShiftAndQuoteFields()
{
    ChannelTable table;
    // The row is written straight from the table, so the name need not be one that an image can
    // hold. A,"B" is put in quotes and its own quotes are doubled.
    setChannel(table, 3,
        {QString(), "440.00000", "445.00000", "None", "None", "High", "Wide", "Yes", "Beat Shift2", "Off", "Off", "Off",
            "A,\"B\""});
    const QList<QByteArray> lines = linesOf(channelTableCsv(table));
    QCOMPARE(lines.size(), 129);
    QCOMPARE(lines[0], EnglishHeader);
    QCOMPARE(lines[3], QByteArray("3,440.00000,445.00000,None,None,High,Wide,Yes,Off,Off,Off,\"A,\"\"B\"\"\""));
}

// A field is quoted only when it holds a comma, a quote, a line feed or a carriage return; blanks
// and Chinese text stay bare. A single quote becomes four: itself doubled, between two enclosing
// ones.
void tst_ChannelCsv::fieldQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "400.02500"
                           << "400.02500";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank and Chinese") << QStringLiteral(" 信道 ") << QStringLiteral(" 信道 ");
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("only a quote") << "\""
                                  << "\"\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("comma and quote") << ",\""
                                     << "\",\"\"\"";
}

void tst_ChannelCsv::fieldQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

void tst_ChannelCsv::utf8WithoutByteOrderMark()
{
    const QByteArray csv = channelTableCsv(imageWithChannels(), 1);
    // The header's first bytes are those of its first character: no byte-order mark before it.
    QVERIFY(csv.startsWith(ChineseHeader + '\n'));
    // Decoding replaces invalid bytes, so the text comes back equal only if it was valid UTF-8.
    QCOMPARE(QString::fromUtf8(csv).toUtf8(), csv);
    QVERIFY(csv.contains(QStringLiteral(",宽带,").toUtf8()));
}

void tst_ChannelCsv::readsRecords_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("records"); // "line:field|field", "!" in front when not complete

    QTest::newRow("LF, CRLF and lone CR")
        << QByteArray("a,b\nc,d\r\ne\rf") << QStringList{"1:a|b", "2:c|d", "3:e", "4:f"};
    QTest::newRow("blank lines hold no record") << QByteArray("\n\na,\r\n\r\n,b\n") << QStringList{"3:a|", "5:|b"};
    QTest::newRow("quoted separators, quotes and line breaks") << QByteArray(
        "\"a,1\",\"say \"\"x\"\"\",\"two\r\nlines\"\nnext") << QStringList{"1:a,1|say \"x\"|two\r\nlines", "3:next"};
    QTest::newRow("a quote inside a plain field is a character") << QByteArray("ab\"c,d") << QStringList{"1:ab\"c|d"};
    QTest::newRow("byte-order mark and UTF-8")
        << QByteArray("\xEF\xBB\xBFLocation,\xE5\xAE\xBD") << QStringList{"1:Location|宽"};
    // The open quote takes in everything up to the end, so the comma and the line feed become part
    // of one field.
    QTest::newRow("quote open at the end") << QByteArray("a\n\"b,c\nd") << QStringList{"1:a", "!2:b,c\nd"};
}

void tst_ChannelCsv::readsRecords()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, records);
    QStringList read;
    // The bytes become text before they are split; csvText also has to drop the byte-order mark,
    // or it would stick to the first field.
    for (const CsvRecord &record : readCsvRecords(csvText(csv)))
        read.append((record.complete ? "" : "!") + QString::number(record.line) + u':' + record.fields.join(u'|'));
    QCOMPARE(read, records);
}

QTEST_GUILESS_MAIN(tst_ChannelCsv)
#include "tst_ChannelCsv.moc"
