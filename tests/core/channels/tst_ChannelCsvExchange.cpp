/*
 * Checks the exchange of channels with a CSV channel list whose header starts with Location, Name
 * and Frequency. Export writes one line for each filled channel and turns nonstandard tones into
 * their values; import finds the table's texts for those values again, using the tones stored in
 * the image. An import returns an edit, the refused rows, warnings about rows it took, and an
 * error when the text is no such list at all. The table changes only when the edit's redo is
 * called, which importInto does for most tests. Rows are compared as cells joined by bars, and the
 * round trip also compares the stored records byte by byte.
 */
#include "core/channels/ChannelCsvExchange.h"

#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"
#include "core/image/ToneCodes.h"

#include <QLocale>
#include <QTest>

using namespace vx48;
using namespace vx48::test;

namespace {

using Table = ChannelTable;

// These are 21 columns. The importer goes by the names in this line, so an input with other
// columns or fewer of them can still be read.
const QByteArray Header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                          "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
// A row of the full header up to the tone columns, and the columns after them.
const QByteArray Simplex = "1,,145.500000,,0.000000,";
// Rest starts with its own comma and covers the columns from Mode to DVCODE. A test line is
// Simplex, then the seven tone columns from Tone to CrossMode, then Rest. Simplex ends in a comma,
// so a tone text that itself begins with one leaves the Tone column empty.
const QByteArray Rest = ",FM,25.00,,5.0W,,,,,";

// The cells from TX Power to OPTION that a new channel gets, with a bar at the end so that a name
// can follow.
const QString NewChannelTail = QStringLiteral("High|Wide|Yes|Off|Off|Off|Off|");

// A fresh image whose nonstandard entries QT001..QT016 hold 60.0..61.5 Hz and DT001..DT016 hold
// codes 760..767 and 770..777, none of them a standard tone, all usable.
MemoryImage imageWithNonstandardTones()
{
    MemoryImage image;
    InitMemoryImage(image);
    NonstandardData data{true};
    for (int k = 0; k < NonstandardCount; ++k) {
        // Whole numbers are put together here, so no rounding can creep in: index 2 gives 60.2 for
        // QT003, and index 15 gives 61.5 for QT016.
        data.ctcss[std::size_t(k)] = QStringLiteral("%1.%2").arg(60 + k / 10).arg(k % 10);
        // DCS codes are octal, so after 767 comes 770: index 7 gives 767 and index 8 gives 762 +
        // 8.
        data.dcs[std::size_t(k)] = QString::number(k < 8 ? 760 + k : 762 + k);
    }
    SaveNonData(image, data);
    return image;
}

// A table loaded from an image, and what importing into it reported.
struct Imported
{
    // The language is set and the captions are loaded before the channels, so that the cells are
    // filled with texts of that language.
    explicit Imported(const MemoryImage &image, int languageIndex = 0)
    {
        table.setLanguageIndex(languageIndex);
        table.LoadChannelCaptions();
        table.LoadChannelTable(image);
    }
    Table table;
    // Refusals and warnings are kept as the sentences a user would read, in the language of the
    // table.
    QStringList refused;
    QStringList warnings;
    QString error;
};

void importInto(Imported &imported, const QByteArray &csv, const MemoryImage &image)
{
    // The image supplies the values of the nonstandard tones; the channels come from the table,
    // which may already differ from the image.
    const auto result = ChannelCsvExchange::importCsv(csv, imported.table, image, {});
    // The edit is applied without looking at the error first. That is harmless because an
    // unreadable text gives an empty edit.
    result.edit.redo(imported.table);
    imported.error = result.error;
    imported.refused = ChannelImport::describe(result.refused, imported.table.languageIndex());
    imported.warnings = ChannelImport::describe(result.warnings, imported.table.languageIndex());
}

QByteArray dataLine(const QByteArray &csv, int line)
{
    return csv.split('\n').value(line).chopped(1);
}

// Every seventh channel empty, the others with a different mix of frequencies, tones (standard
// and nonstandard), powers, bandwidths, scan and names; where keepDefaults is false every fifth
// channel also has BCL, VOX and OPTION set, which the CSV does not carry.
MemoryImage imageWithChannels(bool keepDefaults)
{
    MemoryImage image = imageWithNonstandardTones();
    Table table;
    const QStringList &tones = table.toneList();
    const QStringList powers{"Low", "Mid", "High"};
    const QStringList names{"", "A", "AB-1", "Z9-0A", "CH", "7", " A B", "C  D"};
    for (int row = 1; row <= 128; ++row) {
        if (row % 7 == 0)
            continue;
        // 6.25 kHz, 12.5 kHz and 2.5 kHz grids; transmit below, equal to or above receive.
        const double receive = row % 4 == 3 ? 145.0 + row * 0.0025 : 400.0 + row * 0.00625;
        // The factor is -1, 0 or 1. Row 3 receives on 145.0075 and transmits 0.6 MHz lower on
        // 144.4075, row 4 is simplex, and row 2 transmits 5 MHz higher. 0.6 MHz is a multiple of
        // 2.5 kHz and 5 MHz one of 6.25 kHz, so the transmit frequency stays on the grid of its
        // receive frequency.
        const double transmit = receive + (row % 3 - 1) * (row % 4 == 3 ? 0.6 : 5.0);
        const QString decode = row % 3 ? tones[(row * 37) % ToneCount] : tones[0];
        // Rows 1, 6, 11 and so on send the same tone they decode, which the CSV expresses without
        // a cross mode; the other rows mostly mix two different ones. The steps of 37 and 53 reach
        // both tones and codes.
        const QString encode = row % 5 == 1 ? decode : tones[(row * 53 + 11) % ToneCount];
        // Set on rows 5, 10, 15 and so on, for the test of what the CSV loses.
        const bool extras = !keepDefaults && row % 5 == 0;
        setRowText(table, row,
            QStringList{QString::number(receive, 'f', 5), QString::number(transmit, 'f', 5), decode, encode,
                powers[row % 3], row % 2 ? "Wide" : "Narrow", row % 4 ? "Yes" : "No", "Off", extras ? "On" : "Off",
                extras ? "On" : "Off", extras ? "Compand" : "Off", names[row % names.size()]}
                .join(u'|'));
    }
    table.SaveCHData(image);
    return image;
}

bool channelRecordsEqual(const MemoryImage &a, const MemoryImage &b, int channel)
{
    // Channels count from 1 and records from 0.
    const int first = RecordAddress(channel - 1);
    return std::equal(a.data() + first, a.data() + first + RecordSize, b.data() + first);
}

} // namespace

