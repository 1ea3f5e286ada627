/*
 * Runs vx48-cli as a separate process in a temporary directory and checks its exit code, both
 * output streams and the files it leaves behind. Qt Test feeds the rows of each _data() function
 * to the test of the same name, with init() and cleanup() giving every row its own directory.
 * Expected files and tables are built in the test process with DataFile, MemoryImage and
 * ChannelTable. The exit codes expected are 0 for success, 1 for refused files or found
 * differences, and 2 for a wrong command line.
 */
#include "CliRun.h"
#include "TestSupport.h"
#include "core/channels/ChannelCsv.h"
#include "core/channels/ChannelTable.h"
#include "core/datafile/DataCompressor.h"
#include "core/datafile/DataFile.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace vx48;

using vx48::test::ImageChange;
// Lets a test data column hold an ImageChange, which QFETCH looks up by its registered type.
Q_DECLARE_METATYPE(ImageChange)

namespace {

using Result = vx48::test::CliResult;

// The starting point of most images here, and what "new" must write when no band is given.
MemoryImage freshImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    return image;
}

// The seed fixes the bytes, so a failing row fails with the same input on the next run.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Takes its argument by value because EncodeData() works in place. It accepts arbitrary bytes, so
// a test can wrap a faulty record in proper compression. An empty array means that encoding
// failed.
QByteArray compressed(QByteArray plain)
{
    return EncodeData(plain) ? plain : QByteArray();
}

// Fills channels 1 and 64, the two that the diff rows then change. Channel 1 has separate receive
// and transmit frequencies; channel 64 gets no transmit frequency or name here.
MemoryImage imageWithChannels()
{
    MemoryImage image = freshImage();
    ChannelTable table;
    table.setCell(1, ChannelTable::RxFreqColumn, "400.02500");
    table.setCell(1, ChannelTable::TxFreqColumn, "405.02500");
    table.setCell(1, ChannelTable::PowerColumn, "Low");
    table.setCell(1, ChannelTable::NameColumn, "AB-1");
    table.setCell(64, ChannelTable::RxFreqColumn, "145.00625");
    table.setCell(64, ChannelTable::DecodeColumn, "88.5");
    table.setCell(64, ChannelTable::EncodeColumn, "88.5");
    table.setCell(64, ChannelTable::BandwidthColumn, "Narrow");
    table.SaveCHData(image);
    return image;
}

// Returns a change that writes values upwards from address. It captures copies, because the change
// runs only after the _data() function has returned. A string literal passed as values ends at its
// first zero byte; use fromHex() or a sized QByteArray for data that contains zeros.
ImageChange bytesAt(int address, const QByteArray &values)
{
    return [=](MemoryImage &image) {
        for (qsizetype k = 0; k < values.size(); ++k)
            image.setByte(address + int(k), quint8(values[k]));
    };
}

// Where both changes touch the same byte, the second wins.
ImageChange both(ImageChange first, ImageChange second)
{
    return [=](MemoryImage &image) {
        first(image);
        second(image);
    };
}

// One line "vx48-cli: ..." and nothing more.
bool isOneErrorLine(const QByteArray &err)
{
    // Ending in a newline and holding just one puts that newline at the very end, so a second line
    // of output fails the check.
    return err.startsWith("vx48-cli: ") && err.endsWith('\n') && err.count('\n') == 1;
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, and init() and cleanup() run around each row. A new test therefore needs
// its slot declared here, or it will not run.
class tst_Cli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newWritesFreshImage_data();
    void newWritesFreshImage();
    void packAndUnpackRoundTrip_data();
    void packAndUnpackRoundTrip();
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void outputInMissingDirectoryFails_data();
    void outputInMissingDirectoryFails();
    void channelsPrintsCsv_data();
    void channelsPrintsCsv();
    void diffPrintsDifferences_data();
    void diffPrintsDifferences();
    void diffRefusesUnreadableFiles_data();
    void diffRefusesUnreadableFiles();
    void help_data();
    void help();
    void usageErrors_data();
    void usageErrors();

private:
    Result run(const QStringList &arguments) const;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    bool writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    QStringList entries() const;

    // Optional so that the directory can be destroyed and made anew between rows. It is empty
    // outside init() and cleanup(), so path(), run() and entries() may be used only inside a test.
    std::optional<QTemporaryDir> m_dir;
};

