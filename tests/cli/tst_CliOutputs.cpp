/*
 * Runs the vx48-cli program as a child process beside an emulated radio and checks which output
 * paths it refuses. A data row supplies an argument list holding placeholders; the test function
 * fills in "OUT", run() fills in the terminal paths, starts the program and returns its exit code
 * and output. The checks then compare the message word for word and look at the files and at what
 * the radio received. The folder, the radio and the input files are built anew for each row, so a
 * damaged m.dat cannot affect the next one.
 */
#include "LinkPace.h"
#include "SpecialFile.h"
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"
#include "core/serial/PseudoTerminal.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace vx48;
using namespace vx48::test;

namespace {

// Long enough for a write at the test pace; a command that waits on a FIFO never ends.
constexpr int WaitMs = 30'000;

struct Result
{
    // Also stays -1 after a crash, so a hang or a crash can never pass for the exit code 1 of a
    // refusal.
    int exitCode = -1; // -1: still running after WaitMs, or killed
    QByteArray out;
    QByteArray err;
};

// One line "vx48-cli: ..." and nothing more.
bool isOneErrorLine(const QByteArray &err)
{
    // The last two conditions together mean that the one newline is the final byte, so a second
    // line or a missing line end fails. Empty output fails at the prefix.
    return err.startsWith("vx48-cli: ") && err.endsWith('\n') && err.count('\n') == 1;
}

bool isCharacterDevice(const QString &path)
{
    // stat() follows symbolic links, so a link to a device counts as a device. A path that does
    // not exist gives false.
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// A channel list of one channel, as export-csv writes it.
const QByteArray ChannelList = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                               "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
                               "1,LIST,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n";

} // namespace

// Every file vx48-cli writes (-o, --save, --trace, --log) is refused before anything is sent or
// written when it is a device, a FIFO or a socket, or when writing it would damage an input or
// another output of the same command.
class tst_CliOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void specialFileIsNeverWritten_data();
    void specialFileIsNeverWritten();
    void outputOntoAnotherFile_data();
    void outputOntoAnotherFile();

private:
    // Usable between init() and cleanup() only, because m_dir is empty outside them.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Runs vx48-cli in the temporary folder while this process serves the virtual radio; the
    // arguments "PORT" and "DEVICE" stand for the radio's device and another terminal device.
    Result run(QStringList arguments) const;

    // Optional so that each row can have a new folder: resetting it deletes the old folder with
    // its contents. Being declared first, it is also destroyed last, after the radio and the
    // terminal.
    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<RadioEmulator> m_radio;
    std::unique_ptr<PseudoTerminal> m_device;
    MemoryImage m_master;
};

void tst_CliOutputs::initTestCase()
{
    // The radio made in init() gets the same TestPace, so both ends of the link are set from one
    // constant.
    setProgramPace(TestPace);
}

void tst_CliOutputs::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_radio = std::make_unique<RadioEmulator>(radioAt(TestPace, false));
    QVERIFY(m_radio->start());
    m_device = std::make_unique<PseudoTerminal>();
    QVERIFY(m_device->open());
    m_master = randomImage(7);
    // m.dat is the valid input of most rows and the file that the second test tries to overwrite.
    // A failed check in init() keeps the test function from running.
    QVERIFY(DataFile::write(path("m.dat"), m_master));
    QVERIFY(writeFile(path("list.csv"), ChannelList));
}

void tst_CliOutputs::cleanup()
{
    m_device.reset();
    m_radio.reset();
    m_dir.reset();
}