class tst_ChannelCsvExchange : public QObject
{
    Q_OBJECT

private slots:
    void roundTripThroughFreshImage_data();
    void roundTripThroughFreshImage();
    void exportWritesModesAndPlaceholders_data();
    void exportWritesModesAndPlaceholders();
    void exportIgnoresLocale();
    void importTakesRowsAsTyped_data();
    void importTakesRowsAsTyped();
    void importReadsOldHeaderAndExtraColumns();
    void importRefusesRows_data();
    void importRefusesRows();
    void importWarnsAboutChannelsTaken_data();
    void importWarnsAboutChannelsTaken();
    void importReplacesOnlyNamedChannels();
    void importIntoChineseTable();
    void refusalsQuoteValuesShortAndPrintable_data();
    void refusalsQuoteValuesShortAndPrintable();
    void manyRefusalsAreCountedNotKept();
    void unreadableFiles_data();
    void unreadableFiles();
};

void tst_ChannelCsvExchange::roundTripThroughFreshImage_data()
{
    QTest::addColumn<bool>("keepDefaults");
    QTest::newRow("everything carried") << true;
    QTest::newRow("BCL, VOX and OPTION set") << false;
}

// Channels go from the source image through the CSV text into an empty table, and from there into
// a second image. Both the cells and the stored bytes are then compared, since two records could
// show the same texts and still differ.
void tst_ChannelCsvExchange::roundTripThroughFreshImage()
{
    QFETCH(bool, keepDefaults);
    const MemoryImage source = imageWithChannels(keepDefaults);
    const Imported original(source);
    const QByteArray csv = ChannelCsvExchange::exportCsv(source);
    // One line for the header and one for each of the 110 filled channels; empty channels are left
    // out.
    QCOMPARE(csv.count("\r\n"), 1 + 128 - 128 / 7);

    // The target needs the same nonstandard tones as the source: the CSV holds only a value such
    // as 60.2, and the import must find an entry with that value.
    MemoryImage target = imageWithNonstandardTones();
    Imported imported(target);
    importInto(imported, csv, target);
    QVERIFY2(imported.refused.isEmpty(), qPrintable(imported.refused.join(u'\n')));
    imported.table.SaveCHData(target);

    for (int row = 1; row <= 128; ++row) {
        Table::Row expected = original.table.row(row);
        if (!original.table.isRowEmpty(row)) {
            // What the CSV does not carry takes a new channel's defaults.
            for (const int column : {Table::BeatShiftColumn, Table::BclColumn, Table::VoxColumn, Table::OptionColumn})
                expected[std::size_t(column)] = "Off";
        }
        QCOMPARE(rowText(imported.table, row), rowText(expected));
        // With keepDefaults false, row 5 loses BCL, VOX and OPTION, so its record must differ; the
        // comparison fails if it does not. Row 35 is also a multiple of 5 but empty, as a multiple
        // of 7, and so still has to be equal.
        const bool carried = keepDefaults || row % 5 != 0 || original.table.isRowEmpty(row);
        QCOMPARE(channelRecordsEqual(target, source, row), carried);
    }
}

