/*
 * Runs the command-line tool's simulate command as a child process and plays the programmer at the
 * other end of its pseudo-terminal. Each test row gets a fresh temporary folder for the link, the
 * images and the settings file, so anything placed there must exist before start(). A serving
 * radio is ready once waitForLink() sees its link; only then can openPort() and receive() talk to
 * it. Where the program should refuse, finish() waits for it to end by itself. The tests then
 * judge the exit code (0 stopped by a signal, 1 refused or unusable path, 2 bad arguments), the
 * single error line and what is left on disk.
 */
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>

#include <sys/types.h>

using namespace vx48;
using namespace vx48::test;

namespace {

// Upper limit for a single wait, not a delay: a wait ends as soon as its condition holds, so a
// larger value costs time only when something fails to happen.
constexpr int WaitMs = 10'000;

// The bytes 05 50 give 0x0550 = 1360. The quint8 casts matter where char is signed: in 4000 = 0F
// A0 the low byte would otherwise extend to a negative number and turn the result into 0xFFA0.
// offset + 1 must lie within bytes.
quint16 bigEndianAt(const QByteArray &bytes, int offset)
{
    return quint16(quint8(bytes[offset]) << 8 | quint8(bytes[offset + 1]));
}

// One line "vx48-cli: ..." and nothing more.
bool isOneErrorLine(const QByteArray &err)
{
    // Ending in a newline while holding just one rules out a second message as well as a cut-off
    // line; empty output fails too.
    return err.startsWith("vx48-cli: ") && err.endsWith('\n') && err.count('\n') == 1;
}

// Why a program that should be serving is not (reads its error output).
QString describe(QProcess &process)
{
    // Reading drains the error output, so a later read gets just what came after. The exit code
    // means something only if the program has ended, not if the wait ran out while it was still
    // running.
    return QStringLiteral("exit %1, stderr: %2")
        .arg(process.exitCode())
        .arg(QString::fromLocal8Bit(process.readAllStandardError()));
}

} // namespace

class tst_CliSimulate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void servesUntilSignalled_data();
    void servesUntilSignalled();
    void replacesStaleLink_data();
    void replacesStaleLink();
    void refusesToReplace_data();
    void refusesToReplace();
    void secondRadioOnLiveLinkIsRefused();
    void rejectsBadArguments_data();
    void rejectsBadArguments();
    void unusableFilesFail_data();
    void unusableFilesFail();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void start(const QStringList &arguments);
    // With the default empty oldTarget, a link to any existing target counts.
    bool waitForLink(const QString &link, const QString &oldTarget = {});
    // Leaves *exitCode untouched on failure, so the callers' initial -1 can't pass for a real exit
    // code.
    bool finish(int *exitCode);
    bool openPort(QSerialPort &port, const QString &device) const;
    QByteArray receive(QSerialPort &port, qsizetype count) const;
    bool writeSettings(const QByteArray &cloneIdent) const;

    // Optional so that init() can make a new folder for each row; destroying the QTemporaryDir
    // deletes the folder with its contents.
    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
};

void tst_CliSimulate::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

// The process goes first because it runs inside the folder and may still hold its link or files
// there.
void tst_CliSimulate::cleanup()
{
    m_process.reset(); // kills a program that is still running
    m_dir.reset();
}

// Starts the tool in the temporary folder, with its settings file there.
void tst_CliSimulate::start(const QStringList &arguments)
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child only. It points at the folder where writeSettings() puts its file and
    // keeps the settings of the user running the tests out of the results.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    m_process->setProcessEnvironment(environment);
    // Lets the tests pass relative names such as "in.dat", "out.dat" or "radio" and still find the
    // files through path().
    m_process->setWorkingDirectory(m_dir->path());
    m_process->start(QStringLiteral(VX48_CLI), QStringList{QStringLiteral("simulate")} + arguments);
}

// Waits until link is a symbolic link to a device other than oldTarget, or the program ended.
bool tst_CliSimulate::waitForLink(const QString &link, const QString &oldTarget)
{
    // A new QFileInfo on each poll avoids cached answers. The target must exist as well, so a
    // dangling link is not taken for a serving radio.
    const auto linked = [&] {
        const QFileInfo info(link);
        return info.isSymbolicLink() && info.symLinkTarget() != oldTarget && QFileInfo::exists(info.symLinkTarget());
    };
    // The wait also stops when the program ends, so a failed start is reported at once instead of
    // after WaitMs. The second linked() then tells the two outcomes apart.
    return QTest::qWaitFor([&] { return linked() || m_process->state() == QProcess::NotRunning; }, WaitMs) && linked();
}

