/*
 * Checks that vx48-cli can turn a data file into a YAML document and back without losing a byte,
 * and that a document it refuses leaves no output file. Each case works in a fresh temporary
 * directory made by init(): the test writes its input there, run() starts the program, and the
 * exit code, messages and directory listing are compared. The round trip uses random image
 * contents with a known password, while the usage cases need only an initialised image.
 */
#include "CliRun.h"
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/document/RadioDocument.h"
#include "core/image/MemoryImage.h"
#include "core/settings/FunctionSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vx48;

namespace {

using Result = vx48::test::CliResult;

// Four digits, the longest password accepted; the refusal test adds a fifth.
const QByteArray Password = "2718";

// A random image whose power-on password is set, so that its document holds one.
MemoryImage radioWithPassword()
{
    // The password goes in after the random fill, which would otherwise overwrite it. Random bytes
    // make the round trip prove more than default values could.
    MemoryImage image = test::randomImage(48);
    FunctionSettings::savePassword(image, QString::fromLatin1(Password));
    return image;
}

} // namespace

class tst_CliDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportThenImportGivesTheSameBytes();
    void refusedDocumentWritesNothing_data();
    void refusedDocumentWritesNothing();
    void usageErrors_data();
    void usageErrors();

private:
    Result run(const QStringList &arguments) const { return vx48::test::runCli(m_dir->path(), arguments); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        // Hidden files count too, so an unfinished output file would also be noticed.
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    std::optional<QTemporaryDir> m_dir;
};

void tst_CliDocument::init()
{
    // Runs before each data row, so the listing checks see only files of the current case.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void tst_CliDocument::cleanup()
{
    m_dir.reset();
}

void tst_CliDocument::exportThenImportGivesTheSameBytes()
{
    const MemoryImage source = radioWithPassword();
    QVERIFY(DataFile::write(path("radio.dat"), source));

    const Result exported = run({"export-yaml", "radio.dat", "-o", "radio.yaml"});
    QCOMPARE(exported.exitCode, 0);
    // Both streams are joined because a successful export must print nothing on either.
    QCOMPARE(exported.out + exported.err, QByteArray());
    const QByteArray yaml = test::readFile(path("radio.yaml"));
    // Only the start of the version is compared, so its last part may change without breaking the
    // test. On failure the first 300 bytes are shown.
    QVERIFY2(yaml.startsWith("# Tamel VX48 radio document") && yaml.contains("Written by vx48-cli 1.0."),
        yaml.left(300).constData());
    // The quotes matter: in YAML they keep the digits a string and not a number.
    QVERIFY(yaml.contains("power_on_password: \"" + Password + "\""));

    const Result imported = run({"import-yaml", "radio.yaml", "-o", "copy.dat"});
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out + imported.err, QByteArray());
    MemoryImage copy;
    QCOMPARE(DataFile::read(path("copy.dat"), copy), DataFile::ReadStatus::Ok);
    // The whole images are compared, as hex so that a difference can be read in the test output.
    QCOMPARE(copy.toByteArray().toHex(), source.toByteArray().toHex());
}

void tst_CliDocument::refusedDocumentWritesNothing_data()
{
    QTest::addColumn<QByteArray>("yaml");
    QTest::addColumn<QByteArray>("err");

    // Both errors must come from a single run, so the import goes on after the first bad value.
    // List positions count from 0 and channels from 1, hence channels[0] (channel 1). The tone
    // message repeats the bad value; the password message leaves it out.
    QTest::newRow("two bad values, one a password")
        << QByteArray("model: UHF\n"
                      "channels:\n"
                      "  - {number: 1, rx_mhz: 446.1, tx_tone: 99.9}\n"
                      "settings:\n"
                      "  power_on_password: \"27182\"\n")
        << QByteArray("vx48-cli: doc.yaml: channels[0] (channel 1).tx_tone: 99.9 is not in the tone list\n"
                      "vx48-cli: doc.yaml: settings.power_on_password: is not a password of up to 4 digits\n"
                      "vx48-cli: nothing written: 2 value(s) refused\n");
    // Column 8 is where the bracket opens, not where the text ends. A syntax error counts as one
    // refused value.
    QTest::newRow("not YAML") << QByteArray("model: [UHF\n")
                              << QByteArray(
                                     "vx48-cli: doc.yaml: line 1, column 8: a list opened with [ is not closed with ]\n"
                                     "vx48-cli: nothing written: 1 value(s) refused\n");
    // One byte over the limit; this stops the import before any value is judged, so no count of
    // refused values follows.
    QTest::newRow("larger than a document can be") << QByteArray(RadioDocument::MaxFileSize + 1,
        '#') << QByteArray("vx48-cli: doc.yaml is larger than a radio document can be\n");
}

void tst_CliDocument::refusedDocumentWritesNothing()
{
    QFETCH(QByteArray, yaml);
    QFETCH(QByteArray, err);
    QVERIFY(test::writeFile(path("doc.yaml"), yaml));

    const Result result = run({"import-yaml", "doc.yaml", "-o", "out.dat"});
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 1);
    // The input must be the only file left, with no output, not even a partial one.
    QCOMPARE(entries(), QStringList{"doc.yaml"});
}

void tst_CliDocument::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("export without -o") << QStringList{"export-yaml", "radio.dat"} << 2;
    QTest::newRow("export without input") << QStringList{"export-yaml", "-o", "out.yaml"} << 2;
    QTest::newRow("import without -o") << QStringList{"import-yaml", "radio.yaml"} << 2;
    // Neither input exists, yet the code is 2 and not 1: the number of inputs is judged before a
    // file is opened.
    QTest::newRow("import with two inputs") << QStringList{"import-yaml", "a.yaml", "b.yaml", "-o", "out.dat"} << 2;
    QTest::newRow("export of a missing file") << QStringList{"export-yaml", "none.dat", "-o", "out.yaml"} << 1;
    // radio.yaml is a real document, but export takes only data files.
    QTest::newRow("export of a document") << QStringList{"export-yaml", "radio.yaml", "-o", "out.yaml"} << 1;
    QTest::newRow("import of a missing file") << QStringList{"import-yaml", "none.yaml", "-o", "out.dat"} << 1;
}

void tst_CliDocument::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    MemoryImage image;
    InitMemoryImage(image);
    QVERIFY(DataFile::write(path("radio.dat"), image));
    // Both input files exist and are valid, so a case fails for the reason in its name and not for
    // want of an input.
    QVERIFY(test::writeFile(path("radio.yaml"), RadioDocument::toYaml(image, "test")));

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.startsWith("vx48-cli: ") && result.err.count('\n') == 1, result.err.constData());
    // The failed command must add no file to the two inputs; the parentheses protect the comma
    // from the macro.
    QCOMPARE(entries(), (QStringList{"radio.dat", "radio.yaml"}));
}

QTEST_GUILESS_MAIN(tst_CliDocument)
#include "tst_CliDocument.moc"