// Each case sets channel 1 and gives the exact line expected for it. Tone columns that the mode
// does not use are still filled with fixed values: 88.5 for both tones, 023 for both codes, N for
// each polarity and Tone->Tone. A change to one of these values touches nearly every case.
void tst_ChannelCsvExchange::exportWritesModesAndPlaceholders_data()
{
    QTest::addColumn<QString>("row"); // channel 1
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("simplex, no tone") << "145.50000|145.50000|None|None|High|Wide|Yes|Off|Off|Off|Off|"
                                      << Simplex + ",88.5,88.5,023,NN,023,Tone->Tone" + Rest;
    // 146.1 lies 0.6 MHz above 145.5, hence the plus. Scan Add No becomes S in Skip, and Mid
    // becomes 2.0W. BCL, VOX and OPTION are set but have no column to go to.
    QTest::newRow("plus, Tone, narrow, skipped, mid, name")
        << "145.50000|146.10000|None|100.0|Mid|Narrow|No|Off|On|On|Compand|RPT"
        << QByteArray("1,RPT,145.500000,+,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,NFM,25.00,S,2.0W,,,,,");
    // TSQL stands for the same tone both ways and puts it in cToneFreq; rToneFreq keeps its fixed
    // 88.5.
    QTest::newRow("minus, TSQL, low, 6.25 kHz")
        << "446.00625|441.00625|67.0|67.0|Low|Wide|Yes|Off|Off|Off|Off|"
        << QByteArray("1,,446.006250,-,5.000000,TSQL,88.5,67.0,023,NN,023,Tone->Tone,FM,6.25,,1.0W,,,,,");
    // The polarity has the transmit side first. Encoding D023N gives N and decoding D023I gives R,
    // so the pair reads NR. Both sides use code 023, so no cross mode is needed.
    QTest::newRow("DTCS with both polarities") << "145.50000|145.50000|D023I|D023N|High|Wide|Yes|Off|Off|Off|Off|"
                                               << Simplex + "DTCS,88.5,88.5,023,NR,023,Tone->Tone" + Rest;
    QTest::newRow("Tone->Tone") << "145.50000|145.50000|88.5|100.0|High|Wide|Yes|Off|Off|Off|Off|"
                                << Simplex + "Cross,100.0,88.5,023,NN,023,Tone->Tone" + Rest;
    // In a cross mode the sent code goes to DtcsCode and the received one to RxDtcsCode: 023 with
    // R is sent and 754 with N is decoded.
    QTest::newRow("DTCS->DTCS") << "145.50000|145.50000|D754N|D023I|High|Wide|Yes|Off|Off|Off|Off|"
                                << Simplex + "Cross,88.5,88.5,023,RN,754,DTCS->DTCS" + Rest;
    // A code sent without decoding needs the cross mode DTCS->, whereas a tone sent without
    // decoding has the plain mode Tone.
    QTest::newRow("DTCS->") << "145.50000|145.50000|None|D025I|High|Wide|Yes|Off|Off|Off|Off|"
                            << Simplex + "Cross,88.5,88.5,025,RN,023,DTCS->" + Rest;
    QTest::newRow("Tone->DTCS") << "145.50000|145.50000|D754I|100.0|High|Wide|Yes|Off|Off|Off|Off|"
                                << Simplex + "Cross,100.0,88.5,023,NR,754,Tone->DTCS" + Rest;
    QTest::newRow("DTCS->Tone") << "145.50000|145.50000|88.5|D023I|High|Wide|Yes|Off|Off|Off|Off|"
                                << Simplex + "Cross,88.5,88.5,023,RN,023,DTCS->Tone" + Rest;
    // The export follows what a record would hold, not the cell: Enc. shows None, yet 67.0 is
    // written as the sent tone.
    QTest::newRow("a receive tone alone is stored sending 67.0")
        << "145.50000|145.50000|88.5|None|High|Wide|Yes|Off|Off|Off|Off|"
        << Simplex + "Cross,67.0,88.5,023,NN,023,Tone->Tone" + Rest;
    QTest::newRow("nonstandard tones by their values")
        << "145.50000|145.50000|QT003|QT003|High|Wide|Yes|Off|Off|Off|Off|"
        << Simplex + "TSQL,88.5,60.2,023,NN,023,Tone->Tone" + Rest;
    // DT002 has index 1 and so the code 761; the letter behind the entry's name gives the polarity
    // as it does for a standard code.
    QTest::newRow("nonstandard codes by their values")
        << "145.50000|145.50000|DT002I|DT002N|High|Wide|Yes|Off|Off|Off|Off|"
        << Simplex + "DTCS,88.5,88.5,761,NR,023,Tone->Tone" + Rest;
    QTest::newRow("empty transmit is stored as simplex")
        << "145.50000||None||High|Wide|Yes|Off|Off|Off|Off|" << Simplex + ",88.5,88.5,023,NN,023,Tone->Tone" + Rest;
    // 145.0125 is not a multiple of 25 kHz but is one of 12.5 kHz, so the step is 12.50.
    QTest::newRow("12.5 kHz step")
        << "145.01250|145.01250|None|None|High|Wide|Yes|Off|Off|Off|Off|"
        << QByteArray("1,,145.012500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,5.0W,,,,,");
    // 145.0 alone would allow 25.00, but 145.6025 is a multiple of 2.5 kHz and of none of the
    // larger steps, so the step has to drop to 2.50.
    QTest::newRow("step of both frequencies")
        << "145.00000|145.60250|None|None|High|Wide|Yes|Off|Off|Off|Off|"
        << QByteArray("1,,145.000000,+,0.602500,,88.5,88.5,023,NN,023,Tone->Tone,FM,2.50,,5.0W,,,,,");
    QTest::newRow("the name as stored")
        << "145.50000|145.50000|None|None|High|Wide|Yes|Off|Off|Off|Off| B"
        << QByteArray("1, B,145.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,5.0W,,,,,");
    // The typed name fills five positions, of which the export keeps one blank in front and the B.
    QTest::newRow("a name's blanks as stored: one in front, inside, none behind")
        << "145.50000|145.50000|None|None|High|Wide|Yes|Off|Off|Off|Off|*  B "
        << QByteArray("1, B,145.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,5.0W,,,,,");
}

void tst_ChannelCsvExchange::exportWritesModesAndPlaceholders()
{
    QFETCH(QString, row);
    QFETCH(QByteArray, line);
    Table table;
    setRowText(table, 1, row);
    // The image is passed only for the nonstandard tone values; the channel itself has not been
    // saved to it.
    const QByteArray csv = ChannelCsvExchange::exportCsv(table, imageWithNonstandardTones());
    QCOMPARE(dataLine(csv, 0), Header);
    QCOMPARE(dataLine(csv, 1), line);
    // Only the header and channel 1 are written, as the other 127 channels are empty.
    QCOMPARE(csv.count('\n'), 2);
}

void tst_ChannelCsvExchange::exportIgnoresLocale()
{
    const QLocale before;
    // German writes decimals with a comma, which would split a frequency into two fields if the
    // export used the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Table table;
    setRowText(table, 3, "446.00625|441.00625|QT016|QT016|Mid|Narrow|Yes|Off|Off|Off|Off|");
    const QByteArray line = dataLine(ChannelCsvExchange::exportCsv(table, imageWithNonstandardTones()), 1);
    // The locale is put back before the comparison, because a failing QCOMPARE returns at once and
    // would leave German set for the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(line, QByteArray("3,,446.006250,-,5.000000,TSQL,88.5,61.5,023,NN,023,Tone->Tone,NFM,6.25,,2.0W,,,,,"));
}