// Waits for the program to end on its own; false unless it ended normally.
bool tst_CliSimulate::finish(int *exitCode)
{
    // waitForFinished() also returns false for a process already seen to have finished. Callers
    // therefore run no event loop, such as qWaitFor(), between the signal (or the start of a
    // program that should refuse) and this call.
    if (!m_process->waitForFinished(WaitMs) || m_process->exitStatus() != QProcess::NormalExit)
        return false;
    *exitCode = m_process->exitCode();
    return true;
}

bool tst_CliSimulate::openPort(QSerialPort &port, const QString &device) const
{
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite)) {
        // The caller sees only false, so the reason goes to the test log here.
        qWarning("cannot open %s: %s", qPrintable(device), qPrintable(port.errorString()));
        return false;
    }
    // On a pseudo-terminal the modem-line calls fail with UnsupportedOperationError, no failure.
    const bool set = port.setBaudRate(QSerialPort::Baud2400) && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    return set || port.error() == QSerialPort::UnsupportedOperationError;
}

// Returns whatever has arrived, without reporting a timeout: the result is shorter than count if
// the radio stayed silent, and longer if it sent too much. Callers compare the size or contents to
// notice either.
QByteArray tst_CliSimulate::receive(QSerialPort &port, qsizetype count) const
{
    QByteArray received;
    [[maybe_unused]] const bool arrived = QTest::qWaitFor(
        [&] {
            received += port.readAll();
            return received.size() >= count;
        },
        WaitMs);
    // Picks up surplus bytes that are already waiting, so that a reply too many shows in the size.
    return received + port.readAll();
}

// Must run before start(), since the program is to find the file when it comes up. The path
// matches the XDG_CONFIG_HOME set there, and the file is closed, and so flushed, on return.
bool tst_CliSimulate::writeSettings(const QByteArray &cloneIdent) const
{
    if (!QDir(m_dir->path()).mkpath(QStringLiteral("config/vx48")))
        return false;
    QFile file(path(QStringLiteral("config/vx48/vx48.ini")));
    return file.open(QIODevice::WriteOnly) && file.write("[Radio]\nCloneIdent=" + cloneIdent + '\n') > 0;
}

void tst_CliSimulate::servesUntilSignalled_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("setting"); // CloneIdent in the settings file; empty: no file
    QTest::addColumn<QByteArray>("ident");
    QTest::addColumn<QList<int>>("bands");
    QTest::addColumn<int>("signal");

    const QList<int> defaultBands{1360, 1740, 4000, 4800};
    QTest::newRow("defaults, SIGTERM") << QStringList() << QByteArray() << QByteArray("PROG48") << defaultBands
                                       << int(SIGTERM);
    // A blank and punctuation are allowed in the six characters, and the bands sit at both ends of
    // the 16-bit range.
    QTest::newRow("options, SIGINT") << QStringList{"--ident", "ZX-9 !", "--bands", "0,1,65534,65535"} << QByteArray()
                                     << QByteArray("ZX-9 !") << QList<int>{0, 1, 65534, 65535} << int(SIGINT);
    QTest::newRow("identification from the settings")
        << QStringList() << QByteArray("SET123") << QByteArray("SET123") << defaultBands << int(SIGTERM);
    // Both sources name an identification; the one on the command line must win.
    QTest::newRow("--ident before the settings") << QStringList{"--ident=CMD123"} << QByteArray("SET123")
                                                 << QByteArray("CMD123") << defaultBands << int(SIGTERM);
}

