/*
 * Checks which paths may take an output: what kind of file stands there, whether it is one of the
 * inputs or another output, and that opening for append never blocks. init() gives each data row a
 * fresh temporary folder with file.dat and an empty folder in it. The test then adds the links or
 * special files it needs, asks OutputPath, and compares the refusal, or its absence, with the row.
 * Rows hold bare names, which the test turns into full paths.
 */
#include "SpecialFile.h"
#include "TestSupport.h"
#include "core/datafile/OutputPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <optional>

using namespace vx48;
using namespace vx48::test;
using Use = OutputPath::Use;
using Reason = OutputPath::Refusal::Reason;

namespace {

// Marks rows that expect no refusal. The reason column is an int so that it can hold either this
// or a Reason cast to int.
constexpr int NoRefusal = -1;

} // namespace

class tst_OutputPath : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void kindsOfFile_data();
    void kindsOfFile();
    void sameFile_data();
    void sameFile();
    void outputsBesideInputs_data();
    void outputsBesideInputs();
    void appendNeverWaitsOnAFifo_data();
    void appendNeverWaitsOnAFifo();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The _data functions run before init(), so path() must not be called there: it would meet an
    // empty optional, or name the folder of the previous row, which emplace() is about to remove.
    std::optional<QTemporaryDir> m_dir;
};

// QTest calls this before each data row and not once for a test function, so a hard link or FIFO
// of one row cannot make the next row fail on a name already taken.
void tst_OutputPath::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeFile(path("file.dat"), "data"));
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
}

void tst_OutputPath::kindsOfFile_data()
{
    QTest::addColumn<QString>("name"); // in the temporary folder; "/dev/null" itself
    QTest::addColumn<int>("reason");
    QTest::newRow("FIFO") << "fifo" << int(Reason::Fifo);
    QTest::newRow("socket") << "socket" << int(Reason::Socket);
    QTest::newRow("symbolic link to a FIFO") << "link" << int(Reason::Fifo);
    QTest::newRow("/dev/null") << "/dev/null" << int(Reason::Device);
    QTest::newRow("regular file") << "file.dat" << NoRefusal;
    QTest::newRow("new file") << "new.dat" << NoRefusal;
    // Left to the writer, which refuses it in the system's words.
    QTest::newRow("folder") << "folder" << NoRefusal;
}

// Only regular files (and paths yet to be made) may be written, replaced or appended to. /dev/null
// is only looked at.
void tst_OutputPath::kindsOfFile()
{
    QFETCH(QString, name);
    QFETCH(int, reason);
    SpecialFile fifo(path("fifo"), SpecialFile::Kind::Fifo);
    SpecialFile socket(path("socket"), SpecialFile::Kind::Socket);
    QVERIFY(fifo.made() && socket.made());
    QVERIFY(QFile::link(path("fifo"), path("link")));
    // A name with a leading slash is taken as it stands, so that /dev/null itself is checked;
    // "fifo" becomes a path in the temporary folder.
    const QString output = name.startsWith(u'/') ? name : path(name);

    for (const Use use : {Use::Replace, Use::Append}) {
        const auto refusal = OutputPath::check(output, use);
        // For the row with the link, the reason is that of the FIFO it leads to, while
        // refusal->path stays the path that was asked about.
        QCOMPARE(refusal ? int(refusal->reason) : NoRefusal, reason);
        if (refusal)
            QCOMPARE(refusal->path, output);
    }
    QVERIFY(fifo.isStill() && socket.isStill());
    QVERIFY(devNullIsIntact());
}

void tst_OutputPath::sameFile_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("one name") << "file.dat"
                              << "file.dat" << true;
    QTest::newRow("another spelling") << "file.dat"
                                      << "folder/../file.dat" << true;
    QTest::newRow("hard link") << "file.dat"
                               << "hard.dat" << true;
    QTest::newRow("symbolic link") << "soft.dat"
                                   << "file.dat" << true;
    // The test writes the same four bytes into copy.dat, so equal content alone must not make two
    // files one.
    QTest::newRow("a copy") << "file.dat"
                            << "copy.dat" << false;
    QTest::newRow("one exists") << "file.dat"
                                << "new.dat" << false;
    // Without a file there is no inode to compare, so the place where the name would be made
    // decides: folder/../new.dat comes back to the same spot as new.dat, folder/new.dat lies one
    // level down.
    QTest::newRow("neither exists, one place") << "new.dat"
                                               << "folder/../new.dat" << true;
    QTest::newRow("neither exists, two places") << "new.dat"
                                                << "folder/new.dat" << false;
}