Result tst_Cli::run(const QStringList &arguments) const
{
    // The test directory is the working directory, so relative names in the arguments refer to
    // files in it.
    return vx48::test::runCli(m_dir->path(), arguments);
}

bool tst_Cli::writeFile(const QString &name, const QByteArray &bytes) const
{
    // The namespace is needed: a plain writeFile() would find this member and call itself.
    return test::writeFile(path(name), bytes);
}

QByteArray tst_Cli::readFile(const QString &name) const
{
    // Qualified for the same reason as in writeFile(). A missing file reads as empty, so compare
    // with non-empty content to prove that a file was written.
    return test::readFile(path(name));
}

QStringList tst_Cli::entries() const
{
    // Hidden entries are included so that a leftover temporary file shows up too. Sorting by name
    // lets tests compare with a fixed list.
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void tst_Cli::init()
{
    m_dir.emplace();
    // When this fails, Qt Test skips the test function for the row, so it does not run without a
    // directory.
    QVERIFY(m_dir->isValid());
}

void tst_Cli::cleanup()
{
    // Destroying the object deletes the directory with all that the row wrote.
    m_dir.reset();
}

void tst_Cli::newWritesFreshImage_data()
{
    QTest::addColumn<QStringList>("bandArguments");
    QTest::addColumn<int>("bandByte"); // -1: as in a fresh image
    QTest::addColumn<int>("modelByte"); // -1: as in a fresh image
    QTest::newRow("no band") << QStringList() << -1 << -1;
    QTest::newRow("band 0, VHF") << QStringList{"--band", "0"} << 0xF0 << 0xFE;
    // Bands 3 and 4 lie on either side of the step from VHF to UHF, where the model byte goes from
    // 0xFE to 0xFF. The band byte is 0xF0 plus the band, so band 12 gives 0xFC. This row also
    // covers the "--band=3" spelling.
    QTest::newRow("band 3, VHF") << QStringList{"--band=3"} << 0xF3 << 0xFE;
    QTest::newRow("band 4, UHF") << QStringList{"--band", "4"} << 0xF4 << 0xFF;
    QTest::newRow("band 12, UHF") << QStringList{"--band", "12"} << 0xFC << 0xFF;
}

void tst_Cli::newWritesFreshImage()
{
    QFETCH(QStringList, bandArguments);
    QFETCH(int, bandByte);
    QFETCH(int, modelByte);
    MemoryImage expected = freshImage();
    // With -1 the expected image stays fresh, so the run without a band must leave both bytes
    // alone.
    if (bandByte >= 0) {
        expected.setByte(0x3D2, quint8(bandByte));
        expected.setByte(0x3D6, quint8(modelByte));
    }

    const Result result = run(QStringList{"new", "-o", "new.dat"} + bandArguments);
    // Comparing the error stream before the exit code makes a failing run show the program's own
    // message.
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());

    MemoryImage image;
    QCOMPARE(DataFile::read(path("new.dat"), image), DataFile::ReadStatus::Ok);
    // Hex text keeps a mismatch readable in the test log.
    QCOMPARE(image.toByteArray().toHex(), expected.toByteArray().toHex());
    // Reading back proves only that the content is right; this also requires the file to match the
    // encoder's output byte for byte.
    QCOMPARE(readFile("new.dat"), DataFile::encode(expected).value());
}

void tst_Cli::packAndUnpackRoundTrip_data()
{
    QTest::addColumn<QByteArray>("imageBytes");
    QTest::newRow("fresh") << freshImage().toByteArray();
    // Here 4096 is the seed. Random bytes hardly compress, while the row of zeros below compresses
    // very well, so the two strain the format from opposite ends.
    QTest::newRow("random") << randomBytes(MemoryImage::Size, 4096);
    QTest::newRow("all zero") << QByteArray(MemoryImage::Size, '\0');
}