// Each case gives one line and the row that channel 1 must then hold. Cases with a tone mode fill
// the columns which that mode does not use with other values, so that reading the wrong column
// shows up in the result.
void tst_ChannelCsvExchange::importTakesRowsAsTyped_data()
{
    QTest::addColumn<QByteArray>("line"); // after the full header
    QTest::addColumn<QString>("row"); // channel 1

    // The name is put in capitals, loses the slash and the exclamation mark, and is still too long
    // with its blank. Without the blank it is RPT1HOME, of which the first five characters stay.
    QTest::newRow("simplex; a name of the characters a channel holds, without blanks when too long")
        << QByteArray("1,rpt 1/home!,145.5,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,")
        << "145.50000|145.50000|None|None|" + NewChannelTail + "RPT1H";
    QTest::newRow("a name that fits keeps its blank")
        << QByteArray("1,pmr 1,145.5,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,")
        << "145.50000|145.50000|None|None|" + NewChannelTail + "PMR 1";
    // Surplus fields are allowed as long as they hold nothing but blanks; one with a value gets
    // the row refused.
    QTest::newRow("empty fields past the last column")
        << QByteArray("1,,145.5,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,5.0W,,,,,, ,")
        << "145.50000|145.50000|None|None|High|Narrow|Yes|Off|Off|Off|Off|";
    // Missing columns at the end of a row count as empty, so the channel is simplex, without
    // tones, and has the values of a new channel.
    QTest::newRow("a row that stops after the frequency takes the defaults")
        << QByteArray("1,short,145.5") << "145.50000|145.50000|None|None|" + NewChannelTail + "SHORT";
    QTest::newRow("a row that stops inside the tone columns")
        << QByteArray("1,,145.5,+,0.6,Tone,100.0") << "145.50000|146.10000|None|100.0|" + NewChannelTail;
    QTest::newRow("a name keeps one blank in front, none behind")
        << QByteArray("1,  a-b  ,145.5,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,")
        << "145.50000|145.50000|None|None|" + NewChannelTail + " A-B";
    // Mode Tone reads rToneFreq alone. The 67.0, the code 754, the polarity RR and the cross mode
    // must all be ignored.
    QTest::newRow("plus, Tone") << QByteArray(
        "1,,145.500000,+,0.600000,Tone,100.0,67.0,754,RR,023,DTCS->,FM,25.00,,5.0W,,,,,")
                                << "145.50000|146.10000|None|100.0|" + NewChannelTail;
    // The tone is 88.5 both ways, from cToneFreq, and not the 67.0 in rToneFreq.
    QTest::newRow("minus, TSQL uses cToneFreq")
        << QByteArray("1,,446.006250,-,5.000000,TSQL,67.0,88.5,023,NN,023,Tone->Tone,NFM,6.25,S,1.0W,,,,,")
        << "446.00625|441.00625|88.5|88.5|Low|Narrow|No|Off|Off|Off|Off|";
    // 451.0125 + 4.99375 is 456.00625, which fits only the 6.25 kHz grid and must not be rounded
    // to the other.
    QTest::newRow("6.25 kHz offset from a receive frequency on both grids")
        << QByteArray("1,,451.012500,+,4.993750,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,5.0W,,,,,")
        << "451.01250|456.00625|None|None|" + NewChannelTail;
    // With split, Offset holds a frequency and not a distance: the channel transmits on 435 MHz
    // itself. The 2.5W is taken as Mid.
    QTest::newRow("split takes the offset as transmit frequency")
        << QByteArray("1,,145.500000,split,435.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,2.5W,,,,,")
        << "145.50000|435.00000|None|None|Mid|Wide|Yes|Off|Off|Off|Off|";
    // The code may lack its leading zero, so 23 means 023. N belongs to the sent code and R to the
    // decoded one; RxDtcsCode with its 754 is not read in this mode.
    QTest::newRow("DTCS, transmit polarity first")
        << QByteArray("1,,145.500000,,0.000000,DTCS,88.5,88.5,23,NR,754,Tone->Tone,FM,25.00,,5.0W,,,,,")
        << "145.50000|145.50000|D023I|D023N|" + NewChannelTail;
    QTest::newRow("Tone->Tone") << QByteArray(
        "1,,145.500000,,0.000000,Cross,100.0,88.5,023,NN,023,Tone->Tone,FM,25.00,,5.0W,,,,,")
                                << "145.50000|145.50000|88.5|100.0|" + NewChannelTail;
    // The part before the arrow is what the channel sends, the part after it what it decodes. Here
    // 100.0 is sent, and 754 is decoded with the second polarity letter, R, which gives D754I.
    QTest::newRow("Tone->DTCS") << QByteArray(
        "1,,145.500000,,0.000000,Cross,100.0,88.5,023,NR,754,Tone->DTCS,FM,25.00,,5.0W,,,,,")
                                << "145.50000|145.50000|D754I|100.0|" + NewChannelTail;
    // The sent code takes the first polarity letter, so 023 with R becomes D023I; 754 is not read.
    QTest::newRow("DTCS->Tone") << QByteArray(
        "1,,145.500000,,0.000000,Cross,100.0,88.5,023,RN,754,DTCS->Tone,FM,25.00,,5.0W,,,,,")
                                << "145.50000|145.50000|88.5|D023I|" + NewChannelTail;
    QTest::newRow("DTCS->DTCS") << QByteArray(
        "1,,145.500000,,0.000000,Cross,88.5,88.5,023,NN,754,DTCS->DTCS,FM,25.00,,5.0W,,,,,")
                                << "145.50000|145.50000|D754N|D023N|" + NewChannelTail;
    QTest::newRow("DTCS->") << QByteArray(
        "1,,145.500000,,0.000000,Cross,88.5,88.5,023,NN,754,DTCS->,FM,25.00,,5.0W,,,,,")
                            << "145.50000|145.50000|None|D023N|" + NewChannelTail;
    QTest::newRow("Tone->") << QByteArray(
        "1,,145.500000,,0.000000,Cross,67.0,88.5,023,NN,754,Tone->,FM,25.00,,5.0W,,,,,")
                            << "145.50000|145.50000|None|67.0|" + NewChannelTail;
    // Text that would be refused in a column the mode uses does no harm in one it does not.
    QTest::newRow("unused tone columns are not read")
        << QByteArray("1,,145.500000,,0.000000,,x,,999,??,,nonsense,FM,25.00,,5.0W,,,,,")
        << "145.50000|145.50000|None|None|" + NewChannelTail;
    // 766 is 760 + 6 and so belongs to entry DT007; R as the first letter makes the sent code
    // inverted.
    QTest::newRow("nonstandard tone and code by value")
        << QByteArray("1,,145.500000,,0.000000,Cross,61.5,88.5,766,RN,023,DTCS->Tone,FM,25.00,,5.0W,,,,,")
        << "145.50000|145.50000|88.5|DT007I|" + NewChannelTail;
    // The p in Skip does not take the channel out of the scan, and a power may be given in
    // milliwatts.
    QTest::newRow("powers and letters of any case")
        << QByteArray("1,,145.500000,,0.000000,tsql,88.5,88.5,023,NN,023,Tone->Tone,nfm,25.00,p,500mW,,,,,")
        << "145.50000|145.50000|88.5|88.5|Low|Narrow|Yes|Off|Off|Off|Off|";
    QTest::newRow("high power, empty mode")
        << QByteArray("1,,145.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,,25.00,,10W,,,,,")
        << "145.50000|145.50000|None|None|" + NewChannelTail;
    QTest::newRow("no power given") << QByteArray(
        "1,,145.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,,,,,,")
                                    << "145.50000|145.50000|None|None|" + NewChannelTail;
    // The comma inside the quotes belongs to the name, and is then dropped as a character that a
    // channel cannot hold.
    QTest::newRow("quoted fields") << QByteArray(
        "\"1\",\"A,B\",\"145.500000\",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,5.0W,\"say \"\"hi\"\"\",,,,")
                                   << "145.50000|145.50000|None|None|" + NewChannelTail + "AB";
}

