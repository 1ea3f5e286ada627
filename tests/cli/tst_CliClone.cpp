#include "LinkPace.h"
#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "core/datafile/DataFile.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

// Random bytes with 128 channels inside the virtual radio's bands.
MemoryImage radioImage()
{
    MemoryImage image = randomImage(21);
    storeChannels(image, [](int row) {
        const QString rx = QStringLiteral("%1.02500").arg(row % 2 ? 150 : 430);
        return QStringList{
            rx, rx, "None", "D023N", "Low", "Narrow", "No", "Off", "On", "On", "Off", QStringLiteral("R%1").arg(row)};
    });
    return image;
}

// Runs vx48-cli to its end; returns its exit code.
int runCli(const QStringList &arguments, QByteArray *err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(VX48_CLI), arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A vx48-cli that runs while this process goes on serving its own virtual radios.
class CliRun
{
public:
    explicit CliRun(
        const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(VX48_CLI), arguments);
    }

    // Waits (serving events) until the program ended, or until stop() is true; false on a timeout.
    bool wait(const std::function<bool()> &stop = {})
    {
        return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning || (stop && stop()); }, 120000);
    }
    bool finished() const { return m_process.state() == QProcess::NotRunning; }
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    QByteArray err() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};

// A virtual radio in this process, answering at once.
std::unique_ptr<RadioEmulator> startedRadio()
{
    auto radio = std::make_unique<RadioEmulator>(radioAt(TestPace, false));
    return radio->start() ? std::move(radio) : nullptr;
}

// A virtual radio served by "vx48-cli simulate" until stop().
class SimulatedRadio
{
public:
    SimulatedRadio(const QString &link, const QStringList &extra)
    {
        m_process.start(QStringLiteral(VX48_CLI), QStringList{"simulate", "--no-pace", "--link", link} + extra);
        m_ready = QTest::qWaitFor([&link] { return QFileInfo(link).isSymLink(); }, 10000);
    }
    ~SimulatedRadio() { stop(); }

    bool ready() const { return m_ready; }

    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitCode() == 0;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(10000) && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

class tst_CliClone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readAndWriteRoundTrip();
    void readFromSilentDeviceFails();
    void missingDevice_data();
    void missingDevice();
    void unwritableOutputSendsNothing_data();
    void unwritableOutputSendsNothing();
    void progressNeverGoesBack();
    void lostPortIsReported();
    void readKeepsBackup_data();
    void readKeepsBackup();
    void writeVerify_data();
    void writeVerify();
    void writeReportsChannelsOutsideBands_data();
    void writeReportsChannelsOutsideBands();
    void traceFileThatCannotBeOpened_data();
    void traceFileThatCannotBeOpened();
    void diffWithRadio_data();
    void diffWithRadio();

private:
    QTemporaryDir m_dataHome;
};

// Every read keeps a backup: here in a temporary folder, however the test is run (the programs
// started inherit the variables, and with them the test pace).
void tst_CliClone::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    setProgramPace(TestPace);
}

void tst_CliClone::readAndWriteRoundTrip()
{
    QTemporaryDir dir;
    const MemoryImage radioImage = ::radioImage();
    QVERIFY(DataFile::write(dir.filePath("radio.dat"), radioImage));
    const QString link = dir.filePath("radio");
    SimulatedRadio radio(link, {"--image", dir.filePath("radio.dat"), "--save", dir.filePath("after.dat")});
    QVERIFY(radio.ready());

    QByteArray err;
    QCOMPARE(runCli({"read", "--port", link, "-o", dir.filePath("read.dat")}, &err), 0);
    QVERIFY2(err.contains("reading 50%") && err.endsWith("reading done\n"), err.constData());
    MemoryImage read;
    QCOMPARE(DataFile::read(dir.filePath("read.dat"), read), DataFile::ReadStatus::Ok);
    MemoryImage fresh;
    InitMemoryImage(fresh);
    for (int address = 0; address < MemoryImage::Size; ++address) {
        const quint8 expected = isReadAddress(address) ? radioImage.byte(address) : fresh.byte(address);
        QCOMPARE(read.byte(address), expected);
    }

    // Writing what was read leaves the radio's channels and settings as they were.
    QCOMPARE(runCli({"write", "--port", link, dir.filePath("read.dat")}), 0);
    QVERIFY(radio.stop());
    MemoryImage after;
    QCOMPARE(DataFile::read(dir.filePath("after.dat"), after), DataFile::ReadStatus::Ok);
    for (int record = 0; record < 128; ++record) {
        const int address = RecordAddress(record);
        QCOMPARE(after.toByteArray().mid(address, RecordSize), read.toByteArray().mid(address, RecordSize));
    }
    QCOMPARE(after.toByteArray().mid(0xF00, 0x60), radioImage.toByteArray().mid(0xF00, 0x60));
}