// The whole life of a virtual radio: loaded from a file, identified, read, written, ended, stopped
// by a signal, saved to a file, its link gone.
void tst_CliSimulate::servesUntilSignalled()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, ident);
    QFETCH(QList<int>, bands);
    QFETCH(int, signal);
    if (!setting.isEmpty())
        QVERIFY(writeSettings(setting));
    const MemoryImage loaded = randomImage(48);
    QVERIFY(DataFile::write(path("in.dat"), loaded));
    const QString link = path("radio");

    start(QStringList{"--no-pace", "--link", link, "--image", "in.dat", "--save", "out.dat"} + arguments);
    if (!waitForLink(link))
        QFAIL(qPrintable(describe(*m_process)));

    QSerialPort port;
    QVERIFY(openPort(port, link));
    const QByteArray written = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    // Another identification first: only the radio's own is answered.
    port.write(ident == "PROG48" ? QByteArray("OTHER1") : QByteArray("PROG48"));
    // All frames go out in one write, so the radio must split the stream itself instead of relying
    // on pauses between frames.
    port.write(ident + requestHeader('R', 14, 0xA000) + requestHeader('W', 16, 0xB210) + written + "DONE" + ident);
    // 52 bytes: 18 for the identification, 1 acknowledgement plus 14 data bytes for the read, 1
    // acknowledgement for the write, and 18 for the second identification. They start at offsets
    // 0, 18, 33 and 34.
    const QByteArray replies = receive(port, 18 + 15 + 1 + 18);
    port.close();

    QCOMPARE(replies.size(), 18 + 15 + 1 + 18);
    QCOMPARE(replies.at(0), '\x06');
    // The bands are four 16-bit numbers in bytes 10 to 17 of the identification reply. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE((QList<int>{bigEndianAt(replies, 10), bigEndianAt(replies, 12), bigEndianAt(replies, 14),
                 bigEndianAt(replies, 16)}),
        bands);
    // Radio address 0xA000 is byte 0 of the image, so the 14 bytes read are its first 14.
    // Comparing as hex makes a mismatch readable in the log.
    QCOMPARE(replies.mid(18, 15).toHex(), ('\x06' + loaded.toByteArray().left(14)).toHex());
    QCOMPARE(replies.mid(33, 1).toHex(), QByteArray("06"));
    QCOMPARE(replies.mid(34), replies.left(18)); // nothing for DONE, then the identification again

    // QProcess::terminate() can send only SIGTERM, and one row needs SIGINT.
    QVERIFY(::kill(pid_t(m_process->processId()), signal) == 0);
    int exitCode = -1;
    QVERIFY(finish(&exitCode));
    const QByteArray err = m_process->readAllStandardError();
    QCOMPARE(exitCode, 0);
    QVERIFY2(isOneErrorLine(err), err.constData());
    QVERIFY2(err.contains("virtual radio on /dev/") && err.contains(link.toLocal8Bit()), err.constData());
    // Asks about the link itself: exists() would follow it and also be false for a dangling link
    // left behind.
    QVERIFY(!QFileInfo(link).isSymbolicLink());

    MemoryImage expected = loaded;
    for (int address = 0xF60; address < MemoryImage::Size; ++address)
        expected.setByte(address, 0xFF); // outside the radio's clone area
    // The write to radio address 0xB210 lands at 0xF00 in the image. The offset from 0xA000 does
    // not carry over here, as 0xB210 - 0xA000 is 0x1210. The 16 bytes fill 0xF00 to 0xF0F, below
    // the erased part that starts at 0xF60.
    for (int i = 0; i < written.size(); ++i)
        expected.setByte(0xF00 + i, quint8(written[i]));
    MemoryImage saved;
    QCOMPARE(DataFile::read(path("out.dat"), saved), DataFile::ReadStatus::Ok);
    QCOMPARE(saved.toByteArray().toHex(), expected.toByteArray().toHex());
}

// Both targets lie under /dev and do not exist, which is what makes a link replaceable; a dangling
// link to elsewhere is refused in refusesToReplace().
void tst_CliSimulate::replacesStaleLink_data()
{
    QTest::addColumn<QString>("oldTarget");
    QTest::newRow("pseudo-terminal that is gone") << "/dev/pts/987654";
    QTest::newRow("device that is gone") << "/dev/vx48-unplugged";
}