// Only refusals and the resulting row are checked. Many of these lines also give a warning, since
// 145.5 MHz lies outside the band of the data file.
void tst_ChannelCsvExchange::importTakesRowsAsTyped()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, row);
    const MemoryImage image = imageWithNonstandardTones();
    Imported imported(image);
    importInto(imported, Header + "\r\n" + line + "\r\n", image);
    QVERIFY2(imported.refused.isEmpty(), qPrintable(imported.refused.join(u'\n')));
    QCOMPARE(rowText(imported.table, 1), row);
}

void tst_ChannelCsvExchange::importReadsOldHeaderAndExtraColumns()
{
    // Without RxDtcsCode, CrossMode, Power and DVCODE; with columns this program does not know;
    // a byte-order mark, LF line ends and a comment over two lines.
    const QByteArray csv = "\xEF\xBB\xBF"
                           "Location,Name,Frequency,Duplex,Offset,Bank,Tone,rToneFreq,cToneFreq,DtcsCode,"
                           "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\n"
                           "5,OLD,438.500000,-,7.600000,A,Cross,100.0,88.5,754,RN,NFM,12.50,,\"two\nlines\",,,\n"
                           "6,,145.500000,,0.000000,B,DTCS,88.5,88.5,754,NR,FM,25.00,S,,,,\n";
    const MemoryImage image = imageWithNonstandardTones();
    Imported imported(image);
    // Columns are found by name, so Bank in the middle does not shift the tone columns. The
    // comment with the line break must not end its record early either.
    importInto(imported, csv, image);
    QCOMPARE(imported.refused, QStringList());
    // A file without CrossMode means Tone->Tone.
    QCOMPARE(rowText(imported.table, 5), "438.50000|430.90000|88.5|100.0|High|Narrow|Yes|Off|Off|Off|Off|OLD");
    // DTCS uses code 754 both ways, sent as N and decoded as R. There is no Power column, so the
    // channel gets High.
    QCOMPARE(rowText(imported.table, 6), "145.50000|145.50000|D754I|D754N|High|Wide|No|Off|Off|Off|Off|");
}