void tst_Cli::packAndUnpackRoundTrip()
{
    QFETCH(QByteArray, imageBytes);
    MemoryImage image;
    QVERIFY(image.assign(imageBytes));
    QVERIFY(writeFile("in.bin", imageBytes));

    const Result packed = run({"pack", "in.bin", "-o", "packed.dat"});
    QCOMPARE(packed.err, QByteArray());
    QCOMPARE(packed.exitCode, 0);
    QCOMPARE(readFile("packed.dat"), DataFile::encode(image).value());

    // Unpacks the file that pack has just written, and uses the long --output where pack used -o.
    const Result unpacked = run({"unpack", "packed.dat", "--output", "back.bin"});
    QCOMPARE(unpacked.err, QByteArray());
    QCOMPARE(unpacked.exitCode, 0);
    QCOMPARE(readFile("back.bin"), imageBytes);
}

void tst_Cli::refusedInputWritesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    const QByteArray record = DataFile::plainRecord(freshImage());
    QByteArray wrongTag = record;
    // The byte is changed before compression, so the file still decompresses and has to be refused
    // for its content.
    wrongTag[5] = 'X';
    const QByteArray dataFile = DataFile::encode(freshImage()).value();
    const QString incorrect = QStringLiteral("vx48-cli: Incorrect File Type.\n");

    // Takes the last three bytes off the compressed file, not off the record inside it.
    QTest::newRow("unpack truncated") << "unpack" << true << dataFile.chopped(3) << incorrect;
    QTest::newRow("unpack wrong tag") << "unpack" << true << compressed(wrongTag) << incorrect;
    // The compression is valid, but the record inside has one byte too many.
    QTest::newRow("unpack one byte too long") << "unpack" << true << compressed(record + 'x') << incorrect;
    QTest::newRow("unpack random bytes") << "unpack" << true << randomBytes(3000, 7) << incorrect;
    QTest::newRow("unpack raw image") << "unpack" << true << freshImage().toByteArray() << incorrect;
    // An empty file is reported as unreadable, not as a wrong type. The message is matched only up
    // to the colon, since the reason after it is left open.
    QTest::newRow("unpack empty") << "unpack" << true << QByteArray() << "vx48-cli: cannot read in: ";
    QTest::newRow("unpack missing") << "unpack" << false << QByteArray() << "vx48-cli: cannot read in: ";
    QTest::newRow("channels wrong tag") << "channels" << true << compressed(wrongTag) << incorrect;
    QTest::newRow("channels missing") << "channels" << false << QByteArray() << "vx48-cli: cannot read in: ";
    // Pack accepts exactly 4096 bytes and names the actual length otherwise: one byte short gives
    // 4095, one over gives 4097.
    QTest::newRow("pack empty") << "pack" << true << QByteArray() << "in is 0 bytes long";
    QTest::newRow("pack one byte short") << "pack" << true << QByteArray(MemoryImage::Size - 1, '\0')
                                         << "in is 4095 bytes long";
    QTest::newRow("pack one byte over") << "pack" << true << QByteArray(MemoryImage::Size + 1, '\0')
                                        << "in is 4097 bytes long";
    // A compressed file has no fixed length, so the expected number is taken from the data itself.
    QTest::newRow("pack a data file") << "pack" << true << dataFile
                                      << QStringLiteral("in is %1 bytes long").arg(dataFile.size());
    QTest::newRow("pack missing") << "pack" << false << QByteArray() << "vx48-cli: cannot read in: ";
}