void tst_CliSimulate::replacesStaleLink()
{
    QFETCH(QString, oldTarget);
    const QString link = path("radio");
    QVERIFY(QFile::link(oldTarget, link));

    start({"--no-pace", "--link", link});
    // The old target is passed so that the link made above can't be mistaken for the program's
    // own.
    if (!waitForLink(link, oldTarget))
        QFAIL(qPrintable(describe(*m_process)));
    QVERIFY(QFileInfo(link).symLinkTarget().startsWith("/dev/pts/"));

    m_process->terminate();
    int exitCode = -1;
    QVERIFY(finish(&exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(!QFileInfo(link).isSymbolicLink());
}

void tst_CliSimulate::refusesToReplace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("regular file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a regular file") << "link to file";
    QTest::newRow("link to a missing file outside /dev") << "dangling link";
    QTest::newRow("link to a device outside /dev/pts") << "link to device";
    QTest::newRow("link to an entry of /dev/pts that exists") << "link to pts entry";
}

void tst_CliSimulate::refusesToReplace()
{
    QFETCH(QString, kind);
    const QString target = path("radio");
    const QByteArray contents = "keep me\n";
    QString linkTarget;
    if (kind == u"file") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    } else if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir("radio"));
    } else {
        // "link to file" and "dangling link" share the target "other" and differ only in whether
        // that file is created below. /dev/null and /dev/pts/ptmx stand for device entries that
        // exist, so links to them are not stale.
        linkTarget = kind == u"link to device" ? QStringLiteral("/dev/null")
            : kind == u"link to pts entry"     ? QStringLiteral("/dev/pts/ptmx")
                                               : path("other");
        if (kind == u"link to file") {
            QFile file(linkTarget);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        }
        QVERIFY(QFile::link(linkTarget, target));
    }

    start({"--no-pace", "--link", target});
    int exitCode = -1;
    QVERIFY(finish(&exitCode));
    const QByteArray err = m_process->readAllStandardError();
    QCOMPARE(exitCode, 1);
    QVERIFY2(isOneErrorLine(err), err.constData());

    const QFileInfo info(target);
    if (kind == u"file") {
        // isFile() follows links, so the second check is needed to show that the file was not
        // swapped for a link.
        QVERIFY(info.isFile() && !info.isSymbolicLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
    } else if (kind == u"folder") {
        QVERIFY(info.isDir() && !info.isSymbolicLink());
    } else {
        QVERIFY(info.isSymbolicLink());
        // A refusal must leave the link pointing where it did, not just leave some link there.
        QCOMPARE(info.symLinkTarget(), linkTarget);
    }
}

