/*
 * Tests RegKeys, a store with registry-style calls (a root, a backslash-separated key path, a
 * value name) that keeps its values in an INI file. Tests write with SetKeyValue() and read with
 * GetKeyValue(), often through a second store on the same path or on a copy, so that what counts
 * is the file and not the object. init() and cleanup() give each data row a temporary directory of
 * its own, so no settings pass from one row to the next. Missing names and damaged content have to
 * read as empty text, and a write that can't reach the disk has to return false.
 */
#include "TestSupport.h"
#include "core/state/RegKeys.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx48;
using namespace vx48::test;

namespace {

constexpr auto Root = RegKeys::Root::LocalMachine;

// Restores an environment variable when the test ends, however it ends.
class EnvironmentGuard
{
public:
    // Keeps only the pointer, so the name must outlive the guard, as a string literal does.
    // qgetenv() gives an empty array both for an unset variable and for an empty one; m_wasSet
    // tells the two apart, so that an unset variable is not brought back as an empty one.
    explicit EnvironmentGuard(const char *name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    // Runs on every return from the test, including the early one that a failing QCOMPARE makes.
    ~EnvironmentGuard()
    {
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_value;
};

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without that
// ending. QTest calls it once, before init() runs for the first row.
class TestRegKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void keyPathLevels_data();
    void keyPathLevels();
    void namesIgnoreCase();
    void missingGivesEmpty_data();
    void missingGivesEmpty();
    void corruptFile_data();
    void corruptFile();
    void otherContentSurvives();
    void readBackText_data();
    void readBackText();
    void unwritableLocation_data();
    void unwritableLocation();
    void defaultFilePath_data();
    void defaultFilePath();

private:
    // Needs the directory that init() makes, so the _data functions can't use it: m_dir is null
    // while they run.
    QString path(const QString &name = QStringLiteral("vx48.ini")) const { return m_dir->filePath(name); }

    // Held by pointer so that it can be replaced for each row; QTemporaryDir itself can't be
    // assigned.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// If the check fails here, QTest does not run the test function for that row.
void TestRegKeys::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Destroying the QTemporaryDir also deletes the directory and the files the row left in it.
void TestRegKeys::cleanup()
{
    m_dir.reset();
}

// Most of these texts mean something to the INI format of QSettings: a comma separates list items,
// a leading @ announces an encoded type, and quotes and backslashes are syntax. Each must come
// back character for character, outer blanks included.
void TestRegKeys::roundTrip_data()
{
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QString>("text");
    QTest::newRow("band code") << QStringLiteral("Model") << QStringLiteral("244");
    QTest::newRow("language") << QStringLiteral("language") << QStringLiteral("1");
    QTest::newRow("empty text") << QStringLiteral("Model") << QStringLiteral("");
    QTest::newRow("blanks kept") << QStringLiteral("Model") << QStringLiteral(" 12 ");
    QTest::newRow("comma is no list") << QStringLiteral("Model") << QStringLiteral("1,2");
    QTest::newRow("INI syntax characters") << QStringLiteral("Model") << QStringLiteral("a=b;c #d [e]");
    QTest::newRow("leading @") << QStringLiteral("Model") << QStringLiteral("@Variant(x)");
    QTest::newRow("quotes") << QStringLiteral("Model") << QStringLiteral("\"12\"");
    QTest::newRow("backslashes") << QStringLiteral("Model") << QStringLiteral("C:\\Radio\\");
    QTest::newRow("Chinese") << QStringLiteral("Model") << QStringLiteral("中文");
}

// The value comes back from the file itself, not from memory: a copy of the file reads the same.
void TestRegKeys::roundTrip()
{
    QFETCH(QString, valueName);
    QFETCH(QString, text);

    RegKeys writer(path());
    QVERIFY(writer.SetKeyValue(Root, SettingsKeyPath, valueName, text));
    QCOMPARE(writer.GetKeyValue(Root, SettingsKeyPath, valueName), text);

    // The copy is taken while the writer is still alive, so SetKeyValue() must have put the value
    // on disk before it returned. The new file name also keeps anything cached under the old one
    // from answering the read.
    QVERIFY(QFile::copy(path(), path(QStringLiteral("copy.ini"))));
    const RegKeys reader(path(QStringLiteral("copy.ini")));
    QCOMPARE(reader.GetKeyValue(Root, SettingsKeyPath, valueName), text);
}

// The value is written under SettingsKeyPath, while these paths are spelled out, so a changed
// constant would fail the first row. In the source a doubled backslash is one separator: the path
// has three levels, SoftWare, a single blank and Tamel VX48.
void TestRegKeys::keyPathLevels_data()
{
    QTest::addColumn<QString>("readPath");
    QTest::addColumn<bool>("found");
    QTest::newRow("same path") << QStringLiteral("SoftWare\\ \\Tamel VX48") << true;
    QTest::newRow("names in other case") << QStringLiteral("SOFTWARE\\ \\tamel vx48") << true;
    QTest::newRow("without the blank key") << QStringLiteral("SoftWare\\Tamel VX48") << false;
    QTest::newRow("two blanks instead of one") << QStringLiteral("SoftWare\\  \\Tamel VX48") << false;
    // A value belongs to exactly one level. It is not seen from the key above, nor inherited by a
    // key below.
    QTest::newRow("parent key") << QStringLiteral("SoftWare\\ ") << false;
    QTest::newRow("child key") << QStringLiteral("SoftWare\\ \\Tamel VX48\\Sub") << false;
}

// The key named by a single space is a level of its own.
void TestRegKeys::keyPathLevels()
{
    QFETCH(QString, readPath);
    QFETCH(bool, found);

    RegKeys regKeys(path());
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("4")));
    QCOMPARE(regKeys.GetKeyValue(Root, readPath, QStringLiteral("Model")), found ? QStringLiteral("4") : QString());
}

void TestRegKeys::namesIgnoreCase()
{
    RegKeys regKeys(path());
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("language"), QStringLiteral("1")));
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language")), QStringLiteral("1"));
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("LANGUAGE")), QStringLiteral("1"));

    // Writing a name in another case, of the value or of the keys, replaces the value.
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language"), QStringLiteral("0")));
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("language")), QStringLiteral("0"));
    QVERIFY(regKeys.SetKeyValue(
        Root, QStringLiteral("software\\ \\TAMEL VX48"), QStringLiteral("LANGUAGE"), QStringLiteral("1")));
    // A new store does the reading, so the replacement made through the differently spelled path
    // must have reached the file.
    QCOMPARE(RegKeys(path()).GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language")), QStringLiteral("1"));

    // Looks at the raw file, since a read shows only one value even if an older spelling were left
    // behind. After three writes under language, Language and LANGUAGE just one line may match.
    const QString file = QString::fromUtf8(readFile(path()));
    const QRegularExpression languageLine(QStringLiteral("language="), QRegularExpression::CaseInsensitiveOption);
    QCOMPARE(file.count(languageLine), 1);
}