void tst_Cli::refusedInputWritesNothing()
{
    QFETCH(QString, command);
    QFETCH(bool, exists);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    if (exists)
        QVERIFY(writeFile("in", input));
    // The channels command prints its table and has no -o option; passing one would end as a usage
    // error with code 2 instead of 1.
    const QStringList arguments
        = command == u"channels" ? QStringList{command, "in"} : QStringList{command, "in", "-o", "out"};

    const Result refused = run(arguments);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(isOneErrorLine(refused.err), refused.err.constData());
    QVERIFY2(refused.err.contains(message.toUtf8()), refused.err.constData());
    QCOMPARE(refused.out, QByteArray());
    // Only the input may be left: neither an output file nor a temporary one.
    QCOMPARE(entries(), exists ? QStringList{"in"} : QStringList());

    if (command == u"channels")
        return; // it writes no file
    // An existing output file stays as it was.
    QVERIFY(writeFile("out", "previous"));
    // The second run finds an output file in place. A program that opened it for writing before
    // checking the input would have emptied it.
    QCOMPARE(run(arguments).exitCode, 1);
    QCOMPARE(readFile("out"), QByteArray("previous"));
}

void tst_Cli::outputInMissingDirectoryFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("new") << QStringList{"new", "-o", "missing/out.dat"};
    QTest::newRow("unpack") << QStringList{"unpack", "in.dat", "-o", "missing/out.bin"};
    QTest::newRow("pack") << QStringList{"pack", "in.bin", "-o", "missing/out.dat"};
}

void tst_Cli::outputInMissingDirectoryFails()
{
    QFETCH(QStringList, arguments);
    // Both inputs are valid, so the output path is the only thing that can make the command fail.
    QVERIFY(DataFile::write(path("in.dat"), freshImage()));
    QVERIFY(writeFile("in.bin", freshImage().toByteArray()));

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(isOneErrorLine(result.err), result.err.constData());
    // The path must appear as it was typed. The prefix stops at the dot because the rows differ in
    // the extension.
    QVERIFY2(result.err.startsWith("vx48-cli: cannot write missing/out."), result.err.constData());
    // The program must not create the missing directory either.
    QCOMPARE(entries(), (QStringList{"in.bin", "in.dat"}));
}

void tst_Cli::channelsPrintsCsv_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QString>("header");
    const QString english = QStringLiteral("CH.,Rx Freq,Tx Freq,Dec.,Enc.,TX Power,W/N,Scan Add,BCL,VOX,OPTION,Name");
    const QString chinese
        = QStringLiteral("信道,接收频率,发射频率,解码,编码,发射功率,宽/窄,扫描添加,繁忙锁定,声控,可选,信道名称");
    // Without --lang the output must equal that of "en". The rows for "zh" cover both spellings of
    // the option and its place before the input file.
    QTest::newRow("default") << QStringList{"channels", "in.dat"} << 0 << english;
    QTest::newRow("en") << QStringList{"channels", "in.dat", "--lang", "en"} << 0 << english;
    QTest::newRow("zh") << QStringList{"channels", "in.dat", "--lang=zh"} << 1 << chinese;
    QTest::newRow("zh before the input") << QStringList{"channels", "--lang", "zh", "in.dat"} << 1 << chinese;
}

void tst_Cli::channelsPrintsCsv()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, languageIndex);
    QFETCH(QString, header);
    const MemoryImage image = imageWithChannels();
    QVERIFY(DataFile::write(path("in.dat"), image));

    const Result result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // The full comparison below takes its expected text from channelTableCsv(). This check and the
    // next tie the header and the start of channel 1 to fixed text as well.
    QVERIFY(result.out.startsWith(header.toUtf8() + '\n'));
    QVERIFY(result.out.contains("\n1,400.02500,405.02500,"));
    QCOMPARE(result.out, channelTableCsv(image, languageIndex));
    QCOMPARE(entries(), QStringList{"in.dat"});
}

