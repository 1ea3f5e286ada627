/*
 * Checks how memory images are saved as backup files: the names they get, the limit of 200, the
 * problems told and the default folder. The saving tests pass the fixed ReadTime, so the expected
 * names are constant. A save is judged by the Result it returns, by the image read back through
 * DataFile, and by the names left in the folder. Tests about the limit first fill the folder with
 * small dummy files, since a backup is recognised there by its name and kind and not by its
 * content.
 */
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/datafile/ReadBackups.h"
#include "core/image/MemoryImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;
using namespace vx48::test;

namespace {

// Later than every dummy backup in keepsTheNewestTwoHundred() and earlier than those in
// neverRemovesTheBackupJustSaved(); both tests rest on that order.
const QDateTime ReadTime(QDate(2026, 12, 15), QTime(9, 30, 12));

// Folders are listed too, and QDir::System adds entries such as dangling links. Hidden entries are
// left out.
QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// Sets an environment variable for the life of the guard, then puts back what was there.
class EnvironmentGuard
{
public:
    // Only takes down the present state; the caller changes the variable afterwards, as
    // defaultDirectory() does.
    explicit EnvironmentGuard(const char *name)
        : m_name(name)
        , m_set(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    // Also runs when a failed QCOMPARE leaves the test function early, so later tests see the old
    // environment.
    ~EnvironmentGuard()
    {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the guard, as a string literal
    // does.
    const char *m_name;
    // Tells a variable that was not set from one set to an empty text, which must be put back as
    // empty.
    bool m_set;
    QByteArray m_value;
};

} // namespace

class tst_ReadBackups : public QObject
{
    Q_OBJECT

private slots:
    void savesDataFileNamedByTime();
    void readsInOneSecondGetDistinctNames();
    void keepsTheNewestTwoHundred();
    void neverRemovesTheBackupJustSaved();
    void folderThatCannotBeWritten_data();
    void folderThatCannotBeWritten();
    void defaultDirectory_data();
    void defaultDirectory();
};

void tst_ReadBackups::savesDataFileNamedByTime()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data/vx48/backups"); // made on the way
    const MemoryImage image = randomImage(5);

    const ReadBackups::Result result = ReadBackups(folder).save(image, ReadTime);