void tst_ChannelCsvExchange::importRefusesRows_data()
{
    QTest::addColumn<QByteArray>("line"); // after the full header, on line 2
    QTest::addColumn<QString>("report");

    // The last argument covers all seven tone columns, from Tone to CrossMode. Name is left empty,
    // and Rest adds a valid end of the row, so that only the value under test is wrong.
    const auto row = [](const char *frequency, const char *duplex, const char *offset, const char *tone) {
        return QByteArray("7,,") + frequency + ',' + duplex + ',' + offset + ',' + tone + Rest;
    };
    const QByteArray noTone = ",88.5,88.5,023,NN,023,Tone->Tone";
    QTest::newRow("tone not in the list") << row("145.5", "", "0", "Tone,69.4,88.5,023,NN,023,Tone->Tone")
                                          << "Line 2: CTCSS tone 69.4 Hz is not in the radio's tone list";
    QTest::newRow("code not in the list") << row("145.5", "", "0", "DTCS,88.5,88.5,024,NN,023,Tone->Tone")
                                          << "Line 2: DCS code 024 is not in the radio's code list";
    // The nonstandard entries end at 61.5, so 62.0 matches neither a standard tone nor an entry.
    QTest::newRow("nonstandard value without an entry") << row("145.5", "", "0", "TSQL,88.5,62.0,024,NN,023,Tone->Tone")
                                                        << "Line 2: CTCSS tone 62.0 Hz is not in the radio's tone list";
    QTest::newRow("tone not a number") << row("145.5", "", "0", "Tone,8x.5,88.5,023,NN,023,Tone->Tone")
                                       << "Line 2: rToneFreq \"8x.5\" is not a number";
    QTest::newRow("polarity") << row("145.5", "", "0", "DTCS,88.5,88.5,023,NX,023,Tone->Tone")
                              << "Line 2: DtcsPolarity \"NX\" is not understood";
    // The export writes a receive tone alone as sending 67.0, but the import does not make up a
    // sent tone; it refuses the row.
    QTest::newRow("decoding without sending") << row("145.5", "", "0", "Cross,88.5,88.5,023,NN,023,->Tone")
                                              << "Line 2: CrossMode \"->Tone\" decodes a tone without sending one, "
                                                 "which the radio cannot store";
    QTest::newRow("unknown cross mode") << row("145.5", "", "0", "Cross,88.5,88.5,023,NN,023,Tone=>DTCS")
                                        << "Line 2: CrossMode \"Tone=>DTCS\" is not understood";
    QTest::newRow("unknown tone mode") << row("145.5", "", "0", "DCS" + noTone)
                                       << "Line 2: Tone \"DCS\" is not understood";
    // 0 and 129 are the first numbers outside the range on either side.
    QTest::newRow("location 0") << QByteArray("0,,145.5,,0," + noTone + Rest)
                                << "Line 2: Location \"0\" is not a channel number 1..128";
    QTest::newRow("location 129") << QByteArray("129,,145.5,,0," + noTone + Rest)
                                  << "Line 2: Location \"129\" is not a channel number 1..128";
    QTest::newRow("location not a number")
        << QByteArray("-1,,145.5,,0," + noTone + Rest) << "Line 2: Location \"-1\" is not a channel number 1..128";
    QTest::newRow("frequency above the limit")
        << row("600", "", "0", noTone) << "Line 2: Rx Freq 600.000000 MHz is outside 100..550 MHz";
    // The receive frequency is inside the limits, but 100.5 - 0.6 is 99.9, so the transmit
    // frequency has to be checked after the offset is applied.
    QTest::newRow("transmit below the limit")
        << row("100.5", "-", "0.6", noTone) << "Line 2: Tx Freq 99.900000 MHz is outside 100..550 MHz";
    QTest::newRow("frequency not a number")
        << row("14x.5", "", "0", noTone) << "Line 2: Frequency \"14x.5\" is not a number";
    // The quotes keep 145,5 together as one field, so it reaches the number check instead of
    // shifting the columns.
    QTest::newRow("decimal comma") << row("\"145,5\"", "", "0", noTone)
                                   << "Line 2: Frequency \"145,5\" is not a number";
    // The clipboard paste rounds such a frequency to 145.00250. The import refuses it and only
    // names the value the channel would take.
    QTest::newRow("off the grids") << row("145.0031", "", "0",
        noTone) << "Line 2: Rx Freq 145.003100 MHz cannot be held exactly; the channel would take 145.00250";
    QTest::newRow("finer than 10 Hz") << row("145.000001", "", "0",
        noTone) << "Line 2: Rx Freq 145.000001 MHz cannot be held exactly; the channel would take 145.00000";
    // 145.00625 + 0.0025 is 145.00875. The receive frequency fits only the 6.25 kHz grid, and the
    // transmit frequency is no multiple of that step.
    QTest::newRow("transmit off the receive grid") << row("145.00625", "+", "0.0025",
        noTone) << "Line 2: Tx Freq 145.008750 MHz cannot be held exactly; the channel would take 145.00625";
    QTest::newRow("no transmit") << row("145.5", "off", "0",
        noTone) << "Line 2: Duplex \"off\" (no transmit) cannot be stored: every channel of the radio transmits";
    QTest::newRow("unknown duplex") << row("145.5", "x", "0", noTone) << "Line 2: Duplex \"x\" is not understood";
    QTest::newRow("AM") << QByteArray("7,,145.5,,0," + noTone + ",AM,25.00,,5.0W,,,,,")
                        << "Line 2: Mode \"AM\": the radio is FM only (FM or NFM)";
    QTest::newRow("DV") << QByteArray("7,,145.5,,0," + noTone + ",DV,25.00,,5.0W,,,,,")
                        << "Line 2: Mode \"DV\": the radio is FM only (FM or NFM)";
    QTest::newRow("reverse DCS") << row("145.5", "", "0", "DTCS-R,88.5,88.5,023,NN,023,Tone->Tone")
                                 << "Line 2: Tone \"DTCS-R\" is reverse tone squelch, which the radio does not have";
    QTest::newRow("reverse CTCSS") << row("145.5", "", "0", "TSQL-R,88.5,88.5,023,NN,023,Tone->Tone")
                                   << "Line 2: Tone \"TSQL-R\" is reverse tone squelch, which the radio does not have";
    QTest::newRow("split without a transmit frequency") << row("145.5", "split", "",
        noTone) << "Line 2: Duplex \"split\" needs the transmit frequency in Offset, which is empty";
    // Rest ends with column 21, so the two extra commas leave field 22 empty and put X in field
    // 23.
    QTest::newRow("a value past the last column")
        << row("145.5", "", "0", noTone) + ",,X"
        << "Line 2: The line has a value past the last column (field 23: "
           "\"X\"); an unquoted comma in a name or comment shifts the columns";
    // High is the table's own text for a power; the CSV needs a number of watts or milliwatts
    // here.
    QTest::newRow("power") << QByteArray("7,,145.5,,0," + noTone + ",FM,25.00,,High,,,,,")
                           << "Line 2: Power \"High\" is not understood";
    QTest::newRow("skip") << QByteArray("7,,145.5,,0," + noTone + ",FM,25.00,X,5.0W,,,,,")
                          << "Line 2: Skip \"X\" is not understood";
    // The open quote also takes in the line end, but the report names the line where the record
    // began.
    QTest::newRow("unclosed quote") << QByteArray("7,\"A,145.5,,0" + noTone + Rest)
                                    << "Line 2: A quoted field is not closed";
}

void tst_ChannelCsvExchange::importRefusesRows()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, report);
    const MemoryImage image = imageWithNonstandardTones();
    Imported imported(image);
    // Channel 7 is filled beforehand, so a refused row that changed or emptied the channel would
    // be noticed.
    setRowText(imported.table, 7, "400.00000|400.00000|None|None|High|Wide|Yes|Off|On|Off|Off|KEEP");
    const QString before = rowText(imported.table, 7);
    importInto(imported, Header + "\n" + line + "\n", image);
    // A refused row is no error of the file: error stays empty, and the other rows could still be
    // taken.
    QCOMPARE(imported.error, QString());
    QCOMPARE(imported.refused, QStringList{report});
    QCOMPARE(rowText(imported.table, 7), before);
}