void tst_Cli::diffPrintsDifferences_data()
{
    QTest::addColumn<ImageChange>("change");
    QTest::addColumn<QByteArray>("expected");
    // Records count from 0 and channels from 1, so channel 64 is record 63.
    const int channel64 = RecordAddress(63);

    QTest::newRow("equal") << ImageChange([](MemoryImage &) {}) << QByteArray();
    // Expects the channel line before the setting line. The single byte written at TimersAddress
    // moves TOT from 3m to 4m.
    QTest::newRow("one channel and one setting")
        << both(test::changeCells(1, {{ChannelTable::PowerColumn, "High"}}), bytesAt(ImageMap::TimersAddress, "\x40"))
        << QByteArray("channel 1 TX Power: Low -> High\n"
                      "setting TOT: 3m -> 4m\n");
    // Only the receive frequency is set, yet the expected line is complete: the transmit frequency
    // equals it, the other cells hold their defaults, and the name after the last comma is empty.
    QTest::newRow("channel added") << test::changeCells(5, {{ChannelTable::RxFreqColumn, "146.00000"}})
                                   << QByteArray(
                                          "channel 5 added: 146.00000,146.00000,None,None,Mid,Wide,Yes,Off,Off,Off,\n");
    // The name's last byte keeps two bits that no character uses: storing a name clears them.
    QTest::newRow("name given") << test::changeCells(64, {{ChannelTable::NameColumn, "RPT"}})
                                << "channel 64 Name: (empty) -> RPT\n0x"
            + QByteArray::number(channel64 + 13, 16).toUpper().rightJustified(4, '0') + ": FF -> FC\n";
    // The new message is "A" followed by a blank; the quotes in the expected line make that blank
    // visible.
    QTest::newRow("message ending in a blank")
        << bytesAt(ImageMap::MessageAddress, "\x0a\x25") << QByteArray("setting Power-on message: (empty) -> \"A \"\n");
    // The line says only that the password changed and shows neither the old value nor the new
    // one.
    QTest::newRow("password") << bytesAt(ImageMap::PasswordAddress, QByteArray::fromHex("01020304"))
                              << QByteArray("setting Power-on password: changed\n");
    // Six bytes from 0x10C reach 0x111 and cross the 16-byte row boundary at 0x110, so they are
    // reported as four bytes and then two.
    QTest::newRow("bytes across a row") << bytesAt(0x10C, QByteArray(6, 0x12))
                                        << QByteArray("0x010C..0x010F: FF FF FF FF -> 12 12 12 12\n"
                                                      "0x0110..0x0111: FF FF -> 12 12\n");
}

void tst_Cli::diffPrintsDifferences()
{
    QFETCH(ImageChange, change);
    QFETCH(QByteArray, expected);
    const MemoryImage before = imageWithChannels();
    MemoryImage after = before;
    change(after);
    QVERIFY(DataFile::write(path("a.dat"), before));
    QVERIFY(DataFile::write(path("b.dat"), after));

    const Result result = run({"diff", "a.dat", "b.dat"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, expected);
    // Code 1 stands for differences here and for a refused file in the next test; the empty error
    // stream checked above tells the two apart.
    QCOMPARE(result.exitCode, expected.isEmpty() ? 0 : 1);
    QCOMPARE(entries(), (QStringList{"a.dat", "b.dat"}));
}

void tst_Cli::diffRefusesUnreadableFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // The file none.dat does not exist. It stands in either position, and the message must name
    // it, not the readable one.
    QTest::newRow("first missing") << QStringList{"diff", "none.dat", "a.dat"} << QByteArray("cannot read none.dat: ");
    QTest::newRow("second missing") << QStringList{"diff", "a.dat", "none.dat"} << QByteArray("cannot read none.dat: ");
    QTest::newRow("second not a data file")
        << QStringList{"diff", "a.dat", "raw.bin"} << QByteArray("raw.bin: Incorrect File Type.");
    // The dot is the test directory itself, which exists but cannot be read as a file.
    QTest::newRow("a folder") << QStringList{"diff", "a.dat", "."} << QByteArray("cannot read .: ");
}