    QVERIFY2(result.saved && result.problem.isEmpty(), qPrintable(result.problem));
    QCOMPARE(result.path, folder + "/read-2026-12-15_093012.dat");
    MemoryImage saved;
    QCOMPARE(DataFile::read(result.path, saved), DataFile::ReadStatus::Ok);
    COMPARE_IMAGES(saved, image);
    // A helper file with a visible name left over from the write would show up here.
    QCOMPARE(entries(folder), QStringList{"read-2026-12-15_093012.dat"});
}

// A second read in the same second never replaces the first backup.
void tst_ReadBackups::readsInOneSecondGetDistinctNames()
{
    QTemporaryDir dir;
    const ReadBackups backups(dir.path());
    QStringList names;
    for (quint32 seed = 1; seed <= 3; ++seed) {
        const auto result = backups.save(randomImage(seed), ReadTime);
        QVERIFY2(result.saved, qPrintable(result.problem));
        names.append(QFileInfo(result.path).fileName());
    }
    // The first name carries no number and counting goes on at 2, so there is no "-1".
    QCOMPARE(names,
        (QStringList{"read-2026-12-15_093012.dat", "read-2026-12-15_093012-2.dat", "read-2026-12-15_093012-3.dat"}));
    for (quint32 seed = 1; seed <= 3; ++seed) {
        MemoryImage saved;
        QCOMPARE(DataFile::read(dir.filePath(names.at(seed - 1)), saved), DataFile::ReadStatus::Ok);
        COMPARE_IMAGES(saved, randomImage(seed));
    }
    // Oldest first. Plain text order would put the name without a number last, because "-" sorts
    // before ".".
    QCOMPARE(backups.backups(), names);
}

// The oldest backups by the time in their names (and the number of the read within a second)
// go; files that are not backups stay whatever their names.
void tst_ReadBackups::keepsTheNewestTwoHundred()
{
    QTemporaryDir dir;
    // In plain text order these three would come out reversed, "-10" before "-2"; the number has
    // to be compared as a number.
    const QStringList oldest{
        "read-2020-01-01_000000.dat", "read-2020-01-01_000000-2.dat", "read-2020-01-01_000000-10.dat"};
    QStringList backupNames = oldest;
    // 3 + 197 names fill the limit of 200. The counter fills the six digits of the time, and
    // values such as 000075, which no clock shows, count as well.
    for (int day = 1; day <= 197; ++day)
        backupNames.append(QStringLiteral("read-2021-01-01_%1.dat").arg(day, 6, 10, QChar(u'0')));
    for (const QString &name : std::as_const(backupNames))
        QVERIFY(writeFile(dir.filePath(name), "old"));
    // The lookalikes each miss the pattern in one point and carry an earlier time than the real
    // backups, so a looser match would remove them first.
    const QStringList others{"notes.txt", "read-2019-01-01_000000.dat.bak", "read-2019-01-01_000000.DAT",
        "read-2019-1-1_000000.dat", "Read-2019-01-01_000000.dat", "read-2019-01-01_000000-0.dat"};
    for (const QString &name : others)
        QVERIFY(writeFile(dir.filePath(name), "mine"));
    QVERIFY(QDir(dir.path()).mkdir("read-2019-01-01_000001.dat")); // a folder with a backup's name
    QVERIFY(QFile::link(dir.filePath("notes.txt"), dir.filePath("read-2019-01-01_000002.dat")));
    const ReadBackups backups(dir.path());
    // The folder and the link made above have fitting names but are no regular files; counting
    // them would give 202.
    QCOMPARE(backups.backups().size(), 200);
    QCOMPARE(backups.limit(), 200);

    // The folder is full, so each save pushes out one file: first the name without a number, then
    // "-2". That leaves "-10" as the oldest.
    QVERIFY(backups.save(randomImage(1), ReadTime).saved);
    QVERIFY(backups.save(randomImage(2), ReadTime).saved);

    const QStringList kept = backups.backups();
    QCOMPARE(kept.size(), 200);
    QVERIFY(!kept.contains(oldest.at(0)) && !kept.contains(oldest.at(1)));
    QCOMPARE(kept.first(), oldest.at(2));
    QCOMPARE(kept.constLast(), "read-2026-12-15_093012-2.dat");
    for (const QString &name : others)
        QCOMPARE(readFile(dir.filePath(name)), QByteArray("mine"));
    QVERIFY(QFileInfo(dir.filePath("read-2019-01-01_000001.dat")).isDir());
    QVERIFY(QFileInfo(dir.filePath("read-2019-01-01_000002.dat")).isSymLink());
}

// After the clock was set back the new backup's name sorts first: it is kept, the oldest other goes.
void tst_ReadBackups::neverRemovesTheBackupJustSaved()
{
    QTemporaryDir dir;
    // Names 000000 to 000199 reach the limit, so the save makes 201 files. The new one is the
    // oldest by name, yet 000000 has to go in its place.
    for (int i = 0; i < 200; ++i)
        QVERIFY(writeFile(dir.filePath(QStringLiteral("read-2030-01-01_%1.dat").arg(i, 6, 10, QChar(u'0'))), "x"));
    const auto result = ReadBackups(dir.path()).save(randomImage(3), ReadTime);
    QVERIFY(result.saved);
    QVERIFY(QFileInfo::exists(result.path));
    QVERIFY(!QFileInfo::exists(dir.filePath("read-2030-01-01_000000.dat")));
    QVERIFY(QFileInfo::exists(dir.filePath("read-2030-01-01_000001.dat")));
    QCOMPARE(ReadBackups(dir.path()).backups().size(), 200);
}

void tst_ReadBackups::folderThatCannotBeWritten_data()
{
    // "@DIR@" stands for the temporary folder, which is made only when the test runs.
    QTest::addColumn<QString>("folder");
    // The path the problem has to contain: the folder where that cannot be made or used, the
    // backup's full name where the folder exists but takes no file.
    QTest::addColumn<QString>("mentioned");
    // A regular file stands where a folder is needed: works the same for every user, root included.
    QTest::newRow("a file on the path") << "@DIR@/file/backups"
                                        << "@DIR@/file/backups";
    QTest::newRow("the folder is a file") << "@DIR@/file"
                                          << "@DIR@/file";
#ifdef Q_OS_LINUX
    // A folder where no file can be made, whoever runs the test.
    QTest::newRow("a folder that takes no files") << "/proc"
                                                  << "/proc/read-2026-12-15_093012.dat";
#endif
}

void tst_ReadBackups::folderThatCannotBeWritten()
{
    QFETCH(QString, folder);
    QFETCH(QString, mentioned);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("file"), "not a folder"));
    folder.replace("@DIR@", dir.path());
    mentioned.replace("@DIR@", dir.path());

    const auto result = ReadBackups(folder).save(randomImage(4), ReadTime);

    QVERIFY(!result.saved);
    // No path is given for a file that was not made.
    QVERIFY(result.path.isEmpty());
    QVERIFY2(result.problem.contains(mentioned), qPrintable(result.problem));
    QCOMPARE(readFile(dir.filePath("file")), QByteArray("not a folder"));
}

void tst_ReadBackups::defaultDirectory_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // null: unset
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    // Only an absolute value is used; unset, empty and relative ones all fall back to the folder
    // below the home directory.
    QTest::newRow("set") << QByteArray("/srv/data") << "/srv/data/vx48/backups";
    QTest::newRow("unset") << QByteArray() << home + "/.local/share/vx48/backups";
    QTest::newRow("empty") << QByteArray("") << home + "/.local/share/vx48/backups";
    QTest::newRow("relative") << QByteArray("data") << home + "/.local/share/vx48/backups";
}

void tst_ReadBackups::defaultDirectory()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, expected);
    const EnvironmentGuard guard("XDG_DATA_HOME");
    // QByteArray("") is empty but not null, which keeps the rows "unset" and "empty" apart.
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    QCOMPARE(ReadBackups::defaultDirectory(), expected);
}

QTEST_GUILESS_MAIN(tst_ReadBackups)
#include "tst_ReadBackups.moc"