void tst_ChannelCsvExchange::importWarnsAboutChannelsTaken_data()
{
    QTest::addColumn<QByteArray>("lines"); // after the full header; channel 9 of the base is HOME
    QTest::addColumn<QStringList>("names"); // of channels 1 and 2
    QTest::addColumn<QStringList>("warnings");

    const auto line = [](const char *channel, const char *name, const char *frequency, const char *duplex = "",
                          const char *offset = "0") {
        return QByteArray(channel) + ',' + name + ',' + frequency + ',' + duplex + ',' + offset
            + ",,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.50,,5.0W,,,,,\n";
    };
    // GMRS 1 has six characters and fits the five positions once its blank is gone, so nothing
    // else is cut.
    QTest::newRow("long names lose their blanks first")
        << line("1", "GMRS 1", "462.5625") + line("2", "GMRS 2", "462.5875") << QStringList{"GMRS1", "GMRS2"}
        << QStringList{"Line 2: The name \"GMRS 1\" of channel 1 is stored as \"GMRS1\"",
               "Line 3: The name \"GMRS 2\" of channel 2 is stored as \"GMRS2\""};
    // GMRS15 is still one too long. The letters in front of the number are shortened and the 15 is
    // kept, as cutting at the end would make channels 1 and 15 look alike.
    QTest::newRow("a number at the end is kept whole")
        << line("1", "GMRS 15", "462.55") + line("2", "RPTCH4", "462.625") << QStringList{"GMR15", "RPTC4"}
        << QStringList{"Line 2: The name \"GMRS 15\" of channel 1 is stored as \"GMR15\"",
               "Line 3: The name \"RPTCH4\" of channel 2 is stored as \"RPTC4\""};
    // Changing home to HOME gives no warning of its own. The clash with channel 9 does, and it is
    // found although only one of the two channels is in the file.
    QTest::newRow("names that fit, in any case, are no news")
        << line("1", "PMR 1", "446.00625") + line("2", "home", "446.1") << QStringList{"PMR 1", "HOME"}
        << QStringList{"Channels 2, 9 have the same name \"HOME\""};
    QTest::newRow("names cut to the same five positions")
        << line("1", "Repeater North", "440.0") + line("2", "Repeater South", "441.0") << QStringList{"REPEA", "REPEA"}
        << QStringList{"Line 2: The name \"Repeater North\" of channel 1 is stored as \"REPEA\"",
               "Line 3: The name \"Repeater South\" of channel 2 is stored as \"REPEA\"",
               "Channels 1, 2 have the same name \"REPEA\""};
    // 146.52 lies outside the band altogether. 465 + 10 is 475, so for channel 2 only the transmit
    // side does, and the warning tells of a different outcome.
    QTest::newRow("outside the band of the data file")
        << line("1", "", "146.52") + line("2", "", "465.0", "+", "10.0") << QStringList{"", ""}
        << QStringList{"Line 2: Channel 1 (receive 146.52000 MHz, transmit 146.52000 MHz) lies outside the data "
                       "file's band (UHF 400-470 MHz); a radio that lacks the frequency gets an empty channel",
               "Line 3: Channel 2 (receive 465.00000 MHz, transmit 475.00000 MHz) transmits outside the data "
               "file's band (UHF 400-470 MHz); a radio that lacks the frequency transmits on the receive frequency"};
}

// Channels taken but changed, or placed where a user should know, are named in warnings: in the
// order of the file, what concerns several channels last.
void tst_ChannelCsvExchange::importWarnsAboutChannelsTaken()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, warnings);
    const MemoryImage image = imageWithNonstandardTones();
    Imported imported(image);
    // HOME is set in the table only and not in the image, so the check for equal names has to look
    // at the table.
    setRowText(imported.table, 9, "440.00000|440.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|HOME");
    importInto(imported, Header + "\n" + lines, image);
    QCOMPARE(imported.refused, QStringList());
    QCOMPARE(imported.warnings, warnings);
    for (int channel : {1, 2})
        QCOMPARE(imported.table.cell(channel, Table::NameColumn), names.at(channel - 1));
}

void tst_ChannelCsvExchange::importReplacesOnlyNamedChannels()
{
    const MemoryImage image = imageWithNonstandardTones();
    Imported imported(image);
    const QString kept = "400.00000|400.00000|None|None|High|Wide|Yes|Off|On|Off|Off|KEEP";
    for (int row : {2, 3, 4})
        setRowText(imported.table, row, kept);
    const QByteArray csv = Header + "\r\n" + "3,NEW,145.500000,,0" + ",,88.5,88.5,023,NN,023,Tone->Tone" + Rest + "\r\n"
        + "4,,145.500000,,0,Tone,69.4,88.5,023,NN,023,Tone->Tone" + Rest + "\r\n" + "\r\n" + ",,,,\r\n" + "  \r\n"
        + "3,TWICE,146.500000,,0,,88.5,88.5,023,NN,023,Tone->Tone" + Rest + "\r\n";
    const auto result = ChannelCsvExchange::importCsv(csv, imported.table, image, {});
    // The first row for a channel wins; the second one is refused and does not replace it.
    QCOMPARE(result.channels, QList<int>{3});
    QCOMPARE(result.refused.size(), 2);
    QCOMPARE(ChannelImport::describe(result.refused[1], 0), "Line 7: Channel 3 is already given on line 2");
    QCOMPARE(
        ChannelImport::describe(result.refused[0], 0), "Line 3: CTCSS tone 69.4 Hz is not in the radio's tone list");

    result.edit.redo(imported.table);
    QCOMPARE(rowText(imported.table, 2), kept);
    // A named channel is replaced whole: BCL goes back to a new channel's Off.
    QCOMPARE(rowText(imported.table, 3), "145.50000|145.50000|None|None|" + NewChannelTail + "NEW");
    QCOMPARE(rowText(imported.table, 4), kept);
    // Undo must bring back the whole old channel, including the BCL setting that the import had
    // reset.
    result.edit.undo(imported.table);
    QCOMPARE(rowText(imported.table, 3), kept);
}

