/*
 * Runs vx48-cli on files in a temporary directory and checks export-csv, import-csv and
 * import-channels by exit code, error text and the files left behind. Helper functions build
 * memory images, the tests save them as data files, run() starts the program on them, and
 * readImage() and entries() fetch the outcome. Two tests also compare the written image byte for
 * byte with an expected one built from the base, so a stray change outside the channels taken
 * fails them. The tables of cases stand in the _data slots, and each case gets a directory of its
 * own.
 */
#include "CliRun.h"
#include "TestSupport.h"
#include "core/channels/ChannelCsvExchange.h"
#include "core/channels/ChannelTable.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vx48;

namespace {

using Result = vx48::test::CliResult;

const QByteArray Header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                          "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
// The two tone columns differ (88.5 and 100.0), so the channel read back shows which of them TSQL
// takes.
const QByteArray Good = "3,NEW,146.520000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,5.00,S,1.0W,,,,,\r\n";
// The tone 69.4 is what gets this row refused; its location, 4, is valid, so channel 4 must still
// be empty afterwards.
const QByteArray BadTone = "4,,146.520000,,0.000000,Tone,69.4,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";
// One past the last channel, 128, to test the upper bound.
const QByteArray BadLocation = "129,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";

// Channels 1, 64 and 100 programmed.
MemoryImage imageWithChannels()
{
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    // The three rows cover a CTCSS tone, DCS codes of both polarities and no tone at all. Channel
    // 64, at 145 MHz, also lies outside the band of the base file, which causes the warning
    // expected on import.
    test::setRowText(table, 1, "400.02500|405.02500|None|100.0|Low|Wide|Yes|Off|Off|Off|Off|AB-1");
    test::setRowText(table, 64, "145.00625|145.00625|D023I|D023N|High|Narrow|No|Off|Off|Off|Off|");
    test::setRowText(table, 100, "435.00000|435.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|");
    table.SaveCHData(image);
    return image;
}

// Channels 1, 2, 4 and 5 programmed, with nonstandard tones: QT001 123.4 Hz (which the base holds
// as QT005), QT002 88.5 Hz (a standard tone), QT003 111.1 Hz (which the base has no entry for),
// DT001 754 (a standard code).
MemoryImage otherFleet()
{
    MemoryImage image;
    InitMemoryImage(image);
    NonstandardData tones{true};
    // The arrays count from 0 and the names from 1, so ctcss[0] is QT001 and dcs[0] is DT001.
    tones.ctcss[0] = "123.4";
    tones.ctcss[1] = "88.5";
    tones.ctcss[2] = "111.1";
    tones.dcs[0] = "754";
    SaveNonData(image, tones);
    ChannelTable table;
    test::setRowText(table, 1, "440.00000|440.00000|QT001|QT001|Low|Narrow|No|Off|On|On|Compand|ONE");
    test::setRowText(table, 2, "441.00000|441.00000|None|QT002|High|Wide|Yes|Off|Off|Off|Off|TWO");
    // Channel 3 is left out on purpose: the cases below need an empty channel inside the range
    // 1-5.
    test::setRowText(table, 4, "442.00000|447.00000|DT001N|DT001I|Mid|Wide|Yes|Off|Off|Off|Off|FOUR");
    test::setRowText(table, 5, "443.00000|443.00000|None|QT003|High|Wide|Yes|Off|Off|Off|Off|FIVE");
    table.SaveCHData(image);
    return image;
}

// Channels 10 and 12 programmed; QT005 holds 123.4 Hz.
MemoryImage baseFleet()
{
    MemoryImage image;
    InitMemoryImage(image);
    NonstandardData tones{true};
    // The same 123.4 Hz stands in another entry here than in otherFleet(), so an import that
    // copied the entry number instead of looking up the value would be caught.
    tones.ctcss[4] = "123.4";
    SaveNonData(image, tones);
    ChannelTable table;
    test::setRowText(table, 10, "446.00000|446.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|TEN");
    // With channels 1-5 placed at 10, the empty channel 3 falls on 10 + 3 - 1 = 12. This row shows
    // whether an empty channel wipes what is there.
    test::setRowText(table, 12, "445.00000|445.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|TWELV");
    table.SaveCHData(image);
    return image;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. Helpers must stay outside that section, or they would be taken for
// tests.
class tst_CliCsv : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportThenImportRestoresChannels();
    void refusedRows_data();
    void refusedRows();
    void unreadableListWritesNothing_data();
    void unreadableListWritesNothing();
    void usageErrors_data();
    void usageErrors();
    void importChannelsFromDataFile_data();
    void importChannelsFromDataFile();

private:
    Result run(const QStringList &arguments) const;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    MemoryImage readImage(const QString &name) const;
    QStringList entries() const;

    // Optional so that init() can make a new directory for each case and cleanup() can destroy it;
    // the helpers dereference it and work only between the two.
    std::optional<QTemporaryDir> m_dir;
};

Result tst_CliCsv::run(const QStringList &arguments) const
{
    // The program works in the temporary directory, so tests pass bare file names and find the
    // same files through path().
    return vx48::test::runCli(m_dir->path(), arguments);
}

MemoryImage tst_CliCsv::readImage(const QString &name) const
{
    MemoryImage image;
    // QVERIFY returns from the enclosing function without a value, so it cannot be used in a
    // function that returns an image. A failed read is only logged, and the caller's comparison
    // has to bring the failure out.
    if (DataFile::read(path(name), image) != DataFile::ReadStatus::Ok)
        qWarning("cannot read %s", qPrintable(name));
    return image;
}

QStringList tst_CliCsv::entries() const
{
    // Hidden files are listed too, so a leftover temporary file shows up. Sorting by name lets
    // tests compare the result with a fixed list.
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void tst_CliCsv::init()
{
    // Qt Test calls init() before every data row, not just once per test, so no case sees files
    // from the one before. A failure here skips the test function.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void tst_CliCsv::cleanup()
{
    // Destroying the QTemporaryDir also deletes the directory and what the program wrote into it.
    m_dir.reset();
}

void tst_CliCsv::exportThenImportRestoresChannels()
{
    const MemoryImage source = imageWithChannels();
    QVERIFY(DataFile::write(path("source.dat"), source));
    const Result exported = run({"export-csv", "source.dat", "-o", "list.csv"});
    // The error text is compared before the exit code, so a failing run shows the program's
    // message and not just a number.
    QCOMPARE(exported.err, QByteArray());
    QCOMPARE(exported.exitCode, 0);
    const QByteArray csv = test::readFile(path("list.csv"));
    QCOMPARE(csv, ChannelCsvExchange::exportCsv(source));
    // The header and one line for each of the three channels; empty channels get no row.
    QCOMPARE(csv.count("\r\n"), 4);

    // The base differs from the source outside the channels and in channel 2, which the list
    // does not name. Channel 2 holds bytes the channel table would not store back as they are
    // (bit 4 of byte 9 set), so it keeps them only if it is left alone.
    MemoryImage base;
    InitMemoryImage(base);
    // A byte that differs from the source, so the final comparison notices if the import takes
    // more than channels from the list or resets the rest of the file.
    base.setByte(0xE97, 0x4E);
    ChannelTable table;
    test::setRowText(table, 2, "446.00625|446.00625|None|None|Low|Wide|Yes|Off|On|On|Off|KEEP");
    table.storeRow(base, 2);
    // Record addresses count from 0 and channels from 1: channel 2 is record 1.
    const int byte9 = RecordAddress(1) + 9;
    base.setByte(byte9, base.byte(byte9) | 0x10);
    QVERIFY(DataFile::write(path("base.dat"), base));

    const Result imported = run({"import-csv", "list.csv", "--into", "base.dat", "-o", "out.dat"});
    // The base is a UHF 400-470 MHz file: channel 64 is taken, with a warning.
    QCOMPARE(imported.err,
        "vx48-cli: warning: list.csv: Line 3: Channel 64 (receive 145.00625 MHz, transmit 145.00625 MHz) lies "
        "outside the data file's band (UHF 400-470 MHz); a radio that lacks the frequency gets an empty channel\n"
        "vx48-cli: list.csv: 3 channel(s) taken, 0 row(s) refused, 1 warning(s)\n");
    QCOMPARE(imported.exitCode, 0);
    // The expected file is the base with just the three listed records replaced by the source's
    // bytes. This demands that the trip through CSV restores these records exactly and leaves
    // channel 2 and the other bytes alone.
    MemoryImage expected = base;
    for (int channel : {1, 64, 100}) {
        const int first = RecordAddress(channel - 1);
        for (int address = first; address < first + RecordSize; ++address)
            expected.setByte(address, source.byte(address));
    }
    COMPARE_IMAGES(readImage("out.dat"), expected);
}

void tst_CliCsv::refusedRows_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("skipBad");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<bool>("written");

    const QByteArray refusals = "vx48-cli: list.csv: Line 3: CTCSS tone 69.4 Hz is not in the radio's tone list\n"
                                "vx48-cli: list.csv: Line 4: Location \"129\" is not a channel number 1..128\n";
    // The base is a UHF 400-470 MHz file.
    const QByteArray warning = "vx48-cli: warning: list.csv: Line 2: Channel 3 (receive 146.52000 MHz, transmit "
                               "146.52000 MHz) lies outside the data file's band (UHF 400-470 MHz); a radio that "
                               "lacks the frequency gets an empty channel\n";
    const QByteArray summary = "vx48-cli: list.csv: 1 channel(s) taken, 2 row(s) refused, 1 warning(s)\n";
    // The summary still counts one channel as taken although nothing is written: it tells what the
    // list offered, and the line after it tells what became of it.
    QTest::newRow("refused rows stop the import")
        << Header + Good + BadTone + BadLocation << false << 1
        << refusals + warning + summary + "vx48-cli: nothing written: 2 row(s) refused (--skip-bad writes the others)\n"
        << false;
    QTest::newRow("--skip-bad writes the good rows")
        << Header + Good + BadTone + BadLocation << true << 0 << refusals + warning + summary << true;
    QTest::newRow("--skip-bad with no row to take writes nothing")
        << Header + BadTone + BadLocation << true << 1
        << QByteArray("vx48-cli: list.csv: Line 2: CTCSS tone 69.4 Hz is not in the radio's tone list\n"
                      "vx48-cli: list.csv: Line 3: Location \"129\" is not a channel number 1..128\n"
                      "vx48-cli: list.csv: 0 channel(s) taken, 2 row(s) refused, 0 warning(s)\n"
                      "vx48-cli: nothing written: no row of list.csv could be taken\n")
        << false;
    QTest::newRow("all good") << Header + Good << false << 0
                              << warning + "vx48-cli: list.csv: 1 channel(s) taken, 0 row(s) refused, 1 warning(s)\n"
                              << true;
}

void tst_CliCsv::refusedRows()
{
    QFETCH(QByteArray, csv);
    QFETCH(bool, skipBad);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(bool, written);
    MemoryImage base;
    InitMemoryImage(base);
    QVERIFY(DataFile::write(path("base.dat"), base));
    QVERIFY(test::writeFile(path("list.csv"), csv));

    QStringList arguments{"import-csv", "list.csv", "--into", "base.dat", "-o", "out.dat"};
    if (skipBad)
        arguments.append("--skip-bad");
    const Result result = run(arguments);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QByteArray());
    // The output file must be absent after a refusal, not merely empty or unchanged from the base.
    QCOMPARE(entries().contains("out.dat"), written);
    if (!written)
        return;
    ChannelTable table;
    table.LoadChannelTable(readImage("out.dat"));
    // Traced from Good: TSQL puts cToneFreq (100.0, not 88.5) on both sides, NFM becomes Narrow,
    // the S under Skip becomes No, and 1.0W becomes Low.
    QCOMPARE(test::rowText(table, 3), "146.52000|146.52000|100.0|100.0|Low|Narrow|No||Off|Off|Off|NEW");
    // The refused row for channel 4 must not leave a half-filled channel behind.
    QVERIFY(table.isRowEmpty(4));
}

void tst_CliCsv::unreadableListWritesNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("not a channel list") << true << QByteArray("CH.,Rx Freq\n1,145.5\n")
                                        << QByteArray("vx48-cli: list.csv: The file is not a channel list in CSV form: "
                                                      "its first line names no Location column.\n");
    // One byte over the limit. Commas alone would also fail for want of a Location column, so the
    // different message shows that the size was what stopped it.
    QTest::newRow("larger than 4 MiB") << true << QByteArray(ChannelCsvExchange::MaxFileSize + 1, ',')
                                       << QByteArray("vx48-cli: Incorrect File Type.\n");
    // The text after the colon is left open because the reason for a failed read comes from
    // outside the test; the test compares only the start.
    QTest::newRow("missing") << false << QByteArray() << QByteArray("vx48-cli: cannot read list.csv: ");
}

