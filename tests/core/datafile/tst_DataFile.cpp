/*
 * Checks how a memory image is stored as a compressed record in a file and read back, and how
 * reading and writing behave when the path or its contents are unsuitable. Reading is tried on
 * ordinary files and, on Unix, on devices and FIFOs, with a thread playing the writer where one is
 * needed. The tests start from an image with known contents, so they can tell that a failed read
 * left it alone. The write tests check that a failure leaves what was at the path in place.
 */
#include "TestSupport.h"
#include "core/datafile/DataCompressor.h"
#include "core/datafile/DataFile.h"
#include "core/datafile/SafeFileWriter.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SpecialFile.h"
#endif

using namespace vx48;
using namespace vx48::test;

namespace {

MemoryImage freshImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    return image;
}

// Returns a value, so the QVERIFY macros, which contain a plain return, cannot be used here; a
// failure ends the program instead.
QByteArray compressed(QByteArray record)
{
    if (!EncodeData(record))
        qFatal("compression failed");
    return record;
}

#ifdef Q_OS_UNIX
// The writing end of a FIFO, played from a thread: it opens the FIFO (which waits for a reader),
// then writes bytes once and closes, writes them over and over until the reader goes, or keeps the
// FIFO open without writing until it is destroyed.
class FifoWriter
{
public:
    enum class Mode { Once, Endless, Silent };

    // Members are initialised in the order of their declaration, so m_path and m_stop are ready
    // before the thread starts to use them. m_thread has to stay the last member.
    FifoWriter(const QString &path, Mode mode, const QByteArray &bytes)
        : m_path(QFile::encodeName(path))
        , m_thread([this, mode, bytes] { run(mode, bytes); })
    {
    }

    // The order matters: the stop flag is set first, so that a writer released from open() ends
    // its loops at once. The reading end stays open until join() returns, because a thread that
    // has not yet reached open() would otherwise wait there forever.
    ~FifoWriter()
    {
        m_stop = true;
        // A writer still waiting in open() for a reader gets one.
        const int reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_thread.join();
        if (reader >= 0)
            ::close(reader);
    }

private:
    void run(Mode mode, const QByteArray &bytes)
    {
        // Opened without O_NONBLOCK so that it waits for a reader. The flag is set only
        // afterwards, so that a full FIFO makes write() return EAGAIN and the loop can look at
        // m_stop again.
        const int fd = ::open(m_path.constData(), O_WRONLY);
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        qsizetype offset = 0;
        while (!m_stop && mode != Mode::Silent && (mode == Mode::Endless || offset < bytes.size())) {
            const ssize_t n = ::write(fd, bytes.constData() + offset, std::size_t(bytes.size() - offset));
            if (n > 0) {
                // The offset wraps to zero once the whole buffer is written: Endless then starts
                // again, and Once takes the zero as its sign to finish.
                offset = (offset + n) % bytes.size();
                if (mode == Mode::Once && offset == 0)
                    break;
            } else if (errno != EAGAIN) {
                break; // the reader has gone
            } else {
                // Waits for room in the FIFO, but no longer than 10 ms, so that a stop request is
                // noticed even when nobody reads.
                pollfd room = {fd, POLLOUT, 0};
                ::poll(&room, 1, 10);
            }
        }
        // Holding the descriptor open keeps the reader from seeing the end of the file; that comes
        // only with the close() below.
        while (!m_stop && mode == Mode::Silent)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    }

    const QByteArray m_path;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};
#endif

} // namespace

class tst_DataFile : public QObject
{
    Q_OBJECT

private slots:
    void plainRecordLayout();
    void imagesRoundTrip_data();
    void imagesRoundTrip();
    void recognition_data();
    void recognition();
    void readStatus_data();
    void readStatus();
    void failedWriteKeepsPreviousFile();
    void writeIntoMissingDirectoryFails();
    void writeNeverReplacesSpecialFiles_data();
    void writeNeverReplacesSpecialFiles();
};

void tst_DataFile::plainRecordLayout()
{
    const MemoryImage image = randomImage(1);
    const QByteArray record = DataFile::plainRecord(image);
    // The size is 6 tag bytes, 10 filler bytes and the 4096 bytes of the image.
    QCOMPARE(record.size(), 4112);
    QCOMPARE(record.left(6), QByteArray("SLQFEO"));
    QCOMPARE(record.mid(6, 10), QByteArray(10, char(0xFF)));
    QCOMPARE(record.mid(16), image.toByteArray());
}

void tst_DataFile::imagesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("imageBytes");
    QTest::newRow("fresh") << freshImage().toByteArray();
    QTest::newRow("all zero") << QByteArray(4096, '\0');
    for (quint32 seed = 1; seed <= 5; ++seed)
        QTest::addRow("random %u", seed) << randomImage(seed).toByteArray();
}