void tst_ChannelCsvExchange::importIntoChineseTable()
{
    const MemoryImage image = imageWithNonstandardTones();
    // The column names and modes of the CSV stay English, while the cells and the reports come out
    // in the table's language.
    Imported imported(image, 1);
    importInto(imported,
        Header + "\n" + "1,,145.5,,0,Tone,69.4,88.5,023,NN,023,Tone->Tone" + Rest + "\n"
            + "2,,145.5,+,0.6,TSQL,88.5,88.5,023,NN,023,Tone->Tone,NFM,25.00,S,2.0W,,,,,\n",
        image);
    QCOMPARE(imported.refused, QStringList{"第 2 行：CTCSS 哑音 69.4 Hz 不在本机的哑音列表中"});
    QCOMPARE(rowText(imported.table, 2), "145.50000|146.10000|88.5|88.5|中|窄带|否|关|关|关|关|");
}

void tst_ChannelCsvExchange::refusalsQuoteValuesShortAndPrintable_data()
{
    QTest::addColumn<QByteArray>("line"); // after the full header, on line 2
    QTest::addColumn<QString>("report");
    const QByteArray noTone = ",88.5,88.5,023,NN,023,Tone->Tone";
    // Far longer than the 60 characters a report quotes before it ends the value with an ellipsis.
    const QByteArray longValue(100'000, 'x');
    QTest::newRow("a long location") << longValue + ",,145.5,,0," + noTone + ",FM,25.00,,5.0W,,,,,"
                                     << "Line 2: Location \"" + QString(60, u'x')
            + "…\" is not a channel number 1..128";
    QTest::newRow("a long mode") << "7,,145.5,,0," + noTone + "," + longValue + ",25.00,,5.0W,,,,,"
                                 << "Line 2: Mode \"" + QString(60, u'x') + "…\": the radio is FM only (FM or NFM)";
    // The line holds an escape character and the control character U+009B, the latter as two UTF-8
    // bytes. The report spells both out as codes, while the harmless [2J between them stays as it
    // is.
    QTest::newRow("terminal controls") << QByteArray("7,,145.5,,0," + noTone + ",FM,25.00,\x1b[2J\xc2\x9b,5.0W,,,,,")
                                       << "Line 2: Skip \"\\x1B[2J\\x9B\" is not understood";
    // The bytes are U+202E, which reverses the direction of the text after it. The literal is
    // split there because the compiler would otherwise read the following 5 as part of the hex
    // escape.
    QTest::newRow("text direction") << QByteArray("7,,14\xe2\x80\xae"
                                                  "5.5,,0,"
        + noTone + ",FM,25.00,,5.0W,,,,,")
                                    << "Line 2: Frequency \"14\\u202E5.5\" is not a number";
}

// A refusal quotes what the file holds briefly and without anything a terminal or a message box
// would act on.
void tst_ChannelCsvExchange::refusalsQuoteValuesShortAndPrintable()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, report);
    const MemoryImage image = imageWithNonstandardTones();
    Imported imported(image);
    importInto(imported, Header + "\n" + line + "\n", image);
    QCOMPARE(imported.refused, QStringList{report});
}

// A list of very many bad rows keeps the first refusals with their reasons and counts the rest.
void tst_ChannelCsvExchange::manyRefusalsAreCountedNotKept()
{
    QByteArray csv = Header + "\n";
    constexpr int BadRows = 5000;
    for (int k = 0; k < BadRows; ++k)
        csv += "0,,145.5\n";
    // One good row after all the bad ones shows that reading goes on once the list of refusals is
    // full.
    csv += "3,,145.5\n";
    const MemoryImage image = imageWithNonstandardTones();
    const Imported table(image);
    const auto result = ChannelCsvExchange::importCsv(csv, table.table, image, {});
    // The list stops at its limit while refusedCount goes on counting, so the size of the list
    // must not be taken for the number of refused rows.
    QCOMPARE(result.refused.size(), ChannelImport::Result::MaxListedRefusals);
    QCOMPARE(result.refusedCount(), BadRows);
    QCOMPARE(result.channels, QList<int>{3});
    const QStringList lines = ChannelImport::describeRefusals(result, 0);
    // The extra line at the end gives the number left out: 5000 - 1000 is 4000.
    QCOMPARE(lines.size(), ChannelImport::Result::MaxListedRefusals + 1);
    QCOMPARE(lines.constLast(), QStringLiteral("and %1 more rows refused, not listed").arg(BadRows - 1000));
    // The one warning comes from channel 3, whose 145.5 MHz lies outside the 400-470 MHz band.
    QCOMPARE(ChannelImport::summary(result, 0), "1 channel(s) taken, 5000 row(s) refused, 1 warning(s)");
}

void tst_ChannelCsvExchange::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    const QString noLocation = "The file is not a channel list in CSV form: its first line names no Location column.";
    QTest::newRow("empty") << QByteArray() << noLocation;
    // The length is given because the data holds zero bytes, at the first of which the literal
    // would otherwise end.
    QTest::newRow("binary") << QByteArray("\x1f\x8b\x08\x00\xff\x00,\x01\n\x02", 10) << noLocation;
    // The other CSV writer's output names its first column CH. and not Location, so the two
    // formats cannot be mixed up.
    QTest::newRow("the channel table's own CSV") << QByteArray("CH.,Rx Freq,Tx Freq\n1,145.5,145.5\n") << noLocation;
    QTest::newRow("no Frequency column")
        << QByteArray("Location,Name\n1,A\n")
        << "The file is not a channel list in CSV form: its first line names no Frequency column.";
}

void tst_ChannelCsvExchange::unreadableFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    const MemoryImage image = imageWithNonstandardTones();
    const Imported empty(image);
    const auto result = ChannelCsvExchange::importCsv(csv, empty.table, image, {});
    QCOMPARE(result.error, error);
    // An unreadable text gives only the error: no edit that could change the table, and no
    // refusals for single rows.
    QVERIFY(result.edit.isEmpty());
    QVERIFY(result.refused.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ChannelCsvExchange)
#include "tst_ChannelCsvExchange.moc"