// By device and inode, not by name.
void tst_OutputPath::sameFile()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // ::link wants the name in the bytes the file system uses, hence encodeName(). After this
    // file.dat and hard.dat are one inode.
    QCOMPARE(
        ::link(QFile::encodeName(path("file.dat")).constData(), QFile::encodeName(path("hard.dat")).constData()), 0);
    QVERIFY(QFile::link(path("file.dat"), path("soft.dat")));
    QVERIFY(writeFile(path("copy.dat"), "data"));
    QCOMPARE(OutputPath::isSameFile(path(a), path(b)), same);
    // The answer must not depend on the order, for example when the path without a file comes
    // first.
    QCOMPARE(OutputPath::isSameFile(path(b), path(a)), same);
}

void tst_OutputPath::outputsBesideInputs_data()
{
    QTest::addColumn<int>("use");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("outputs"); // besides file.dat
    QTest::addColumn<int>("reason");
    // The clashing path as the row lists it; it is not compared when no refusal is expected.
    QTest::addColumn<QString>("other");
    const int replace = int(Use::Replace);
    const int append = int(Use::Append);
    // The output is file.dat in every row, and hard.dat is a second name of it. Appending would
    // alter the input itself, so the refusal has to name hard.dat and not list.csv.
    QTest::newRow("appended onto an input")
        << append << QStringList{"list.csv", "hard.dat"} << QStringList() << int(Reason::SameAsInput) << "hard.dat";
    // The clash is the second entry, so the check has to look past out.dat.
    QTest::newRow("appended onto another output")
        << append << QStringList{"list.csv"} << QStringList{"out.dat", "file.dat"} << int(Reason::SameAsOutput)
        << "file.dat";
    QTest::newRow("replaced onto another output")
        << replace << QStringList() << QStringList{"hard.dat"} << int(Reason::SameAsOutput) << "hard.dat";
    // The input has been read whole when the output takes its place: an edit in place.
    QTest::newRow("replaced onto an input")
        << replace << QStringList{"hard.dat"} << QStringList() << NoRefusal << QString();
    QTest::newRow("appended beside other files")
        << append << QStringList{"list.csv"} << QStringList{"out.dat"} << NoRefusal << QString();
}

void tst_OutputPath::outputsBesideInputs()
{
    QFETCH(int, use);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, outputs);
    QFETCH(int, reason);
    QFETCH(QString, other);
    QCOMPARE(
        ::link(QFile::encodeName(path("file.dat")).constData(), QFile::encodeName(path("hard.dat")).constData()), 0);
    QVERIFY(writeFile(path("list.csv"), "Location\n"));
    // Works on its own copy of the list and returns it with full paths.
    const auto inFolder = [this](QStringList names) {
        for (QString &name : names)
            name = path(name);
        return names;
    };

    const auto refusal = OutputPath::check(path("file.dat"), Use(use), inFolder(inputs), inFolder(outputs));

    QCOMPARE(refusal ? int(refusal->reason) : NoRefusal, reason);
    if (refusal)
        QCOMPARE(refusal->other, path(other));
}

void tst_OutputPath::appendNeverWaitsOnAFifo_data()
{
    QTest::addColumn<QString>("kind"); // "fifo", "read fifo" (one with a reader) or "socket"
    QTest::newRow("FIFO without a reader") << "fifo";
    QTest::newRow("FIFO with a reader") << "read fifo";
    QTest::newRow("socket") << "socket";
}

// Opening a FIFO for writing waits for a reader; an appended output never does, and writes into
// nothing but a regular file.
void tst_OutputPath::appendNeverWaitsOnAFifo()
{
    QFETCH(QString, kind);
    const QString output = path("special");
    SpecialFile special(output, kind == u"socket" ? SpecialFile::Kind::Socket : SpecialFile::Kind::Fifo);
    QVERIFY(special.made());
    int reader = -1;
    // With a reader present, opening the FIFO for writing would succeed at once, so this row shows
    // that the refusal does not rest on a failed open. O_NONBLOCK lets the reading end open
    // without waiting for a writer.
    if (kind == u"read fifo")
        reader = ::open(QFile::encodeName(output).constData(), O_RDONLY | O_NONBLOCK);

    QFile file;
    QString why;
    const bool opened = OutputPath::openForAppend(file, output, {}, &why);

    QVERIFY(!opened);
    QVERIFY(!file.isOpen());
    QVERIFY(!why.isEmpty());
    QVERIFY(special.isStill());
    // A result of 0 means end of file. A writer still holding the FIFO would make this read fail
    // with -1, and a written byte would give 1.
    if (reader >= 0) {
        char byte = 0;
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // nothing was written, and the writer is gone
        ::close(reader);
    }

    // The same QFile must still be usable after a refusal. init() wrote "data", so one appended
    // "+" gives "data+"; an open that truncates would leave "+" alone.
    QVERIFY(OutputPath::openForAppend(file, path("file.dat"), {}, &why));
    QCOMPARE(file.write("+"), qint64(1));
    file.close();
    QCOMPARE(readFile(path("file.dat")), QByteArray("data+"));
}

QTEST_GUILESS_MAIN(tst_OutputPath)
#include "tst_OutputPath.moc"