void tst_CliCsv::unreadableListWritesNothing()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, message);
    MemoryImage base;
    InitMemoryImage(base);
    QVERIFY(DataFile::write(path("base.dat"), base));
    if (exists)
        QVERIFY(test::writeFile(path("list.csv"), csv));

    // --skip-bad is given in every case: it may excuse single rows but not a list that cannot be
    // read at all.
    const Result result = run({"import-csv", "list.csv", "--into", "base.dat", "--skip-bad", "-o", "out.dat"});
    QCOMPARE(result.exitCode, 1);
    // The start must match and there must be exactly one line, so no summary or second message may
    // follow.
    QVERIFY2(result.err.startsWith(message) && result.err.count('\n') == 1, result.err.constData());
    QVERIFY(!entries().contains("out.dat"));
}

void tst_CliCsv::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Exit code 2 stands for a command line that is wrong in itself, 1 for a well-formed one whose
    // files cannot be used.
    QTest::newRow("import without --into") << QStringList{"import-csv", "list.csv", "-o", "out.dat"} << 2;
    // The option is present but its value is empty, which must count the same as leaving it out.
    QTest::newRow("import with empty --into") << QStringList{"import-csv", "list.csv", "--into=", "-o", "out.dat"} << 2;
    QTest::newRow("import without -o") << QStringList{"import-csv", "list.csv", "--into", "base.dat"} << 2;
    QTest::newRow("import without input") << QStringList{"import-csv", "--into", "base.dat", "-o", "out.dat"} << 2;
    QTest::newRow("export without -o") << QStringList{"export-csv", "base.dat"} << 2;
    QTest::newRow("import into a missing file")
        << QStringList{"import-csv", "list.csv", "--into", "none.dat", "-o", "out.dat"} << 1;
    QTest::newRow("export of a missing file") << QStringList{"export-csv", "none.dat", "-o", "out.csv"} << 1;
    // list.csv exists and is a valid channel list, but export needs a data file as input.
    QTest::newRow("export of a CSV file") << QStringList{"export-csv", "list.csv", "-o", "out.csv"} << 1;
}