void TestRegKeys::missingGivesEmpty_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("valueName");
    QTest::newRow("missing value") << SettingsKeyPath << QStringLiteral("Language");
    QTest::newRow("missing key") << QStringLiteral("SoftWare\\Other") << QStringLiteral("Model");
    QTest::newRow("missing top key") << QStringLiteral("Hardware\\ \\Tamel VX48") << QStringLiteral("Model");
    QTest::newRow("empty key path") << QString() << QStringLiteral("Model");
    QTest::newRow("empty value name") << SettingsKeyPath << QString();
}

// Reads twice: first with no file at all, then with Model stored, so that each row asks for
// something absent next to a value that exists.
void TestRegKeys::missingGivesEmpty()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, valueName);

    RegKeys regKeys(path());
    // QCOMPARE takes a null and an empty QString as equal, so this checks for no text, not for a
    // null string.
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model")), QString());
    // Reading alone must not create the settings file.
    QVERIFY(!QFile::exists(path()));

    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("4")));
    QCOMPARE(regKeys.GetKeyValue(Root, keyPath, valueName), QString());
}

void TestRegKeys::corruptFile_data()
{
    QTest::addColumn<QByteArray>("contents");

    QByteArray noise(4096, char(0));
    // The fixed seed gives the same 4096 bytes in every run, so a failure can be repeated.
    QRandomGenerator random(48);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    QTest::newRow("random bytes") << noise;

    // A file written by the store, then cut off in the middle of the value's name.
    {
        // A directory of its own, because m_dir does not exist yet. It disappears at the end of
        // the block, but the row keeps the bytes in memory.
        QTemporaryDir dir;
        RegKeys regKeys(dir.filePath(QStringLiteral("full.ini")));
        regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("4"));
        const QByteArray full = readFile(regKeys.filePath());
        // Without this check a changed layout would go unnoticed: indexOf() would give -1, and
        // left(-1 + 3) would keep two bytes instead of cutting after "Mod".
        QVERIFY(full.contains("Model=4"));
        QTest::newRow("truncated") << full.left(full.indexOf("Model") + 3);
    }

    // The store's own layout with values that are not plain text.
    {
        QTemporaryDir dir;
        RegKeys regKeys(dir.filePath(QStringLiteral("full.ini")));
        // MARK is a plain placeholder that is swapped in the raw bytes afterwards. Passing "1,2"
        // or "@ByteArray(12)" to SetKeyValue() would not do, since the store writes such text so
        // that it reads back as text, as roundTrip() checks.
        regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("MARK"));
        const QByteArray full = readFile(regKeys.filePath());
        QVERIFY(full.contains("MARK"));
        // replace() changes the array in place, so each row works on a copy and full keeps its
        // MARK for the next one.
        QTest::newRow("list value") << QByteArray(full).replace("MARK", "1,2");
        QTest::newRow("byte array value") << QByteArray(full).replace("MARK", "@ByteArray(12)");
        QTest::newRow("number variant") << QByteArray(full).replace("MARK", "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x4)");
    }
}

