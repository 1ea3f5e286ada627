/*
 * Checks the state that lives beside the memory image: the window title, the frequency limits, the
 * comparison with a saved snapshot, and the band code and language kept between runs. Modification
 * is decided by comparing an image with the last snapshot, so the tests alternate edits and
 * SaveSnapshot calls. The settings tests go through RegKeys into an ini file inside a temporary
 * directory that is new for each test run. They cover reading odd texts at start-up, writing at
 * shut-down, and the round trip between the two.
 */
#include "core/state/AppState.h"
#include "core/state/RegKeys.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx48;

namespace {

constexpr auto Root = RegKeys::Root::LocalMachine;
const QString StartTitle = QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: Untitled.dat]");

// Reads a value under the same root and path that AppState uses, so the tests compare what is
// stored and not what the state holds.
QString storedValue(const RegKeys &regKeys, const QString &valueName)
{
    return regKeys.GetKeyValue(Root, SettingsKeyPath, valueName);
}

} // namespace

class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void caption_data();
    void caption();
    void captionShowsReplacementLimits();
    void initLimits();
    void modifiedAfterAnyByte_data();
    void modifiedAfterAnyByte();
    void modifiedUntilNextSnapshot();
    void readModel_data();
    void readModel();
    void readModelTooLarge();
    void readLanguage_data();
    void readLanguage();
    void writeSettings_data();
    void writeSettings();
    void writeSettingsWhenNothingChanged();
    void writeSettingsFailureIgnored();

private:
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("vx48.ini")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every test function and again for every data row, so no row sees the
// ini file of an earlier one.
void TestAppState::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAppState::cleanup()
{
    // Destroying the QTemporaryDir deletes the directory with everything the test wrote.
    m_dir.reset();
}

void TestAppState::caption_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileNameAfter");

    // The shown name serves as the end of the title and as the expected field afterwards. The
    // title is joined by concatenation, so a percent sign in a name cannot be taken for a
    // placeholder here.
    const auto row = [](const char *name, const QString &fileName, const QString &shown) {
        QTest::newRow(name) << fileName << QStringLiteral("Tamel VX48[100 - 550 MHz]{ FileName: ") + shown + u']'
                            << shown;
    };
    row("start-up name", QStringLiteral("Untitled.dat"), QStringLiteral("Untitled.dat"));
    row("Windows path stands whole", QStringLiteral("C:\\Radio Files\\uhf [1].dat"),
        QStringLiteral("C:\\Radio Files\\uhf [1].dat"));
    row("Unix path stands whole", QStringLiteral("/home/op/radio/vx48 - 1.dat"),
        QStringLiteral("/home/op/radio/vx48 - 1.dat"));
    // A name such as this would be changed if it passed through a further arg() call, which
    // replaces %1, %2 and %3.
    row("percent signs stay text", QStringLiteral("50%1 %2 %3.dat"), QStringLiteral("50%1 %2 %3.dat"));
    row("trailing backslash removed", QStringLiteral("C:\\Radio\\"), QStringLiteral("C:\\Radio"));
    // Two backslashes at the end become one, so the removal happens once and is not repeated until
    // none is left.
    row("only one backslash removed", QStringLiteral("C:\\Radio\\\\"), QStringLiteral("C:\\Radio\\"));
    // The single character is removed and the name becomes empty, so the title has nothing between
    // "FileName: " and the closing bracket.
    row("lone backslash", QStringLiteral("\\"), QString());
    row("inner backslash kept", QStringLiteral("C:\\a.dat"), QStringLiteral("C:\\a.dat"));
    row("trailing slash kept", QStringLiteral("/home/op/"), QStringLiteral("/home/op/"));
}

void TestAppState::caption()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QFETCH(QString, fileNameAfter);

    AppState state;
    state.FileName = fileName;
    // GetCaption has to run before the field is checked, because the call itself shortens
    // FileName.
    QCOMPARE(state.GetCaption(), title);
    // The field itself loses the backslash, not only the title.
    QCOMPARE(state.FileName, fileNameAfter);
}