// A link in use by a running virtual radio stays with it: the second one is refused and the first
// still answers through the link.
void tst_CliSimulate::secondRadioOnLiveLinkIsRefused()
{
    const QString link = path("radio");
    start({"--no-pace", "--link", link});
    if (!waitForLink(link))
        QFAIL(qPrintable(describe(*m_process)));
    const QString firstDevice = QFileInfo(link).symLinkTarget();

    QProcess second;
    // A process of its own, since start() would replace m_process and thereby kill the first
    // radio.
    second.start(QStringLiteral(VX48_CLI), {"simulate", "--no-pace", "--link", link});
    QVERIFY(second.waitForFinished(WaitMs));
    const QByteArray err = second.readAllStandardError();
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(isOneErrorLine(err) && err.contains("still running"), err.constData());
    QCOMPARE(QFileInfo(link).symLinkTarget(), firstDevice);

    QSerialPort port;
    QVERIFY(openPort(port, link));
    port.write("PROG48");
    // Waits for the whole 18-byte reply but checks just its first byte; left(1) of an empty reply
    // is empty, so silence fails the comparison without reading out of range.
    QCOMPARE(receive(port, 18).left(1), QByteArray("\x06"));
    port.close();

    m_process->terminate();
    int exitCode = -1;
    QVERIFY(finish(&exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(!QFileInfo(link).isSymbolicLink());
}

// Apart from the rows about --link itself, each row has a usable link, so the argument under test
// is the sole reason to refuse.
void tst_CliSimulate::rejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no --link") << QStringList{"--no-pace"};
    QTest::newRow("empty --link") << QStringList{"--link", ""};
    QTest::newRow("input file") << QStringList{"--link", "radio", "extra"};
    QTest::newRow("--link twice") << QStringList{"--link", "radio", "--link", "other"};
    QTest::newRow("unknown option") << QStringList{"--link", "radio", "--fast"};
    QTest::newRow("three bands") << QStringList{"--link", "radio", "--bands", "1360,1740,4000"};
    QTest::newRow("five bands") << QStringList{"--link", "radio", "--bands", "1,2,3,4,5"};
    // 65536 is one more than a 16-bit band can hold; 65535 is accepted in servesUntilSignalled().
    QTest::newRow("band too large") << QStringList{"--link", "radio", "--bands", "1360,1740,4000,65536"};
    QTest::newRow("negative band") << QStringList{"--link", "radio", "--bands", "-1,1740,4000,4800"};
    QTest::newRow("band not a number") << QStringList{"--link", "radio", "--bands", "1360,abc,4000,4800"};
    QTest::newRow("empty band") << QStringList{"--link", "radio", "--bands", "1360,,4000,4800"};
    QTest::newRow("band with blank") << QStringList{"--link", "radio", "--bands", "1360, 1740,4000,4800"};
    QTest::newRow("short identification") << QStringList{"--link", "radio", "--ident", "PROG4"};
    QTest::newRow("long identification") << QStringList{"--link", "radio", "--ident", "PROG48X"};
    // Six characters, like the next row, so the length is right and the character itself must be
    // the reason for the refusal.
    QTest::newRow("control character") << QStringList{"--link", "radio", "--ident", "PROG4\t"};
    QTest::newRow("not ASCII") << QStringList{"--link", "radio", "--ident", QStringLiteral("PROG4\u00C4")};
    QTest::newRow("--radios 0") << QStringList{"--link", "radio", "--radios", "0"};
    QTest::newRow("--fail-radio without --radios") << QStringList{"--link", "radio", "--fail-radio", "1"};
    QTest::newRow("--fail-radio beyond --radios")
        << QStringList{"--link", "radio", "--radios", "2", "--fail-radio", "3"};
}

void tst_CliSimulate::rejectsBadArguments()
{
    QFETCH(QStringList, arguments);

    start(arguments);
    int exitCode = -1;
    // No signal is sent: a program that accepted the arguments would keep serving, and this would
    // fail after WaitMs.
    QVERIFY(finish(&exitCode));
    const QByteArray err = m_process->readAllStandardError();
    QCOMPARE(exitCode, 2);
    QVERIFY2(isOneErrorLine(err), err.constData());
    // The rows use the relative name "radio", which the working directory set in start() turns
    // into this path.
    QVERIFY(!QFileInfo(path("radio")).isSymbolicLink());
}

void tst_CliSimulate::unusableFilesFail_data()
{
    QTest::addColumn<QByteArray>("fileBytes"); // empty: no file
    QTest::addColumn<QString>("save");
    // A valid image for the --save rows, so that only the save path can be at fault there.
    const QByteArray dataFile = DataFile::encode(randomImage(3)).value();
    QTest::newRow("missing") << QByteArray() << "out.dat";
    QTest::newRow("not a data file") << QByteArray("not a data file at all") << "out.dat";
    QTest::newRow("--save into a missing folder") << dataFile << "missing/out.dat";
    // The dot is the working directory, which exists but cannot be written as a file.
    QTest::newRow("--save names a folder") << dataFile << ".";
}

// Nothing is served when the radio's files cannot be used: an image that cannot be read, or a
// --save path that could not take the radio's memory when it stops.
void tst_CliSimulate::unusableFilesFail()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, save);
    if (!fileBytes.isEmpty()) {
        QFile file(path("in.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(fileBytes) == fileBytes.size());
    }

    start({"--link", path("radio"), "--image", "in.dat", "--save", save});
    int exitCode = -1;
    QVERIFY(finish(&exitCode));
    const QByteArray err = m_process->readAllStandardError();
    QCOMPARE(exitCode, 1);
    QVERIFY2(isOneErrorLine(err), err.constData());
    QVERIFY(!QFileInfo(path("radio")).isSymbolicLink());
    // When the image cannot be read, the good --save path of those rows must not have been created
    // either.
    QVERIFY(!QFileInfo::exists(path("out.dat")));
}

// Gives the tests a QCoreApplication, whose event loop qWaitFor() and the serial port need,
// without requiring a display.
QTEST_GUILESS_MAIN(tst_CliSimulate)
#include "tst_CliSimulate.moc"