// Unreadable content reads as empty text, and the store can still be written afterwards.
void TestRegKeys::corruptFile()
{
    QFETCH(QByteArray, contents);

    // The damaged file has to be in place before the store opens on this path.
    QVERIFY(writeFile(path(), contents));
    RegKeys regKeys(path());
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model")), QString());
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language")), QString());

    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("12")));
    // Read through a new store, to show that the repaired value is in the file and not only in the
    // object that wrote it.
    QCOMPARE(RegKeys(path()).GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model")), QStringLiteral("12"));
}

void TestRegKeys::otherContentSurvives()
{
    // Sections the store knows nothing about, written first so that each later SetKeyValue() has
    // to carry them along.
    QVERIFY(writeFile(path(),
        "[General]\nCloneIdent=P3G9A1\n"
        "[PortMap]\nCOM1=/dev/ttyUSB0\nCOM2=/dev/pts/3\n"));
    const QString otherKey = QStringLiteral("SoftWare\\Other");
    RegKeys regKeys(path());
    QVERIFY(regKeys.SetKeyValue(Root, otherKey, QStringLiteral("Model"), QStringLiteral("7")));
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language"), QStringLiteral("0")));

    // The second round of writes has to keep what the first one stored. Model now exists under two
    // keys, 7 under the other key and 4 here, and Language goes from 0 to 1.
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("4")));
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("language"), QStringLiteral("1")));

    QCOMPARE(regKeys.GetKeyValue(Root, otherKey, QStringLiteral("Model")), QStringLiteral("7"));
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model")), QStringLiteral("4"));
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language")), QStringLiteral("1"));

    // Read with plain QSettings, independently of the store. Entries of the [General] section have
    // no group prefix there, hence CloneIdent but PortMap/COM1.
    const QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("CloneIdent")).toString(), QStringLiteral("P3G9A1"));
    QCOMPARE(file.value(QStringLiteral("PortMap/COM1")).toString(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(file.value(QStringLiteral("PortMap/COM2")).toString(), QStringLiteral("/dev/pts/3"));
}

void TestRegKeys::readBackText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("fits the 1024-byte read buffer") << QString(1000, u'9') << QString(1000, u'9');
    // A value of 1500 characters is not cut to the buffer size; the read gives nothing at all.
    QTest::newRow("too long for the read buffer") << QString(1500, u'9') << QString();
    // The NUL is joined in as a QChar because "12\034" in one literal would be read as the octal
    // escape \034.
    QTest::newRow("NUL inside") << QStringLiteral("12") + QChar(u'\0') + QStringLiteral("34") << QStringLiteral("12");
    QTest::newRow("NUL first") << QString(QChar(u'\0')) + QStringLiteral("1") << QString();
    QTest::newRow("NUL last") << QStringLiteral("1") + QChar(u'\0') << QStringLiteral("1");
}