// The title shows the replacement limits, never the check limits.
void TestAppState::captionShowsReplacementLimits()
{
    AppState state;
    state.FreqLow = 136;
    state.FreqHigh = 174;
    // Limits of 1 and 2 would stand out in the title if the wrong pair were used.
    state.FreqCheckLow = 1;
    state.FreqCheckHigh = 2;
    QCOMPARE(state.GetCaption(), QStringLiteral("Tamel VX48[136 - 174 MHz]{ FileName: Untitled.dat]"));
}

void TestAppState::initLimits()
{
    // All four limits start away from their defaults, including a negative one and the largest
    // qint16, so each must really be assigned. The title check at the end shows that the file name
    // is still the start-up name.
    AppState state;
    state.FreqHigh = 174;
    state.FreqLow = 136;
    state.FreqCheckHigh = -1;
    state.FreqCheckLow = 32767;

    state.InitLimits();

    QCOMPARE(state.FreqHigh, qint16(550));
    QCOMPARE(state.FreqLow, qint16(100));
    QCOMPARE(state.FreqCheckHigh, qint16(550));
    QCOMPARE(state.FreqCheckLow, qint16(100));
    QCOMPARE(state.GetCaption(), StartTitle);
}

void TestAppState::modifiedAfterAnyByte_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<quint8>("flippedBits");
    // The rows cover both ends of the image, a byte that belongs to no record and changes of a
    // single bit, so a comparison limited to known fields would fail.
    QTest::newRow("first byte") << 0x000 << quint8(0xFF);
    QTest::newRow("last byte") << 0xFFF << quint8(0x01);
    QTest::newRow("byte outside every record") << 0x1FF << quint8(0x80);
    QTest::newRow("band byte") << 0x3D2 << quint8(0x0F);
    QTest::newRow("last byte of VFO B") << 0xE37 << quint8(0x10);
    QTest::newRow("one settings bit") << 0xE97 << quint8(0x01);
}

void TestAppState::modifiedAfterAnyByte()
{
    QFETCH(int, address);
    QFETCH(quint8, flippedBits);

    MemoryImage image;
    InitMemoryImage(image);
    AppState state;
    state.SaveSnapshot(image);
    QVERIFY(!state.IsModified(image));

    // XOR with a mask that is not zero always changes the byte, whatever a fresh image holds at
    // that address.
    image.setByte(address, quint8(image.byte(address) ^ flippedBits));
    QVERIFY(state.IsModified(image));
}

// Only a new snapshot ends the modified state; a New or further edits do not.
void TestAppState::modifiedUntilNextSnapshot()
{
    MemoryImage image;
    InitMemoryImage(image);
    AppState state;
    state.SaveSnapshot(image);

    QByteArray loaded(MemoryImage::Size, char(0));
    // The fixed seed gives the same bytes in every run, and bounded(256) covers the full range 0
    // to 255.
    QRandomGenerator random(1);
    for (char &byte : loaded)
        byte = char(random.bounded(256));
    QVERIFY(image.assign(loaded));
    QVERIFY(state.IsModified(image));

    state.SaveSnapshot(image);
    QVERIFY(!state.IsModified(image));

    // Only bit 0 lies under the mask. The complement of the current byte holds the opposite value
    // there, so this flips one bit and leaves the other seven alone.
    image.setBits(0xE97, 0x01, quint8(~image.byte(0xE97)));
    QVERIFY(state.IsModified(image));
    // The cast lets 255 wrap to 0, so the new value differs from the old one in every case.
    image.setByte(0x000, quint8(image.byte(0x000) + 1));
    QVERIFY(state.IsModified(image));

    // The snapshot still holds the random bytes, so a freshly initialised image counts as modified
    // until it is saved as the new snapshot.
    InitMemoryImage(image);
    QVERIFY(state.IsModified(image));

    state.SaveSnapshot(image);
    QVERIFY(!state.IsModified(image));
}