void tst_Cli::diffRefusesUnreadableFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QVERIFY(DataFile::write(path("a.dat"), freshImage()));
    QVERIFY(writeFile("raw.bin", freshImage().toByteArray()));

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(isOneErrorLine(result.err), result.err.constData());
    QVERIFY2(result.err.contains(message), result.err.constData());
    // Nothing may be printed when one of the files is refused, even if the other one was read.
    QCOMPARE(result.out, QByteArray());
}

void tst_Cli::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expectedLines");
    const QStringList commands{"  new [--band N] -o OUT.dat", "  unpack IN.dat -o OUT.bin", "  pack IN.bin -o OUT.dat",
        "  channels IN.dat [--lang en|zh]", "  diff A.dat B.dat", "  ports [--all]"};
    // The general help must list all the commands; + binds tighter than <<, so the lists are
    // joined before they go into the row.
    QTest::newRow("--help") << QStringList{"--help"} << QStringList{"Usage: vx48-cli <command> [options]"} + commands;
    QTest::newRow("-h") << QStringList{"-h"} << QStringList{"Usage: vx48-cli <command> [options]"} + commands;
    QTest::newRow("new") << QStringList{"new",
        "--help"} << QStringList{"Usage: vx48-cli new [--band N] -o OUT.dat", "  --band N", "  -o, --output OUT.dat"};
    QTest::newRow("unpack") << QStringList{"unpack", "-h"}
                            << QStringList{"Usage: vx48-cli unpack IN.dat -o OUT.bin", "  -o, --output OUT.bin"};
    QTest::newRow("pack") << QStringList{"pack", "--help"}
                          << QStringList{"Usage: vx48-cli pack IN.bin -o OUT.dat", "  -o, --output OUT.dat"};
    QTest::newRow("channels") << QStringList{"channels", "--help"}
                              << QStringList{"Usage: vx48-cli channels IN.dat [--lang en|zh]", "  --lang en|zh"};
    // The command's own help shows a second form with --port that the list of commands above does
    // not require.
    QTest::newRow("diff") << QStringList{"diff", "--help"}
                          << QStringList{"Usage: vx48-cli diff A.dat B.dat | diff --port DEV [--trace FILE] FILE.dat",
                                 "  --port DEV"};
    QTest::newRow("ports") << QStringList{"ports", "-h"} << QStringList{"Usage: vx48-cli ports [--all]", "  --all"};
    // Not a help text, but it follows the same rules: output on the standard stream, code 0 and no
    // files.
    QTest::newRow("version") << QStringList{"--version"} << QStringList{"vx48-cli 1.0"};
}

void tst_Cli::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expectedLines);
    const Result result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n');
    // The first line must match in full. The others are matched by their beginning and in any
    // order, so descriptions after an option can change freely.
    QCOMPARE(lines.first(), expectedLines.first());
    for (const QString &expected : expectedLines) {
        const bool found
            = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(expected); });
        QVERIFY2(found, qPrintable(expected));
    }
    QVERIFY(entries().isEmpty());
}