// What a read returns: the text up to its first NUL; nothing when the value overflows the buffer.
void TestRegKeys::readBackText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);

    RegKeys regKeys(path());
    // The write succeeds in every row, even for text that will read back shortened or empty: the
    // limits apply to reading.
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), text));
    QCOMPARE(RegKeys(path()).GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model")), stored);
}

void TestRegKeys::unwritableLocation_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("parent is a regular file") << QStringLiteral("plain/vx48.ini");
    QTest::newRow("grandparent is a regular file") << QStringLiteral("plain/vx48/vx48.ini");
    QTest::newRow("file path is a directory") << QStringLiteral("folder");
    // 300 characters and ".ini" make 304, more than the 255 bytes that common file systems allow
    // for one name.
    QTest::newRow("file name too long") << QString(300, u'x') + QStringLiteral(".ini");
}

// Running as root, permissions stop nothing; a regular file where a directory must be does,
// and so does a name the file system refuses.
void TestRegKeys::unwritableLocation()
{
    QFETCH(QString, relativePath);

    // The obstacles have to exist before the store is used; each row runs into at most one of
    // them.
    QVERIFY(writeFile(path(QStringLiteral("plain")), "not a directory\n"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    RegKeys regKeys(path(relativePath));
    QVERIFY(!regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("4")));
    // After a failed write the value must not live on in the object, or it would seem saved until
    // the program ends.
    QCOMPARE(regKeys.GetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model")), QString());
    // The file in the way must keep its contents; the store may not replace it with a directory or
    // with settings.
    QCOMPARE(readFile(path(QStringLiteral("plain"))), QByteArray("not a directory\n"));
}

void TestRegKeys::defaultFilePath_data()
{
    // configHome is an empty string for both the unset and the empty row, so this flag has to tell
    // them apart.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CONFIG_HOME set") << true << QStringLiteral("/srv/cfg")
                                         << QStringLiteral("/srv/cfg/vx48/vx48.ini");
    // HOME in the expected text is a placeholder, because the directory that stands in for the
    // home folder is made only after this table is filled.
    QTest::newRow("unset") << false << QString() << QStringLiteral("HOME/.config/vx48/vx48.ini");
    QTest::newRow("empty") << true << QString() << QStringLiteral("HOME/.config/vx48/vx48.ini");
    // A relative value is passed over just like an unset one.
    QTest::newRow("relative, not valid") << true << QStringLiteral("cfg")
                                         << QStringLiteral("HOME/.config/vx48/vx48.ini");
}

void TestRegKeys::defaultFilePath()
{
    QFETCH(bool, set);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);

    // Both guards must be built before the first qputenv(), or they would save the test's values
    // instead of the real ones.
    const EnvironmentGuard configGuard("XDG_CONFIG_HOME");
    const EnvironmentGuard homeGuard("HOME");
    const QString home = m_dir->path();
    // encodeName() turns the path into the bytes used for file names, which is what the
    // environment holds.
    qputenv("HOME", QFile::encodeName(home));
    if (set)
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    else
        qunsetenv("XDG_CONFIG_HOME");

    // The row for /srv/cfg contains no HOME and stays as it is; in the others the placeholder
    // becomes the temporary directory.
    QCOMPARE(RegKeys::defaultFilePath(), expected.replace(QStringLiteral("HOME"), home));
}

// Creates a QCoreApplication and no GUI, so the tests also run without a display.
QTEST_GUILESS_MAIN(TestRegKeys)
#include "tst_RegKeys.moc"