void tst_CliCsv::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    MemoryImage base;
    InitMemoryImage(base);
    QVERIFY(DataFile::write(path("base.dat"), base));
    QVERIFY(test::writeFile(path("list.csv"), Header + Good));

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.startsWith("vx48-cli: ") && result.err.count('\n') == 1, result.err.constData());
    // Exactly the two input files may remain. The extra parentheses keep the preprocessor from
    // splitting the macro's arguments at the comma inside the braces.
    QCOMPARE(entries(), (QStringList{"base.dat", "list.csv"}));
}

void tst_CliCsv::importChannelsFromDataFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QMap<int, QString>>("rows"); // of the written file, where it differs from the base

    // The expected texts leave the eighth column blank: otherFleet() sets it to Off, and it reads
    // back empty.
    const QString one = "|Low|Narrow|No||On|On|Compand|ONE";
    const QString two = "441.00000|441.00000|None|88.5|High|Wide|Yes||Off|Off|Off|TWO";
    const QString four = "442.00000|447.00000|D754N|D754I|Mid|Wide|Yes||Off|Off|Off|FOUR";
    const QString five = "443.00000|443.00000|None|None|High|Wide|Yes||Off|Off|Off|FIVE";
    // The argument is the channel written to; the source is channel 5 in each case that warns.
    // Placed from 10 it lands on 10 + 5 - 1 = 14.
    const auto noEntry = [](int channel) {
        return QStringLiteral("vx48-cli: warning: other.dat: Channel %1 (channel 5 of the other file) uses the tone "
                              "QT003 (111.1), which this file has no usable nonstandard entry for: taken as None\n")
            .arg(channel)
            .toUtf8();
    };
    // The tones show the conversion by value: QT001 (123.4) becomes the base's QT005, QT002
    // becomes the standard 88.5, DT001 becomes D754, and QT003 finds no match and becomes None.
    // Channel 12 is not in the map, so it must keep its old row.
    QTest::newRow("a range placed elsewhere; its empty channel keeps its place")
        << QStringList{"--channels", "1-5", "--at", "10"} << 0
        << noEntry(14) + "vx48-cli: other.dat: 4 channel(s) taken, 0 row(s) refused, 1 warning(s)\n"
        << QMap<int, QString>{{10, "440.00000|440.00000|QT005|QT005" + one}, {11, two}, {13, four}, {14, five}};
    QTest::newRow("every channel, where it is")
        << QStringList() << 0
        << noEntry(5) + "vx48-cli: other.dat: 4 channel(s) taken, 0 row(s) refused, 1 warning(s)\n"
        << QMap<int, QString>{{1, "440.00000|440.00000|QT005|QT005" + one}, {2, two}, {4, four}, {5, five}};
    QTest::newRow("one channel, onto a programmed one")
        << QStringList{"--channels", "2", "--at", "12"} << 0
        << QByteArray("vx48-cli: other.dat: 1 channel(s) taken, 0 row(s) refused, 0 warning(s)\n")
        << QMap<int, QString>{{12, two}};
    // Channel 5 would land on 125 + 4 = 129. The whole import is refused, although the first four
    // would fit.
    QTest::newRow("a range that runs past the last channel")
        << QStringList{"--channels", "1-5", "--at", "125"} << 1
        << QByteArray("vx48-cli: Channels 1-5 placed from channel 125 would run past channel 128\n")
        << QMap<int, QString>();
    QTest::newRow("only empty channels")
        << QStringList{"--channels", "3"} << 1
        << QByteArray("vx48-cli: other.dat: 0 channel(s) taken, 0 row(s) refused, 0 warning(s)\n"
                      "vx48-cli: nothing written: channels 3-3 of other.dat are all empty\n")
        << QMap<int, QString>();
    // The error text is left blank because the test does not compare it for exit code 2; it checks
    // only the prefix and that there is one line.
    QTest::newRow("not a range") << QStringList{"--channels", "1..5"} << 2 << QByteArray() << QMap<int, QString>();
    QTest::newRow("not a channel") << QStringList{"--at", "0"} << 2 << QByteArray() << QMap<int, QString>();
}