void tst_Cli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList();
    QTest::newRow("unknown command") << QStringList{"frobnicate", "-o", "out.dat"};
    QTest::newRow("unknown option") << QStringList{"new", "--frob", "-o", "out.dat"};
    QTest::newRow("new without -o") << QStringList{"new"};
    // An output name that is present but empty counts as a wrong command line, not as a file that
    // cannot be written.
    QTest::newRow("new with empty -o") << QStringList{"new", "-o", ""};
    QTest::newRow("-o without value") << QStringList{"new", "-o"};
    QTest::newRow("-o twice") << QStringList{"new", "-o", "out.dat", "-o", "other.dat"};
    QTest::newRow("unpack without -o") << QStringList{"unpack", "in.dat"};
    QTest::newRow("pack without -o") << QStringList{"pack", "in.bin"};
    QTest::newRow("unpack without input") << QStringList{"unpack", "-o", "out.bin"};
    QTest::newRow("channels without input") << QStringList{"channels"};
    QTest::newRow("new with an input") << QStringList{"new", "in.dat", "-o", "out.dat"};
    QTest::newRow("pack with two inputs") << QStringList{"pack", "in.bin", "in.dat", "-o", "out.dat"};
    // Bands run from 0 to 12 and must be plain digits. The rows below refuse "+3" and " 3" as
    // well, although their value would be in range.
    QTest::newRow("band 13") << QStringList{"new", "--band", "13", "-o", "out.dat"};
    QTest::newRow("band -1") << QStringList{"new", "--band", "-1", "-o", "out.dat"};
    QTest::newRow("band x") << QStringList{"new", "--band", "x", "-o", "out.dat"};
    QTest::newRow("band empty") << QStringList{"new", "--band=", "-o", "out.dat"};
    QTest::newRow("band 3.5") << QStringList{"new", "--band", "3.5", "-o", "out.dat"};
    QTest::newRow("band +3") << QStringList{"new", "--band", "+3", "-o", "out.dat"};
    QTest::newRow("band with blank") << QStringList{"new", "--band", " 3", "-o", "out.dat"};
    QTest::newRow("band 100") << QStringList{"new", "--band", "100", "-o", "out.dat"};
    QTest::newRow("lang fr") << QStringList{"channels", "in.dat", "--lang", "fr"};
    // Language codes are case-sensitive: "en" is accepted, "EN" is not.
    QTest::newRow("lang EN") << QStringList{"channels", "in.dat", "--lang", "EN"};
    QTest::newRow("channels with -o") << QStringList{"channels", "in.dat", "-o", "out.csv"};
    QTest::newRow("diff with one file") << QStringList{"diff", "in.dat"};
    QTest::newRow("diff with three files") << QStringList{"diff", "in.dat", "in.dat", "in.dat"};
    QTest::newRow("diff with -o") << QStringList{"diff", "in.dat", "in.dat", "-o", "out.txt"};
    // With --port the radio takes the place of one file, so exactly one file may follow.
    QTest::newRow("diff --port with two files") << QStringList{"diff", "--port", "radio", "in.dat", "in.dat"};
    QTest::newRow("diff --ident without --port") << QStringList{"diff", "--ident", "PROG48", "in.dat", "in.dat"};
    QTest::newRow("ports with an argument") << QStringList{"ports", "COM1"};
    QTest::newRow("read --ident ABC") << QStringList{"read", "--port", "radio", "--ident", "ABC", "-o", "out.dat"};
    QTest::newRow("write --ident ABC") << QStringList{"write", "--port", "radio", "--ident", "ABC", "in.dat"};
    QTest::newRow("write --radios 0") << QStringList{"write", "--port", "radio", "--radios", "0", "in.dat"};
    QTest::newRow("write --radios x") << QStringList{"write", "--port", "radio", "--radios", "x", "in.dat"};
    // Two radios make --wait allowed here, so the 0 is what has to be refused.
    QTest::newRow("write --radios 2 --wait 0")
        << QStringList{"write", "--port", "radio", "--radios", "2", "--wait", "0", "in.dat"};
    // Both --log and --wait belong to a run with --radios and are refused without it.
    QTest::newRow("write --log without --radios")
        << QStringList{"write", "--port", "radio", "--log", "log.csv", "in.dat"};
    QTest::newRow("write --wait without --radios") << QStringList{"write", "--port", "radio", "--wait", "5", "in.dat"};
}

void tst_Cli::usageErrors()
{
    QFETCH(QStringList, arguments);
    // Valid inputs are in place, so code 2 must come from the command line and not from a missing
    // file.
    QVERIFY(DataFile::write(path("in.dat"), freshImage()));
    QVERIFY(writeFile("in.bin", freshImage().toByteArray()));

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(isOneErrorLine(result.err), result.err.constData());
    QCOMPARE(result.out, QByteArray());
    // No output may appear under the names the rows use, such as out.dat, other.dat or log.csv.
    QCOMPARE(entries(), (QStringList{"in.bin", "in.dat"}));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_Cli.moc"