void tst_CliClone::readFromSilentDeviceFails()
{
    // A virtual radio that expects another identification never answers.
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    SimulatedRadio radio(link, {"--ident", "OTHER1"});
    QVERIFY(radio.ready());
    const QString output = dir.filePath("read.dat");
    QByteArray err;
    QCOMPARE(runCli({"read", "--port", link, "--ident", "PROG48", "-o", output}, &err), 1);
    QVERIFY2(err.contains("does not answer"), err.constData());
    QVERIFY(!QFileInfo::exists(output));
}

void tst_CliClone::missingDevice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("read") << QStringList{"read", "--port", "@DIR@/none", "-o", "@DIR@/out.dat"};
    QTest::newRow("write") << QStringList{"write", "--port", "@DIR@/none", "@DIR@/in.dat"};
    QTest::newRow("write --radios") << QStringList{
        "write", "--port", "@DIR@/none", "@DIR@/in.dat", "--radios", "2", "--log", "@DIR@/log.csv"};
}

void tst_CliClone::missingDevice()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    MemoryImage image;
    InitMemoryImage(image);
    QVERIFY(DataFile::write(dir.filePath("in.dat"), image));
    arguments.replaceInStrings("@DIR@", dir.path());
    QByteArray err;
    QCOMPARE(runCli(arguments, &err), 1);
    QVERIFY2(err.startsWith("vx48-cli: cannot open") && err.count('\n') == 1, err.constData());
    QVERIFY(!QFileInfo::exists(dir.filePath("out.dat")));
    QVERIFY(!QFileInfo::exists(dir.filePath("log.csv")));
}

void tst_CliClone::unwritableOutputSendsNothing_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("missing folder") << "@DIR@/missing/read.dat";
    QTest::newRow("a folder") << "@DIR@";
}

// The radio's data would be lost after the whole transfer: the output is refused first.
void tst_CliClone::unwritableOutputSendsNothing()
{
    QFETCH(QString, output);
    QTemporaryDir dir;
    output.replace("@DIR@", dir.path());
    const auto radio = startedRadio();
    QVERIFY(radio);

    CliRun cli({"read", "--port", radio->devicePath(), "-o", output});
    QVERIFY(cli.wait());
    const QByteArray err = cli.err();
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY2(err.startsWith("vx48-cli: cannot write " + output.toLocal8Bit()) && err.count('\n') == 1, err.constData());
    QTest::qWait(100); // whatever was sent has arrived
    QCOMPARE(radio->receivedFrames(), QList<QByteArray>());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// An automatic retry is said, and the percentage shown stays at the step reached.
void tst_CliClone::progressNeverGoesBack()
{
    const auto radio = startedRadio();
    QVERIFY(radio);
    int requests = 0;
    radio->setReplyFilter([&requests](const QByteArray &frame, const QByteArray &reply) {
        if (frame.startsWith('R') && ++requests == 100)
            return QByteArray(); // no reply to the 100th read request, once
        return reply;
    });
    QTemporaryDir dir;

    CliRun cli({"read", "--port", radio->devicePath(), "-o", dir.filePath("read.dat")});
    QVERIFY(cli.wait());
    const QString err = QString::fromLocal8Bit(cli.err());
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(requests, 140); // 139 read requests, one of them twice
    const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains("vx48-cli: reading 71%, no good reply: retrying (1 of 7)"), qPrintable(err));
    QCOMPARE(lines.constLast(), "vx48-cli: reading done");
    int shown = -1;
    for (const QString &line : lines) {
        const QString number = line.section(u' ', 2, 2).section(u'%', 0, 0);
        if (line.startsWith("vx48-cli: reading ") && !number.isEmpty() && number != u"done") {
            QVERIFY2(number.toInt() >= shown, qPrintable(err));
            shown = number.toInt();
        }
    }
    QCOMPARE(shown, 90);
}