void tst_DataFile::imagesRoundTrip()
{
    QFETCH(QByteArray, imageBytes);
    MemoryImage image;
    QVERIFY(image.assign(imageBytes));
    QTemporaryDir dir;
    const QString path = dir.filePath("radio.dat");
    QString error;
    QVERIFY2(DataFile::write(path, image, &error), qPrintable(error));
    QCOMPARE(readFile(path), compressed(DataFile::plainRecord(image)));

    // Starts from different contents, so a read that reports Ok without filling the image is
    // noticed.
    MemoryImage loaded = randomImage(99);
    QCOMPARE(DataFile::read(path, loaded), DataFile::ReadStatus::Ok);
    QCOMPARE(loaded.toByteArray(), imageBytes);
}

void tst_DataFile::recognition_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<bool>("recognised");
    const QByteArray record = DataFile::plainRecord(randomImage(7));
    QTest::newRow("written record") << compressed(record) << true;
    // The ten bytes after the tag are not part of the recognition, so a record with other values
    // there must still load.
    QByteArray otherFiller = record;
    otherFiller.replace(6, 10, QByteArray(10, 'x'));
    QTest::newRow("other filler bytes") << compressed(otherFiller) << true;
    for (int i = 0; i < 6; ++i) {
        QByteArray badTag = record;
        // Flipping bit 0x20 changes only the case of a letter, as from S to s, so this also shows
        // that the tag is compared with case.
        badTag[i] = char(badTag[i] ^ 0x20);
        QTest::addRow("tag character %d differs", i) << compressed(badTag) << false;
    }
    // Both neighbours of 4112 are compressed correctly and are refused only for the size they
    // expand to.
    QTest::newRow("4113 bytes") << compressed(record + 'x') << false;
    QTest::newRow("4111 bytes") << compressed(record.chopped(1)) << false;
    QTest::newRow("uncompressed record") << record << false;
    // Without its last byte, the file's new last byte is taken as the pass count.
    QTest::newRow("record without pass count") << compressed(record).chopped(1) << false;
    QTest::newRow("truncated file") << compressed(record).left(100) << false;
    // The explicit length is needed because a plain C string would end at the zero byte and give
    // an empty array.
    QTest::newRow("one byte") << QByteArray("\x00", 1) << false;
    QRandomGenerator random(3);
    for (int i = 0; i < 5; ++i) {
        QByteArray noise(random.bounded(1, 5000), Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        QTest::addRow("random bytes %d", i) << noise << false;
    }
}

// Checks the same bytes twice, through decode() and through a file, since both must come to the
// same verdict. A file that is not recognised must also leave the caller's image untouched.
void tst_DataFile::recognition()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(bool, recognised);
    QCOMPARE(DataFile::decode(fileBytes).has_value(), recognised);

    QTemporaryDir dir;
    const QString path = dir.filePath("file.dat");
    QVERIFY(writeFile(path, fileBytes));
    const MemoryImage before = randomImage(11);
    MemoryImage image = before;
    const auto status = DataFile::read(path, image);
    QCOMPARE(status, recognised ? DataFile::ReadStatus::Ok : DataFile::ReadStatus::IncorrectType);
    if (!recognised)
        QCOMPARE(image.toByteArray(), before.toByteArray());
}

void tst_DataFile::readStatus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::newRow("missing") << "missing.dat" << int(DataFile::ReadStatus::Unreadable);
    QTest::newRow("empty") << "empty.dat" << int(DataFile::ReadStatus::Unreadable);
    QTest::newRow("directory") << "folder.dat" << int(DataFile::ReadStatus::Unreadable);
    QTest::newRow("huge") << "huge.dat" << int(DataFile::ReadStatus::IncorrectType);
#ifdef Q_OS_UNIX
    // Devices and FIFOs have no size to check first.
    QTest::newRow("device that never ends") << "/dev/zero" << int(DataFile::ReadStatus::IncorrectType);
    QTest::newRow("FIFO that never ends") << "endless.fifo" << int(DataFile::ReadStatus::IncorrectType);
    QTest::newRow("FIFO carrying a data file") << "file.fifo" << int(DataFile::ReadStatus::Ok);
    QTest::newRow("FIFO without a writer") << "unused.fifo" << int(DataFile::ReadStatus::Unreadable);
    // The writer stays connected until the test ends, so read() has to give up by itself instead
    // of waiting for data or the end of the file.
    QTest::newRow("FIFO kept open without data") << "silent.fifo" << int(DataFile::ReadStatus::Unreadable);
#endif
}