void TestAppState::readModel_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bandCode");
    // Only the low four bits of the number are kept: 244 is 0xF4 and gives 4, 255 is 0xFF and
    // gives 15, and 16 is 0x10 and gives 0.
    QTest::newRow("244") << true << QStringLiteral("244") << 4;
    QTest::newRow("255 of a fresh image") << true << QStringLiteral("255") << 15;
    QTest::newRow("12") << true << QStringLiteral("12") << 12;
    QTest::newRow("0") << true << QStringLiteral("0") << 0;
    QTest::newRow("16 wraps to 0") << true << QStringLiteral("16") << 0;
    // Text without a leading number counts as 0, which differs from a missing value, where the
    // band code becomes 4.
    QTest::newRow("not a number") << true << QStringLiteral("abc") << 0;
    QTest::newRow("empty") << true << QString(QStringLiteral("")) << 4;
    QTest::newRow("missing") << false << QString() << 4;
    // Fractions are rounded to the nearest whole number, not cut off, before the low bits are
    // taken.
    QTest::newRow("12.7 rounds up") << true << QStringLiteral("12.7") << 13;
    QTest::newRow("12.2 rounds down") << true << QStringLiteral("12.2") << 12;
    QTest::newRow("leading number") << true << QStringLiteral("3xyz") << 3;
}

void TestAppState::readModel()
{
    QFETCH(bool, stored);
    QFETCH(QString, text);
    QFETCH(int, bandCode);

    RegKeys regKeys(settingsPath());
    // A language is stored in every row to show that an odd or missing Model does not stop the
    // other value from being read.
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("language"), QStringLiteral("1")));
    if (stored)
        QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), text));

    AppState state;
    // No row expects 9, so a read that left the old band code in place would be noticed, above all
    // when Model is missing.
    state.BandCode = 9;
    state.readSettings(regKeys);
    QCOMPARE(int(state.BandCode), bandCode);
    QCOMPARE(int(state.LanguageIndex), 1);
}

void TestAppState::readModelTooLarge()
{
    RegKeys regKeys(settingsPath());
    // Twenty nines are more than an unsigned 64-bit integer can hold. The test fixes no particular
    // result, only that the code stays within four bits.
    const QString huge = QStringLiteral("99999999999999999999");
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), huge));
    AppState state;
    state.readSettings(regKeys);
    QVERIFY2(state.BandCode <= 15, qPrintable(QString::number(state.BandCode)));
}

void TestAppState::readLanguage_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("languageIndex");
    QTest::newRow("Chinese") << true << QStringLiteral("1") << 1;
    QTest::newRow("English") << true << QStringLiteral("0") << 0;
    QTest::newRow("missing") << false << QString() << 0;
    QTest::newRow("empty") << true << QString(QStringLiteral("")) << 0;
    QTest::newRow("no third language") << true << QStringLiteral("2") << 0;
    // 257 is 0x101 and its low byte is 1. The range has to be checked before the number is
    // narrowed to eight bits, or this would select Chinese.
    QTest::newRow("257 is no Chinese") << true << QStringLiteral("257") << 0;
    QTest::newRow("not a number") << true << QStringLiteral("zh") << 0;
    // The text is rounded as for Model, so 1.2 becomes 1.
    QTest::newRow("1.2") << true << QStringLiteral("1.2") << 1;
}

void TestAppState::readLanguage()
{
    QFETCH(bool, stored);
    QFETCH(QString, text);
    QFETCH(int, languageIndex);

    RegKeys regKeys(settingsPath());
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("3")));
    // Shut-down writes the name in lower case; start-up asks for "Language".
    if (stored)
        QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("language"), text));

    AppState state;
    // Starting from 1 shows that the rows expecting 0 really overwrite the index and do not just
    // keep an initial 0.
    state.LanguageIndex = 1;
    state.readSettings(regKeys);
    QCOMPARE(int(state.LanguageIndex), languageIndex);
    QCOMPARE(int(state.BandCode), 3);
}