// A cable pulled during a transfer: the device goes away. Nothing but the tool's own lines
// reaches standard error, and the last one says what happened.
void tst_CliClone::lostPortIsReported()
{
    auto radio = startedRadio();
    QVERIFY(radio);
    QTemporaryDir dir;
    const QString output = dir.filePath("read.dat");

    CliRun cli({"read", "--port", radio->devicePath(), "-o", output});
    QVERIFY(cli.wait([&] { return radio->receivedFrames().size() >= 30; }));
    QVERIFY(!cli.finished());
    radio.reset(); // the device disappears
    QVERIFY(cli.wait());
    const QString err = QString::fromLocal8Bit(cli.err());
    QCOMPARE(cli.exitCode(), 1);
    const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines)
        QVERIFY2(line.startsWith("vx48-cli: "), qPrintable(err));
    QVERIFY2(lines.constLast().startsWith("vx48-cli: lost the serial port "), qPrintable(err));
    QVERIFY(!QFileInfo::exists(output));
}

void tst_CliClone::readKeepsBackup_data()
{
    QTest::addColumn<bool>("usable"); // whether the backup folder can be made
    QTest::newRow("saved") << true;
    QTest::newRow("folder cannot be made") << false;
}

// The read is kept as a backup under $XDG_DATA_HOME; a backup that fails is one warning line, and
// the read still succeeds and writes its output.
void tst_CliClone::readKeepsBackup()
{
    QFETCH(bool, usable);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("file"), "not a folder"));
    const QString dataHome = usable ? dir.filePath("data") : dir.filePath("file");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    const auto radio = startedRadio();
    QVERIFY(radio);
    radio->loadImage(radioImage());
    const QString output = dir.filePath("read.dat");

    CliRun cli({"read", "--port", radio->devicePath(), "-o", output}, environment);
    QVERIFY(cli.wait());
    const QString err = QString::fromLocal8Bit(cli.err());
    QCOMPARE(cli.exitCode(), 0);
    MemoryImage read;
    QCOMPARE(DataFile::read(output, read), DataFile::ReadStatus::Ok);
    const QStringList warnings = err.split(u'\n').filter("warning");
    const QString folder = dataHome + "/vx48/backups";
    if (!usable) {
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith("vx48-cli: warning: the backup of the read was not saved: ")
                && warnings.first().contains(folder),
            qPrintable(err));
        QVERIFY(err.endsWith("vx48-cli: reading done\n" + warnings.first() + "\n"));
        return;
    }
    QCOMPARE(warnings, QStringList());
    const QStringList backups = QDir(folder).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY2(QRegularExpression(R"(^read-\d{4}-\d\d-\d\d_\d{6}\.dat$)").match(backups.first()).hasMatch(),
        qPrintable(backups.first()));
    MemoryImage backup;
    QCOMPARE(DataFile::read(folder + u'/' + backups.first(), backup), DataFile::ReadStatus::Ok);
    COMPARE_IMAGES(backup, read);
}

void tst_CliClone::writeVerify_data()
{
    QTest::addColumn<bool>("storesWrongly");
    QTest::newRow("radio stores all") << false;
    QTest::newRow("radio stores three wrong bytes") << true;
}

// write --verify reads the written memory back: a byte the radio stored wrongly fails the write
// with its first address and the count, and says where the trace is.
void tst_CliClone::writeVerify()
{
    QFETCH(bool, storesWrongly);
    QTemporaryDir dir;
    QVERIFY(DataFile::write(dir.filePath("in.dat"), radioImage()));
    const auto radio = startedRadio();
    QVERIFY(radio);
    if (storesWrongly) {
        // Radio 0xAA1C, 0xAA1D and 0xAA2F (image 0xA1C, 0xA1D, 0xA2F) keep other bytes.
        radio->setWriteFilter([](const QByteArray &frame) {
            QByteArray stored = frame;
            const auto spoil = [&stored](int offset) { stored[4 + offset] = char(~stored[4 + offset]); };
            if (frame.startsWith(requestHeader('W', 16, 0xAA10))) {
                spoil(0xC);
                spoil(0xD);
            }
            if (frame.startsWith(requestHeader('W', 16, 0xAA20)))
                spoil(0xF);
            return stored;
        });
    }
    const QString trace = dir.filePath("trace.txt");

    CliRun cli({"write", "--port", radio->devicePath(), "--verify", "--trace", trace, dir.filePath("in.dat")});
    QVERIFY(cli.wait());
    const QStringList lines = QString::fromLocal8Bit(cli.err()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains("vx48-cli: writing done") && lines.contains("vx48-cli: verifying 90%"),
        qPrintable(lines.join(u'\n')));
    QCOMPARE(radio->receivedFrames().size(), 127 + 127);
    if (!storesWrongly) {
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(lines.constLast(), "vx48-cli: verifying done");
        return;
    }
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(lines.mid(lines.size() - 2),
        (QStringList{
            "vx48-cli: Verify failed: 3 bytes differ, first at 0x0A1C", "vx48-cli: the serial trace is in " + trace}));
    QVERIFY(!lines.contains("vx48-cli: verifying done"));
}

