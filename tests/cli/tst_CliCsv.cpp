#include "CliRun.h"
#include "TestSupport.h"
#include "channels/ChannelCsvExchange.h"
#include "channels/ChannelTable.h"
#include "datafile/DataFile.h"
#include "image/MemoryImage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vx48;

namespace {

using Result = vx48::test::CliResult;

const QByteArray Header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                          "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
const QByteArray Good = "3,NEW,146.520000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,5.00,S,1.0W,,,,,\r\n";
const QByteArray BadTone = "4,,146.520000,,0.000000,Tone,69.4,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";
const QByteArray BadLocation = "129,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";

// Channels 1, 64 and 100 programmed.
MemoryImage imageWithChannels()
{
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    test::setRowText(table, 1, "400.02500|405.02500|None|100.0|Low|Wide|Yes|Off|Off|Off|Off|AB-1");
    test::setRowText(table, 64, "145.00625|145.00625|D023I|D023N|High|Narrow|No|Off|Off|Off|Off|");
    test::setRowText(table, 100, "435.00000|435.00000|None|None|High|Wide|Yes|Off|Off|Off|Off|");
    table.SaveCHData(image);
    return image;
}

} // namespace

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

private:
    Result run(const QStringList &arguments) const;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    MemoryImage readImage(const QString &name) const;
    QStringList entries() const;

    std::optional<QTemporaryDir> m_dir;
};

Result tst_CliCsv::run(const QStringList &arguments) const
{
    return vx48::test::runCli(m_dir->path(), arguments);
}

MemoryImage tst_CliCsv::readImage(const QString &name) const
{
    MemoryImage image;
    if (DataFile::read(path(name), image) != DataFile::ReadStatus::Ok)
        qWarning("cannot read %s", qPrintable(name));
    return image;
}

QStringList tst_CliCsv::entries() const
{
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void tst_CliCsv::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void tst_CliCsv::cleanup()
{
    m_dir.reset();
}

void tst_CliCsv::exportThenImportRestoresChannels()
{
    const MemoryImage source = imageWithChannels();
    QVERIFY(DataFile::write(path("source.dat"), source));
    const Result exported = run({"export-csv", "source.dat", "-o", "list.csv"});
    QCOMPARE(exported.err, QByteArray());
    QCOMPARE(exported.exitCode, 0);
    const QByteArray csv = test::readFile(path("list.csv"));
    QCOMPARE(csv, ChannelCsvExchange::exportCsv(source));
    QCOMPARE(csv.count("\r\n"), 4);

    // The base differs from the source outside the channels and in channel 2, which the list
    // does not name. Channel 2 holds bytes the channel table would not store back as they are
    // (bit 4 of byte 9 set), so it keeps them only if it is left alone.
    MemoryImage base;
    InitMemoryImage(base);
    base.setByte(0xE97, 0x4E);
    ChannelTable table;
    test::setRowText(table, 2, "446.00625|446.00625|None|None|Low|Wide|Yes|Off|On|On|Off|KEEP");
    table.storeRow(base, 2);
    const int byte9 = RecordAddress(1) + 9;
    base.setByte(byte9, base.byte(byte9) | 0x10);
    QVERIFY(DataFile::write(path("base.dat"), base));

    const Result imported = run({"import-csv", "list.csv", "--into", "base.dat", "-o", "out.dat"});
    QCOMPARE(imported.err, QByteArray());
    QCOMPARE(imported.exitCode, 0);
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
    QTest::newRow("refused rows stop the import")
        << Header + Good + BadTone + BadLocation << false << 1
        << refusals + "vx48-cli: nothing written: 2 row(s) refused (--skip-bad writes the others)\n"
        << false;
    QTest::newRow("--skip-bad writes the good rows")
        << Header + Good + BadTone + BadLocation << true << 0 << refusals << true;
    QTest::newRow("all good") << Header + Good << false << 0 << QByteArray() << true;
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
    QCOMPARE(entries().contains("out.dat"), written);
    if (!written)
        return;
    ChannelTable table;
    table.LoadChannelTable(readImage("out.dat"));
    QCOMPARE(test::rowText(table, 3), "146.52000|146.52000|100.0|100.0|Low|Narrow|No||Off|Off|Off|NEW");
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
    QTest::newRow("larger than 4 MiB") << true << QByteArray(ChannelCsvExchange::MaxFileSize + 1, ',')
                                       << QByteArray("vx48-cli: Incorrect File Type.\n");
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

    const Result result = run({"import-csv", "list.csv", "--into", "base.dat", "--skip-bad", "-o", "out.dat"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.startsWith(message) && result.err.count('\n') == 1, result.err.constData());
    QVERIFY(!entries().contains("out.dat"));
}

void tst_CliCsv::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("import without --into") << QStringList{"import-csv", "list.csv", "-o", "out.dat"} << 2;
    QTest::newRow("import with empty --into") << QStringList{"import-csv", "list.csv", "--into=", "-o", "out.dat"} << 2;
    QTest::newRow("import without -o") << QStringList{"import-csv", "list.csv", "--into", "base.dat"} << 2;
    QTest::newRow("import without input") << QStringList{"import-csv", "--into", "base.dat", "-o", "out.dat"} << 2;
    QTest::newRow("export without -o") << QStringList{"export-csv", "base.dat"} << 2;
    QTest::newRow("import into a missing file")
        << QStringList{"import-csv", "list.csv", "--into", "none.dat", "-o", "out.dat"} << 1;
    QTest::newRow("export of a missing file") << QStringList{"export-csv", "none.dat", "-o", "out.csv"} << 1;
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
    QCOMPARE(entries(), (QStringList{"base.dat", "list.csv"}));
}

QTEST_GUILESS_MAIN(tst_CliCsv)
#include "tst_CliCsv.moc"