Result tst_CliOutputs::run(QStringList arguments) const
{
    // The match is case-sensitive, so in {"read", "--port", "PORT"} the option stays and only the
    // third entry becomes the device path.
    arguments.replaceInStrings(QStringLiteral("PORT"), m_radio->devicePath());
    arguments.replaceInStrings(QStringLiteral("DEVICE"), m_device->slavePath());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A program that follows the XDG variables then keeps its settings and data in the temporary
    // folder, and the user's own neither influence the result nor get changed.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    // Rows use bare names such as m.dat, r.dat and soft.dat, which resolve against this folder.
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(VX48_CLI), arguments);
    Result result;
    // qWaitFor() keeps the event loop of this process turning while the child runs. A blocking
    // wait on the process would stop events from being handled here, and the child could be
    // waiting for an answer from this side.
    const bool ended = QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, WaitMs);
    if (!ended) {
        // The wait after the kill lets the child end before the QProcess is destroyed. The result
        // goes back with exit code -1 and empty output.
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void tst_CliOutputs::specialFileIsNeverWritten_data()
{
    QTest::addColumn<QStringList>("arguments"); // "OUT": the special file
    QTest::addColumn<QString>("kind"); // "fifo", "socket" or "device"
    QTest::addColumn<QString>("option");

    // Shared by the rows that talk to the radio. In those rows + binds tighter than <<, so the
    // lists are joined first and enter the column as one list.
    const QStringList port{"--port", "PORT"};
    QTest::newRow("new -o FIFO") << QStringList{"new", "-o", "OUT"} << "fifo"
                                 << "-o";
    QTest::newRow("new -o socket") << QStringList{"new", "-o", "OUT"} << "socket"
                                   << "-o";
    QTest::newRow("new -o device") << QStringList{"new", "-o", "OUT"} << "device"
                                   << "-o";
    QTest::newRow("unpack -o FIFO") << QStringList{"unpack", "m.dat", "-o", "OUT"} << "fifo"
                                    << "-o";
    QTest::newRow("export-csv -o socket") << QStringList{"export-csv", "m.dat", "-o", "OUT"} << "socket"
                                          << "-o";
    QTest::newRow("import-csv -o FIFO") << QStringList{"import-csv", "list.csv", "--into", "m.dat", "-o", "OUT"}
                                        << "fifo"
                                        << "-o";
    QTest::newRow("read -o FIFO") << QStringList{"read"} + port + QStringList{"-o", "OUT"} << "fifo"
                                  << "-o";
    // Opening a FIFO for writing blocks until somebody opens it for reading. A program that opened
    // it without looking first would hang here until WaitMs. The good output r.dat must not appear
    // either, although only the trace is at fault.
    QTest::newRow("read --trace FIFO without a reader")
        << QStringList{"read"} + port + QStringList{"-o", "r.dat", "--trace", "OUT"} << "fifo"
        << "--trace";
    QTest::newRow("write --trace socket")
        << QStringList{"write"} + port + QStringList{"--trace", "OUT", "m.dat"} << "socket"
        << "--trace";
    QTest::newRow("write --log FIFO without a reader")
        << QStringList{"write"} + port + QStringList{"--radios", "1", "--log", "OUT", "m.dat"} << "fifo"
        << "--log";
    // "OUT" becomes the terminal of m_device here, not the one the radio answers on, so port and
    // output are different devices.
    QTest::newRow("tune --trace device") << QStringList{"tune"} + port + QStringList{"--item", "A1", "--trace", "OUT"}
                                         << "device"
                                         << "--trace";
    QTest::newRow("simulate --save FIFO") << QStringList{"simulate", "--link", "radio", "--save", "OUT"} << "fifo"
                                          << "--save";
    QTest::newRow("simulate --trace socket") << QStringList{"simulate", "--link", "radio", "--trace", "OUT"} << "socket"
                                             << "--trace";
}

// The command fails at once with one line naming the option and what the file is; the file stays
// what it was, and the radio hears nothing.
void tst_CliOutputs::specialFileIsNeverWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kind);
    QFETCH(QString, option);
    std::optional<SpecialFile> special;
    // The device rows use the terminal that init() has opened. The other kinds get a special file
    // made in the temporary folder.
    QString out = m_device->slavePath();
    if (kind != u"device") {
        out = path(QStringLiteral("special"));
        // Held by the optional until the test returns, so it is still there for the isStill()
        // check after the command.
        special.emplace(out, kind == u"fifo" ? SpecialFile::Kind::Fifo : SpecialFile::Kind::Socket);
        QVERIFY(special->made());
    }
    arguments.replaceInStrings(QStringLiteral("OUT"), out);

    const Result result = run(arguments);

    QCOMPARE(result.exitCode, 1);
    QVERIFY2(isOneErrorLine(result.err), result.err.constData());
    const QString what = kind == u"fifo" ? QStringLiteral("a named pipe (FIFO)")
        : kind == u"socket"              ? QStringLiteral("a socket")
                                         : QStringLiteral("a device");
    // With -o and a FIFO the line reads "vx48-cli: -o: <path> is a named pipe (FIFO), not a file:
    // nothing is written to it." The three-argument arg() fills all places in one pass, so a
    // percent sign in the path is not taken for a place.
    const QString line
        = QStringLiteral("vx48-cli: %1: %2 is %3, not a file: nothing is written to it.\n").arg(option, out, what);
    QCOMPARE(QString::fromUtf8(result.err), line);
    // For a device row the optional is empty and the path itself is tested; a program that
    // replaced the device by a regular file would fail here.
    QVERIFY(special ? special->isStill() : isCharacterDevice(out));
    QVERIFY(m_radio->receivedFrames().isEmpty());
    // r.dat is the harmless second output of the read --trace row, and radio is the --link name of
    // the simulate rows. Neither may be left behind by a refused command.
    QVERIFY(!QFileInfo::exists(path("r.dat")));
    QVERIFY(!QFileInfo::exists(path("radio")));
    QVERIFY(devNullIsIntact());
}