void tst_CliClone::writeReportsChannelsOutsideBands_data()
{
    QTest::addColumn<bool>("verify");
    QTest::newRow("write") << false;
    // The read-back compares with what was sent: a channel sent empty is no difference.
    QTest::newRow("write --verify") << true;
}

// Each channel that the write sent empty, as the radio's bands do not hold it, is a warning line;
// the transfer itself succeeded.
void tst_CliClone::writeReportsChannelsOutsideBands()
{
    QFETCH(bool, verify);
    QTemporaryDir dir;
    MemoryImage image = radioImage();
    changeCells(2, {{ChannelTable::RxFreqColumn, "200.00000"}, {ChannelTable::TxFreqColumn, "200.00000"}})(image);
    changeCells(9, {{ChannelTable::RxFreqColumn, "500.00000"}, {ChannelTable::TxFreqColumn, "505.00000"}})(image);
    QVERIFY(DataFile::write(dir.filePath("in.dat"), image));
    const auto radio = startedRadio();
    QVERIFY(radio);

    QStringList arguments{"write", "--port", radio->devicePath(), dir.filePath("in.dat")};
    if (verify)
        arguments.append("--verify");
    CliRun cli(arguments);
    QVERIFY(cli.wait());
    const QString err = QString::fromLocal8Bit(cli.err());
    QCOMPARE(cli.exitCode(), 0);
    const auto warning = [](int channel, const char *rx, const char *tx) {
        return QStringLiteral("vx48-cli: warning: channel %1 (receive %2 MHz, transmit %3 MHz) lies outside the "
                              "radio's bands (136.0-174.0 MHz and 400.0-480.0 MHz): written as an empty channel")
            .arg(channel)
            .arg(rx, tx);
    };
    QCOMPARE(err.split(u'\n').filter("warning"),
        (QStringList{warning(2, "200.00000", "200.00000"), warning(9, "500.00000", "505.00000")}));
    const QByteArray written = radio->image().toByteArray();
    QCOMPARE(written.mid(RecordAddress(0), RecordSize), image.toByteArray().mid(RecordAddress(0), RecordSize));
    QCOMPARE(written.mid(RecordAddress(1), RecordSize), QByteArray(RecordSize, char(0xFF)));
    QCOMPARE(written.mid(RecordAddress(8), RecordSize), QByteArray(RecordSize, char(0xFF)));
}

void tst_CliClone::traceFileThatCannotBeOpened_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("read") << QStringList{"read", "--port", "@DEV@", "-o", "@DIR@/out.dat"};
    QTest::newRow("write") << QStringList{"write", "--port", "@DEV@", "@DIR@/in.dat"};
    QTest::newRow("tune") << QStringList{"tune", "--port", "@DEV@", "--item", "A1"};
    QTest::newRow("simulate") << QStringList{"simulate", "--link", "@DIR@/radio"};
}

// A trace that cannot be written is refused before anything is sent.
void tst_CliClone::traceFileThatCannotBeOpened()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    MemoryImage image;
    InitMemoryImage(image);
    QVERIFY(DataFile::write(dir.filePath("in.dat"), image));
    const auto radio = startedRadio();
    QVERIFY(radio);
    arguments.replaceInStrings("@DIR@", dir.path());
    arguments.replaceInStrings("@DEV@", radio->devicePath());
    const QString trace = dir.filePath("missing/trace.txt");

    CliRun cli(arguments + QStringList{"--trace", trace});
    QVERIFY(cli.wait());
    const QByteArray err = cli.err();
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY2(err.startsWith("vx48-cli: cannot open the trace file " + trace.toLocal8Bit()) && err.count('\n') == 1,
        err.constData());
    QTest::qWait(100); // whatever was sent has arrived
    QCOMPARE(radio->receivedFrames(), QList<QByteArray>());
    QVERIFY(!QFileInfo::exists(dir.filePath("out.dat")));
    QVERIFY(!QFileInfo(dir.filePath("radio")).isSymLink());
}