void TestAppState::writeSettings_data()
{
    QTest::addColumn<quint8>("bandByte");
    QTest::addColumn<quint8>("languageIndex");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("language");
    QTest::newRow("fresh image, English") << quint8(0xFF) << quint8(0) << QStringLiteral("255") << QStringLiteral("0");
    QTest::newRow("band 4, Chinese") << quint8(0x04) << quint8(1) << QStringLiteral("4") << QStringLiteral("1");
    QTest::newRow("band byte 0") << quint8(0x00) << quint8(0) << QStringLiteral("0") << QStringLiteral("0");
    // The whole band byte is written in decimal, so 0xF4 is stored as 244. The cut to four bits
    // happens on reading.
    QTest::newRow("high nibble kept") << quint8(0xF4) << quint8(1) << QStringLiteral("244") << QStringLiteral("1");
}

void TestAppState::writeSettings()
{
    QFETCH(quint8, bandByte);
    QFETCH(quint8, languageIndex);
    QFETCH(QString, model);
    QFETCH(QString, language);

    MemoryImage image;
    InitMemoryImage(image);
    // The stored model comes from the image passed to writeSettings, while the language comes from
    // the state.
    image.setByte(BandByteAddress, bandByte);
    AppState state;
    state.LanguageIndex = languageIndex;
    RegKeys regKeys(settingsPath());

    state.writeSettings(regKeys, image);

    // A second RegKeys on the same path reads the result, so the check does not depend on the
    // object that did the writing.
    const RegKeys stored(settingsPath());
    QCOMPARE(storedValue(stored, QStringLiteral("Model")), model);
    QCOMPARE(storedValue(stored, QStringLiteral("Language")), language);
    // Lookups find the name in either case, so the spelling in the file can only be checked on the
    // raw text.
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("language=") && !text.contains("Language="), text.constData());

    // The next start-up reads back what shut-down wrote.
    AppState next;
    next.readSettings(stored);
    // A model of 244 comes back as 4, so the band code matches the low nibble of the byte and not
    // the byte itself.
    QCOMPARE(next.BandCode, quint8(bandByte & 0x0F));
    QCOMPARE(next.LanguageIndex, languageIndex);
}

// Shut-down writes both values even when nothing changed; older values are replaced.
void TestAppState::writeSettingsWhenNothingChanged()
{
    RegKeys regKeys(settingsPath());
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Model"), QStringLiteral("7")));
    // The value is stored under the capitalised name and looked up in lower case at the end, so
    // the rewrite must not leave two competing entries that disagree.
    QVERIFY(regKeys.SetKeyValue(Root, SettingsKeyPath, QStringLiteral("Language"), QStringLiteral("1")));

    AppState state;
    state.readSettings(regKeys);
    MemoryImage image;
    InitMemoryImage(image);
    state.SaveSnapshot(image);
    QVERIFY(!state.IsModified(image));

    state.writeSettings(regKeys, image);

    const RegKeys stored(settingsPath());
    // The state has read band code 7, but the band byte of the fresh image is 0xFF, so 7 is
    // replaced by 255.
    QCOMPARE(storedValue(stored, QStringLiteral("Model")), QStringLiteral("255"));
    QCOMPARE(storedValue(stored, QStringLiteral("language")), QStringLiteral("1"));
}

void TestAppState::writeSettingsFailureIgnored()
{
    // An ordinary file stands where the settings path needs a directory, so the ini file below it
    // cannot be created and the write has to fail.
    QFile plain(m_dir->filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    RegKeys regKeys(m_dir->filePath(QStringLiteral("plain/vx48/vx48.ini")));

    MemoryImage image;
    InitMemoryImage(image);
    image.setByte(BandByteAddress, 0x02);
    // A failed write must leave the image and the language in the state untouched, and the call
    // reports nothing to the caller.
    const MemoryImage before = image;
    AppState state;
    state.LanguageIndex = 1;

    state.writeSettings(regKeys, image);

    QVERIFY(image == before);
    QCOMPARE(int(state.LanguageIndex), 1);
    QVERIFY(!QFile::exists(regKeys.filePath()));
    // The next start-up then takes the start values.
    AppState next;
    // With no file to read, the result is the default band code and language 0, and not the 0x02
    // and 1 that could not be stored.
    next.readSettings(regKeys);
    QCOMPARE(int(next.BandCode), int(DefaultBandCode));
    QCOMPARE(int(next.LanguageIndex), 0);
}

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_AppState.moc"