void tst_CliOutputs::outputOntoAnotherFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // the whole standard error of a refusal

    const QStringList port{"--port", "PORT"};
    // %1 is the option and %2 the output as typed on the command line, so "./m.dat" must come back
    // as "./m.dat". The input is m.dat in each row that uses this text.
    const QString onInput = QStringLiteral(
        "vx48-cli: %1: %2 is the same file as the input m.dat: writing to it would damage the input, so nothing is "
        "written.\n");
    QTest::newRow("write --log onto the data file written")
        << QStringList{"write"} + port + QStringList{"--radios", "1", "--log", "m.dat", "m.dat"} << 1
        << onInput.arg("--log", "m.dat");
    QTest::newRow("write --log onto a hard link of it")
        << QStringList{"write"} + port + QStringList{"--radios", "1", "--log", "hard.dat", "m.dat"} << 1
        << onInput.arg("--log", "hard.dat");
    QTest::newRow("write --log onto a symbolic link to it")
        << QStringList{"write"} + port + QStringList{"--radios", "1", "--log", "soft.dat", "m.dat"} << 1
        << onInput.arg("--log", "soft.dat");
    QTest::newRow("write --trace onto the data file written") << QStringList{"write"} + port
            + QStringList{"--trace", "m.dat", "m.dat"} << 1 << onInput.arg("--trace", "m.dat");
    // The two spellings differ, so comparing the path texts alone would miss that they name one
    // file.
    QTest::newRow("diff --port --trace onto the data file compared") << QStringList{"diff"} + port
            + QStringList{"--trace", "./m.dat", "m.dat"} << 1 << onInput.arg("--trace", "./m.dat");
    QTest::newRow("simulate --trace onto its --image") << QStringList{"simulate", "--link", "radio", "--image", "m.dat",
        "--trace", "soft.dat"} << 1 << onInput.arg("--trace", "soft.dat");
    // r.dat does not exist when the command starts, unlike the targets of the rows above, so the
    // clash is between two files still to be made.
    QTest::newRow("read --trace onto its -o")
        << QStringList{"read"} + port + QStringList{"-o", "r.dat", "--trace", "r.dat"} << 1
        << "vx48-cli: -o: r.dat is the same file as r.dat, which is written too: one would destroy the other, so "
           "nothing is written.\n";
    // Reads everything before it writes: an edit in place.
    QTest::newRow("import-csv -o its --into")
        << QStringList{"import-csv", "list.csv", "--into", "m.dat", "-o", "m.dat"} << 0 << QString();
}

// The same file is found by device and inode: through a hard link or a symbolic link as well.
void tst_CliOutputs::outputOntoAnotherFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    // On Unix this makes a symbolic link, while ::link() below makes a second name for the same
    // inode. Both exist in every row, whether it uses them or not.
    QVERIFY(QFile::link(path("m.dat"), path("soft.dat")));
    QCOMPARE(::link(QFile::encodeName(path("m.dat")).constData(), QFile::encodeName(path("hard.dat")).constData()), 0);
    // Taken after the links are made and before the command, for the byte comparison at the end.
    const QByteArray before = readFile(path("m.dat"));

    const Result result = run(arguments);

    QCOMPARE(result.exitCode, exitCode);
    MemoryImage after;
    // m.dat must still be a readable data file in both outcomes, the refusal and the edit in
    // place.
    QCOMPARE(DataFile::read(path("m.dat"), after), DataFile::ReadStatus::Ok);
    // The edit in place is meant to change m.dat, so it is judged by content: channel 1 must carry
    // the name LIST from list.csv. The checks below expect unchanged bytes and hold for refusals
    // only.
    if (exitCode == 0) {
        ChannelTable table;
        table.LoadChannelTable(after);
        QCOMPARE(table.cell(1, ChannelTable::NameColumn), QStringLiteral("LIST"));
        return;
    }
    QCOMPARE(QString::fromUtf8(result.err), error);
    QCOMPARE(readFile(path("m.dat")), before);
    QVERIFY(m_radio->receivedFrames().isEmpty());
    QVERIFY(!QFileInfo::exists(path("r.dat")));
}

QTEST_GUILESS_MAIN(tst_CliOutputs)
#include "tst_CliOutputs.moc"