void tst_CliClone::diffWithRadio_data()
{
    QTest::addColumn<ImageChange>("inFile"); // what the file holds besides the radio image
    QTest::addColumn<bool>("written"); // the file written into the radio, or its bytes loaded as they are
    QTest::addColumn<ImageChange>("inRadio"); // what happens to the radio's memory after that
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("backups");
    const ImageChange none = [](MemoryImage &) {};
    // A channel outside the radio's bands, which a write sends empty.
    const ImageChange outsideBands
        = test::changeCells(5, {{ChannelTable::RxFreqColumn, "300.02500"}, {ChannelTable::TxFreqColumn, "300.02500"}});
    QTest::newRow("radio holds the file") << outsideBands << true << none << QStringList() << QByteArray() << 0 << 1;
    QTest::newRow("one channel changed in the radio")
        << outsideBands << true << test::changeCells(3, {{ChannelTable::PowerColumn, "High"}}) << QStringList()
        << QByteArray("channel 3 TX Power: Low -> High\n") << 1 << 1;
    QTest::newRow("radio does not answer")
        << outsideBands << true << none << QStringList{"--ident", "OTHER1"} << QByteArray() << 3 << 0;
    // The channel indexes point to an empty channel, which a write would replace by the first
    // programmed one; the radio holds the file's own bytes.
    const ImageChange indexesOnEmptyChannel = [](MemoryImage &image) {
        test::changeCells(1, {{ChannelTable::RxFreqColumn, ""}})(image);
        for (const int address : ImageMap::ChannelIndexAddresses)
            image.setByte(address, 0x00);
    };
    QTest::newRow("radio holds the file's bytes as they are")
        << indexesOnEmptyChannel << false << none << QStringList() << QByteArray() << 0 << 1;
    QTest::newRow("radio holds the file's bytes, one channel changed")
        << indexesOnEmptyChannel << false << test::changeCells(3, {{ChannelTable::PowerColumn, "High"}})
        << QStringList() << QByteArray("channel 3 TX Power: Low -> High\n") << 1 << 1;
}

// diff --port reads the radio (keeping the usual backup) and prints how it differs from the file.
// A radio the file was written into holds it, although the write sent a channel outside the
// radio's bands empty; so does a radio that holds the file's bytes as they are, although a write
// would have adjusted its channel indexes.
void tst_CliClone::diffWithRadio()
{
    QFETCH(ImageChange, inFile);
    QFETCH(bool, written);
    QFETCH(ImageChange, inRadio);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, out);
    QFETCH(int, exitCode);
    QFETCH(int, backups);
    QTemporaryDir dir;
    MemoryImage file = radioImage();
    inFile(file);
    QVERIFY(DataFile::write(dir.filePath("file.dat"), file));
    const auto radio = startedRadio();
    QVERIFY(radio);
    if (written) {
        CliRun write({"write", "--port", radio->devicePath(), dir.filePath("file.dat")});
        QVERIFY(write.wait());
        QCOMPARE(write.exitCode(), 0);
    } else {
        radio->loadImage(file);
    }
    MemoryImage memory = radio->image();
    inRadio(memory);
    radio->loadImage(memory);
    radio->clearReceivedFrames();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));

    QProcess diff;
    diff.setProcessEnvironment(environment);
    diff.start(VX48_CLI, QStringList{"diff", "--port", radio->devicePath(), dir.filePath("file.dat")} + options);
    QVERIFY(QTest::qWaitFor([&] { return diff.state() == QProcess::NotRunning; }, 120000));
    QCOMPARE(diff.readAllStandardOutput(), out);
    QCOMPARE(diff.exitStatus(), QProcess::NormalExit);
    QCOMPARE(diff.exitCode(), exitCode);
    QCOMPARE(QDir(dir.filePath("data/vx48/backups")).entryList(QDir::Files).size(), backups);
    // Nothing is written into the radio.
    for (const QByteArray &frame : radio->receivedFrames())
        QVERIFY(!frame.startsWith('W'));
}

QTEST_GUILESS_MAIN(tst_CliClone)
#include "tst_CliClone.moc"