// Channels of another data file land in their places with their tones by value; every other byte
// of the base stays as it was.
void tst_CliCsv::importChannelsFromDataFile()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    using Rows = QMap<int, QString>;
    // The alias is needed because the comma in the map's type would split the macro's arguments.
    QFETCH(Rows, rows);
    const MemoryImage base = baseFleet();
    QVERIFY(DataFile::write(path("other.dat"), otherFleet()));
    QVERIFY(DataFile::write(path("base.dat"), base));

    const Result result
        = run(QStringList{"import-channels", "other.dat", "--into", "base.dat", "-o", "out.dat"} + options);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 2)
        QVERIFY2(result.err.startsWith("vx48-cli: ") && result.err.count('\n') == 1, result.err.constData());
    else
        QCOMPARE(result.err, err);
    QCOMPARE(entries().contains("out.dat"), exitCode == 0);
    if (exitCode != 0)
        return;

    const MemoryImage out = readImage("out.dat");
    ChannelTable written;
    written.LoadChannelTable(out);
    ChannelTable before;
    before.LoadChannelTable(base);
    MemoryImage expected = base;
    for (int channel = 1; channel <= written.channelCount(); ++channel) {
        // A channel missing from the map falls back to its row in the base, so each of the
        // channels is checked, changed or not.
        QCOMPARE(test::rowText(written, channel), rows.value(channel, test::rowText(before, channel)));
        if (!rows.contains(channel))
            continue;
        const int first = RecordAddress(channel - 1);
        // The records taken are copied from the output itself, so the image comparison says
        // nothing about them; the row texts above check those. What it proves is that the bytes
        // outside them equal the base.
        for (int address = first; address < first + RecordSize; ++address)
            expected.setByte(address, out.byte(address));
    }
    // Only the records of the channels taken changed.
    COMPARE_IMAGES(out, expected);
}

QTEST_GUILESS_MAIN(tst_CliCsv)
#include "tst_CliCsv.moc"
