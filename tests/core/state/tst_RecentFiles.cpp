/*
 * Checks a list of recent file paths that is kept in a settings file: its order, its limit of
 * eight, its clean-up on reading and its display form. Each list test opens a RegKeys store on a
 * settings path and hands it to a RecentFiles, which reads and writes the list through that store.
 * One temporary directory serves the whole run, so init() has to pick a new settings name before a
 * test builds its store; otherwise the list left by one test would show up in the next.
 */
#include "core/state/RecentFiles.h"
#include "core/state/RegKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

// QTest finds the tests through the private slots, so a test declared elsewhere in the class would
// silently not run. Q_OBJECT in a .cpp file also needs the .moc include at the end.
class tst_RecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newestFirstWithoutRepeats();
    void keepsOnlyTheLastEight();
    void listSurvivesAnotherRun();
    void pathsAreStoredAbsoluteAndClean();
    void removeAndClear();
    void handEditedListIsCleanedOnReading();
    void unwritableSettingsAreReported();
    void homeIsShownAsTilde_data();
    void homeIsShownAsTilde();

private:
    // Only builds a path and creates nothing, so the list has to accept files that do not exist.
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_settings;
    // QTest runs all tests on one object, so the count carries on: vx48-1.ini, vx48-2.ini and so
    // on.
    int m_run = 0;
};

void tst_RecentFiles::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

void tst_RecentFiles::newestFirstWithoutRepeats()
{
    RegKeys keys(m_settings);
    RecentFiles recent(keys);
    QVERIFY(recent.paths().isEmpty());
    QVERIFY(recent.add(file("a.dat")));
    QVERIFY(recent.add(file("b.dat")));
    // Adding a listed path again moves it to the front: a, b, a gives a, b.
    QVERIFY(recent.add(file("a.dat")));
    QCOMPARE(recent.paths(), (QStringList{file("a.dat"), file("b.dat")}));
}

void tst_RecentFiles::keepsOnlyTheLastEight()
{
    RegKeys keys(m_settings);
    RecentFiles recent(keys);
    for (int i = 1; i <= 10; ++i)
        recent.add(file(QStringLiteral("%1.dat").arg(i)));
    QStringList expected;
    // Ten adds leave 10 down to 3, which is eight entries; 1 and 2, the oldest, drop out.
    for (int i = 10; i >= 3; --i)
        expected.append(file(QStringLiteral("%1.dat").arg(i)));
    QCOMPARE(recent.paths(), expected);
}

void tst_RecentFiles::listSurvivesAnotherRun()
{
    {
        RegKeys keys(m_settings);
        RecentFiles(keys).add(file("kept.dat"));
    }
    // The first store is destroyed by now, so the list can't come from a member of that object.
    RegKeys again(m_settings);
    QCOMPARE(RecentFiles(again).paths(), QStringList{file("kept.dat")});
}

void tst_RecentFiles::pathsAreStoredAbsoluteAndClean()
{
    RegKeys keys(m_settings);
    RecentFiles recent(keys);
    // The current directory belongs to the whole process. It is put back before the comparison,
    // because a failing QCOMPARE leaves the function at once.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Both spellings come down to radio.dat in the temporary directory, so two adds make one
    // entry. The folder sub is not created, so the ".." has to be resolved without it.
    recent.add(QStringLiteral("sub/../radio.dat"));
    recent.add(m_dir.path() + QStringLiteral("/./radio.dat"));
    QDir::setCurrent(previous);
    QCOMPARE(recent.paths(), QStringList{file("radio.dat")});
}

void tst_RecentFiles::removeAndClear()
{
    RegKeys keys(m_settings);
    RecentFiles recent(keys);
    for (const char *name : {"a.dat", "b.dat", "c.dat"})
        recent.add(file(name));
    QVERIFY(recent.remove(file("b.dat")));
    QCOMPARE(recent.paths(), (QStringList{file("c.dat"), file("a.dat")}));
    // Removing a path that is not listed counts as success and changes nothing.
    QVERIFY(recent.remove(file("not-listed.dat")));
    QCOMPARE(recent.paths().size(), 2);
    QVERIFY(recent.clear());
    QVERIFY(recent.paths().isEmpty());
}

// A list edited by hand may have gaps and repeats; what is shown has neither.
void tst_RecentFiles::handEditedListIsCleanedOnReading()
{
    RegKeys keys(m_settings);
    const QString key = SettingsKeyPath + QStringLiteral("\\Recent Files");
    // File2 is a gap, File4 repeats File1, and File9 lies past the eight places of the list.
    keys.SetKeyValue(RegKeys::Root::LocalMachine, key, "File1", "/x/a.dat");
    keys.SetKeyValue(RegKeys::Root::LocalMachine, key, "File3", "/x/b.dat");
    keys.SetKeyValue(RegKeys::Root::LocalMachine, key, "File4", "/x/a.dat");
    keys.SetKeyValue(RegKeys::Root::LocalMachine, key, "File9", "/x/beyond.dat");
    RecentFiles recent(keys);
    QCOMPARE(recent.paths(), (QStringList{"/x/a.dat", "/x/b.dat"}));
    recent.add("/x/c.dat");
    QCOMPARE(recent.paths(), (QStringList{"/x/c.dat", "/x/a.dat", "/x/b.dat"}));
}

void tst_RecentFiles::unwritableSettingsAreReported()
{
    // A settings path below a regular file can never be created.
    QFile blocker(file("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RegKeys keys(file("blocker/vx48.ini"));
    RecentFiles recent(keys);
    QVERIFY(!recent.add(file("a.dat")));
    // A failed add must not leave the path in the list either.
    QVERIFY(recent.paths().isEmpty());
}

void tst_RecentFiles::homeIsShownAsTilde_data()
{
    const QString home = QDir::homePath();
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under home") << home + "/radios/a.dat" << QStringLiteral("~/radios/a.dat");
    QTest::newRow("elsewhere") << QStringLiteral("/srv/a.dat") << QStringLiteral("/srv/a.dat");
    // With a home of /home/me this is /home/mex/a.dat: the text starts alike, but no separator
    // follows, so the path stays whole.
    QTest::newRow("name only starts like home") << home + "x/a.dat" << home + "x/a.dat";
}

void tst_RecentFiles::homeIsShownAsTilde()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // With "/" as home the first row's path would become //radios/a.dat, and the rows would no
    // longer test what they name.
    if (QDir::homePath() == QLatin1String("/"))
        QSKIP("the home folder is the root folder here");
    QCOMPARE(RecentFiles::displayPath(path), shown);
}

QTEST_GUILESS_MAIN(tst_RecentFiles)
#include "tst_RecentFiles.moc"