void tst_DataFile::readStatus()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("empty.dat"), {}));
    QVERIFY(QDir(dir.path()).mkdir("folder.dat"));
    QVERIFY(writeFile(dir.filePath("huge.dat"), QByteArray(8 * 1024 * 1024, char(0xFF))));
    // QDir::filePath() returns an absolute name unchanged, which lets the /dev/zero row use the
    // same code as the names inside the temporary directory.
    const QString path = QDir(dir.path()).filePath(name);
    const QByteArray dataFile = DataFile::encode(freshImage()).value();
#ifdef Q_OS_UNIX
    std::signal(SIGPIPE, SIG_IGN); // the writer of a FIFO whose reader has gone gets EPIPE instead
    // Declared after dir and therefore destroyed before it, so the FIFO still exists when the
    // destructor opens it to release the thread. This also holds when a failed check returns
    // early.
    std::optional<FifoWriter> writer;
    if (name.endsWith(".fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // 64 KiB is only the block that is repeated; the stream itself has no end until the reader
        // closes.
        if (name == u"endless.fifo")
            writer.emplace(path, FifoWriter::Mode::Endless, QByteArray(64 * 1024, char(0xFF)));
        else if (name == u"file.fifo")
            writer.emplace(path, FifoWriter::Mode::Once, dataFile);
        else if (name == u"silent.fifo")
            writer.emplace(path, FifoWriter::Mode::Silent, QByteArray());
    }
#endif
    const MemoryImage before = randomImage(5);
    MemoryImage image = before;
    QString error;
    QCOMPARE(int(DataFile::read(path, image, &error)), status);
    // Only a successful read may change the image; for the other statuses the contents from before
    // the call are expected.
    const MemoryImage expected = status == int(DataFile::ReadStatus::Ok) ? freshImage() : before;
    QCOMPARE(image.toByteArray(), expected.toByteArray());
    if (status == int(DataFile::ReadStatus::Unreadable))
        QVERIFY(!error.isEmpty());
}

void tst_DataFile::failedWriteKeepsPreviousFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath("radio.dat");
    QVERIFY(DataFile::write(path, freshImage()));
    const QByteArray previous = readFile(path);

    // A file size limit below the new file's size makes every write of it fail, even for root.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, write() fails with EFBIG instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again.
    tiny.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    QString error;
    // The result is kept and checked later: a failing QVERIFY here would return at once and leave
    // the limit in force for the rest of the program.
    const bool written = DataFile::write(path, randomImage(8), &error);
    // The limit is lifted before the signal handler is restored, so that no write in between can
    // end the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    // The reported text must be that of the failed write itself, not of some later clean-up step.
    QCOMPARE(error, qt_error_string(EFBIG));
    QCOMPARE(readFile(path), previous);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"radio.dat"});
#else
    QSKIP("needs a file size limit");
#endif
}

void tst_DataFile::writeIntoMissingDirectoryFails()
{
    QTemporaryDir dir;
    QString error;
    // The parent directories do not exist, and write() must report this and not create them to
    // succeed.
    QVERIFY(!DataFile::write(dir.filePath("no/such/dir/radio.dat"), freshImage(), &error));
    QVERIFY(!error.isEmpty());
}

void tst_DataFile::writeNeverReplacesSpecialFiles_data()
{
    QTest::addColumn<bool>("socket"); // else a FIFO
    QTest::newRow("FIFO") << false;
    QTest::newRow("socket") << true;
}

// The new file would be moved over the FIFO or socket and take its place: neither the check before
// a long operation nor the write itself let that happen.
void tst_DataFile::writeNeverReplacesSpecialFiles()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, socket);
    QTemporaryDir dir;
    const QString path = dir.filePath("radio.dat");
    // The special file is put at the very path to be written, so a replacement would show both in
    // isStill() and in the directory listing.
    SpecialFile special(path, socket ? SpecialFile::Kind::Socket : SpecialFile::Kind::Fifo);
    QVERIFY(special.made());

    QString checkError;
    QString writeError;
    // Both calls must refuse with the same text, so a caller that checks beforehand gets the
    // reason the write itself would give.
    QVERIFY(!canWriteFileSafely(path, &checkError));
    QVERIFY(!DataFile::write(path, freshImage(), &writeError));

    const QString reason = QStringLiteral("not a regular file: nothing is written to it");
    QCOMPARE(checkError, reason);
    QCOMPARE(writeError, reason);
    QVERIFY(special.isStill());
    // QDir::System is needed because Qt counts FIFOs and sockets as system files and leaves them
    // out otherwise. The single entry also shows that the refused write left no new file behind.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), QStringList{"radio.dat"});
#else
    QSKIP("FIFOs and sockets are Unix files");
#endif
}

QTEST_GUILESS_MAIN(tst_DataFile)
#include "tst_DataFile.moc"
