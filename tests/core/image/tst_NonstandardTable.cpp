/*
 * Checks how a table of CTCSS and DCS tones and its enable bit go from a memory image into texts
 * and back. The tests take a new or random image, load it with LoadNonData, change texts, write
 * them with SaveNonData and then read the raw bytes, so that a mistake shared by load and save
 * can't cancel out. committedText stands between what is typed and what is stored: it brings a
 * text to a form the table can hold. Values already in the image skip that step, and several tests
 * pin down the difference.
 */
#include "TestSupport.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

// QTest finds the type of a data column through Qt's meta-type system. The macro specialises a Qt
// template, so it must stand outside a namespace.
Q_DECLARE_METATYPE(vx48::NonstandardKind)

namespace {

constexpr NonstandardKind Ctcss = NonstandardKind::Ctcss;
constexpr NonstandardKind Dcs = NonstandardKind::Dcs;

constexpr int EnableAddress = ImageMap::NonstandardEnableAddress;
// The table is one run of 84 bytes: CTCSS entries from 0xF00, DCS entries from 0xF30, then the
// empty bits of CTCSS at 0xF50 and of DCS at 0xF52. The enable byte lies outside it.
constexpr int TableStart = ImageMap::CtcssEntriesAddress;
// One past the last byte of the table: the two bytes of DCS empty bits end it.
constexpr int TableEnd = ImageMap::DcsNonstandardBitsAddress + 2;

// Entries count from 1, with three bytes for CTCSS and two for DCS: CTCSS 9 is at 0xF00 + 3 * 8 =
// 0xF18, DCS 16 at 0xF30 + 2 * 15 = 0xF4E. The number isn't checked, and CTCSS entry 17 would land
// on DCS entry 1.
int entryAddress(NonstandardKind kind, int entry)
{
    return kind == Ctcss ? ImageMap::CtcssEntriesAddress + 3 * (entry - 1)
                         : ImageMap::DcsEntriesAddress + 2 * (entry - 1);
}

int bitsAddress(NonstandardKind kind)
{
    return kind == Ctcss ? ImageMap::CtcssNonstandardBitsAddress : ImageMap::DcsNonstandardBitsAddress;
}

// A set bit means an empty entry, a clear bit a stored tone. Entry 9 has (9 - 1) / 8 = 1 and (9 -
// 1) % 8 = 0, so it is bit 0 of the second byte.
bool emptyBit(const MemoryImage &image, NonstandardKind kind, int entry)
{
    return image.byte(bitsAddress(kind) + (entry - 1) / 8) & (1 << ((entry - 1) % 8));
}

QByteArray bytesAt(const MemoryImage &image, int address, int count)
{
    return image.toByteArray().mid(address, count);
}

// InitMemoryImage supplies the content the tests count on: 0xCE in the enable byte and 0xFF
// through the table.
MemoryImage newImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    return image;
}

// Returns a reference into data so that a test can assign through it. Entries count from 1 and the
// arrays from 0, hence the - 1.
QString &entryText(NonstandardData &data, NonstandardKind kind, int entry)
{
    return (kind == Ctcss ? data.ctcss : data.dcs)[std::size_t(entry - 1)];
}

// Returns a copy, so it can be called on a temporary such as LoadNonData(image) without leaving a
// reference to a dead object.
QString entryText(const NonstandardData &data, NonstandardKind kind, int entry)
{
    return (kind == Ctcss ? data.ctcss : data.dcs)[std::size_t(entry - 1)];
}

// A row of committedText_data.
void addCommitRow(const char *name, NonstandardKind kind, const char *typed, const char *committed)
{
    QTest::newRow(name) << kind << QString::fromLatin1(typed) << QString::fromLatin1(committed);
}

// A row of storedEntry_data.
void addStoredRow(const char *name, NonstandardKind kind, const char *typed, const char *shown, const QByteArray &bytes)
{
    QTest::newRow(name) << kind << QString::fromLatin1(typed) << QString::fromLatin1(shown) << bytes;
}

} // namespace

// A slot ending in _data is no test but fills the rows for the slot of the same name. Images and
// data are locals of the tests, so no test depends on one before it.
class TestNonstandardTable : public QObject
{
    Q_OBJECT

private slots:
    void newImageIsEnabledAndEmpty();
    void enableBit_data();
    void enableBit();

    void committedText_data();
    void committedText();
    void ctsGroupBoundaries_data();
    void ctsGroupBoundaries();

    void storedEntry_data();
    void storedEntry();
    void entryPlaces_data();
    void entryPlaces();
    void emptyingKeepsTheGroupByte();
    void loadShows_data();
    void loadShows();
    void ctcssValueKeptUnlessEdited_data();
    void ctcssValueKeptUnlessEdited();

    void valuesSurviveStoreAndLoad();
    void loadThenSaveChangesOnlyTheTable();

    void entryNamesAndEditorCharacters();
};

// Loading a new image and saving the result at once must change no byte, so the copy for
// comparison is taken before the load. NonstandardData{true} stands for enabled with its texts
// left empty.
void TestNonstandardTable::newImageIsEnabledAndEmpty()
{
    MemoryImage image = newImage();
    const MemoryImage original = image;

    const NonstandardData data = LoadNonData(image);
    QVERIFY(data.enabled);
    QCOMPARE(data, NonstandardData{true});

    SaveNonData(image, data);
    QVERIFY(image == original);
    QCOMPARE(image.byte(EnableAddress), quint8(0xCE));
    QCOMPARE(bytesAt(image, TableStart, TableEnd - TableStart), QByteArray(TableEnd - TableStart, char(0xFF)));
}

// Bit 7 is the switch, and the other seven bits must come through a save: 0xCE is 1100 1110, and
// switching off gives 0100 1110, which is 0x4E. The rows 0x80 and 0x7F show that the load looks at
// bit 7 whatever the rest holds.
void TestNonstandardTable::enableBit_data()
{
    QTest::addColumn<quint8>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<quint8>("result");

    QTest::newRow("0xCE cleared") << quint8(0xCE) << true << false << quint8(0x4E);
    QTest::newRow("0x4E set") << quint8(0x4E) << false << true << quint8(0xCE);
    QTest::newRow("0x80 kept") << quint8(0x80) << true << true << quint8(0x80);
    QTest::newRow("0x7F kept") << quint8(0x7F) << false << false << quint8(0x7F);
}

void TestNonstandardTable::enableBit()
{
    QFETCH(quint8, stored);
    QFETCH(bool, enabled);
    QFETCH(bool, saved);
    QFETCH(quint8, result);

    MemoryImage image = newImage();
    image.setByte(EnableAddress, stored);
    NonstandardData data = LoadNonData(image);
    QCOMPARE(data.enabled, enabled);

    data.enabled = saved;
    SaveNonData(image, data);
    QCOMPARE(image.byte(EnableAddress), result);
}

// A CTCSS text is read as a number up to a second point, brought to one decimal and held to
// 60.0..260.0, so 88.54 becomes 88.5. A DCS text is held to 777, then has its digits 8 and 9
// turned into 7, and comes out with three digits. An empty text stays empty and doesn't count as
// 0.
void TestNonstandardTable::committedText_data()
{
    QTest::addColumn<NonstandardKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("committed");

    addCommitRow("CTCSS 67", Ctcss, "67", "67.0");
    addCommitRow("CTCSS 254.1", Ctcss, "254.1", "254.1");
    addCommitRow("CTCSS 300 held to 260", Ctcss, "300", "260.0");
    addCommitRow("CTCSS 50 held to 60", Ctcss, "50", "60.0");
    addCommitRow("CTCSS 0", Ctcss, "0", "60.0");
    addCommitRow("CTCSS 260 kept", Ctcss, "260", "260.0");
    addCommitRow("CTCSS 60 kept", Ctcss, "60", "60.0");
    addCommitRow("CTCSS 59.96 rounds up to 60.0", Ctcss, "59.96", "60.0");
    addCommitRow("CTCSS 99.95 rounds to 100.0", Ctcss, "99.95", "100.0");
    addCommitRow("CTCSS 88.54 rounds down", Ctcss, "88.54", "88.5");
    addCommitRow("CTCSS trailing point", Ctcss, "123.", "123.0");
    addCommitRow("CTCSS leading point", Ctcss, ".5", "60.0");
    addCommitRow("CTCSS lone point reads 0", Ctcss, ".", "60.0");
    addCommitRow("CTCSS 1.2.3 reads 1.2", Ctcss, "1.2.3", "60.0");
    addCommitRow("CTCSS 100.5.5 reads 100.5", Ctcss, "100.5.5", "100.5");
    addCommitRow("CTCSS leading zeros", Ctcss, "0071.9", "71.9");
    addCommitRow("CTCSS huge number", Ctcss, "99999999999999999999999", "260.0");
    addCommitRow("CTCSS empty stays empty", Ctcss, "", "");
    addCommitRow("DCS 23", Dcs, "23", "023");
    addCommitRow("DCS 777", Dcs, "777", "777");
    addCommitRow("DCS 0", Dcs, "0", "000");
    addCommitRow("DCS 7", Dcs, "7", "007");
    addCommitRow("DCS above 777 held", Dcs, "1000", "777");
    addCommitRow("DCS digits 8 and 9 count as 7", Dcs, "189", "177");
    // The order matters here: turning the digits first would give 770, while holding 780 to the
    // limit first gives 777.
    addCommitRow("DCS 780 held before digits", Dcs, "780", "777");
    addCommitRow("DCS no number", Dcs, "x", "000");
    addCommitRow("DCS empty stays empty", Dcs, "", "");
}

void TestNonstandardTable::committedText()
{
    QFETCH(NonstandardKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, committed);

    // The vx48:: is needed because the test slot has the same name and hides the free function
    // inside the class.
    QCOMPARE(vx48::committedText(kind, typed), committed);
    // A committed text commits to itself.
    QCOMPARE(vx48::committedText(kind, committed), committed);
}

void TestNonstandardTable::ctsGroupBoundaries_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("group");

    // Starts are in tenths of a hertz. Group g runs from starts[g] to the number before starts[g +
    // 1]: group 3 is 1109..1317 and takes in 1234. Group 9 is checked up to 2600, the highest tone
    // that can be typed.
    const int starts[] = {600, 797, 948, 1109, 1318, 1567, 1713, 1862, 2035, 2291};
    for (int group = 0; group < 10; ++group) {
        QTest::addRow("%d starts group %d", starts[group], group) << starts[group] << group;
        if (group > 0)
            QTest::addRow("%d ends group %d", starts[group] - 1, group - 1) << starts[group] - 1 << group - 1;
    }
    QTest::newRow("260.0") << 2600 << 9;
    QTest::newRow("123.4") << 1234 << 3;
}

void TestNonstandardTable::ctsGroupBoundaries()
{
    QFETCH(int, tenths);
    QFETCH(int, group);

    QCOMPARE(ctsGroup(tenths), group);
}

// A CTCSS entry is the tone in tenths as four decimal digits, two to a byte, and then its group:
// 254.1 is 2541, which gives 0x25 0x41, and 2541 is past 2291, so group 9. A DCS entry is the code
// read as octal, high byte first: 754 is 7 * 64 + 5 * 8 + 4 = 492, or 0x01 0xEC.
void TestNonstandardTable::storedEntry_data()
{
    QTest::addColumn<NonstandardKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");

    // The length is passed because a \x00 would otherwise end the array, here after two bytes.
    addStoredRow("CTCSS 67", Ctcss, "67", "67.0", QByteArray("\x06\x70\x00", 3));
    addStoredRow("CTCSS 254.1", Ctcss, "254.1", "254.1", QByteArray("\x25\x41\x09", 3));
    addStoredRow("CTCSS 300", Ctcss, "300", "260.0", QByteArray("\x26\x00\x09", 3));
    addStoredRow("CTCSS 50", Ctcss, "50", "60.0", QByteArray("\x06\x00\x00", 3));
    addStoredRow("CTCSS 123.4", Ctcss, "123.4", "123.4", QByteArray("\x12\x34\x03", 3));
    addStoredRow("CTCSS 79.7", Ctcss, "79.7", "79.7", QByteArray("\x07\x97\x01", 3));
    addStoredRow("CTCSS 229.1", Ctcss, "229.1", "229.1", QByteArray("\x22\x91\x09", 3));
    addStoredRow("DCS 23", Dcs, "23", "023", QByteArray("\x00\x13", 2));
    addStoredRow("DCS 777", Dcs, "777", "777", QByteArray("\x01\xFF", 2));
    addStoredRow("DCS 754", Dcs, "754", "754", QByteArray("\x01\xEC", 2));
    addStoredRow("DCS 000", Dcs, "0", "000", QByteArray("\x00\x00", 2));
    addStoredRow("DCS 400", Dcs, "400", "400", QByteArray("\x01\x00", 2));
}

// A typed value in entry 1: the shown text, the stored bytes, and the entry set in its empty bit.
void TestNonstandardTable::storedEntry()
{
    QFETCH(NonstandardKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);

    MemoryImage image = newImage();
    NonstandardData data = LoadNonData(image);
    entryText(data, kind, 1) = vx48::committedText(kind, typed);
    QCOMPARE(entryText(data, kind, 1), shown);

    SaveNonData(image, data);

    // The raw bytes are compared before the table is loaded again; a load alone would accept a
    // wrong format that save and load agree on.
    QCOMPARE(bytesAt(image, entryAddress(kind, 1), int(bytes.size())), bytes);
    QVERIFY(!emptyBit(image, kind, 1));
    QCOMPARE(entryText(LoadNonData(image), kind, 1), shown);
}

// The addresses are plain numbers, which checks the layout apart from entryAddress and
// bitsAddress. The rows sit where a byte of empty bits begins or ends: entry 8 clears bit 7 of
// 0xF50 and leaves 0x7F, entry 9 clears bit 0 of 0xF51 and leaves 0xFE.
void TestNonstandardTable::entryPlaces_data()
{
    QTest::addColumn<NonstandardKind>("kind");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("bitsByte");
    QTest::addColumn<quint8>("bitsValue");

    QTest::newRow("CTCSS 1") << Ctcss << 1 << 0xF00 << 0xF50 << quint8(0xFE);
    QTest::newRow("CTCSS 8") << Ctcss << 8 << 0xF15 << 0xF50 << quint8(0x7F);
    QTest::newRow("CTCSS 9") << Ctcss << 9 << 0xF18 << 0xF51 << quint8(0xFE);
    QTest::newRow("CTCSS 16") << Ctcss << 16 << 0xF2D << 0xF51 << quint8(0x7F);
    QTest::newRow("DCS 1") << Dcs << 1 << 0xF30 << 0xF52 << quint8(0xFE);
    QTest::newRow("DCS 9") << Dcs << 9 << 0xF40 << 0xF53 << quint8(0xFE);
    QTest::newRow("DCS 16") << Dcs << 16 << 0xF4E << 0xF53 << quint8(0x7F);
}

// A value in one entry of a new image changes only that entry's bytes and its empty bit.
void TestNonstandardTable::entryPlaces()
{
    QFETCH(NonstandardKind, kind);
    QFETCH(int, entry);
    QFETCH(int, address);
    QFETCH(int, bitsByte);
    QFETCH(quint8, bitsValue);

    MemoryImage image = newImage();
    const MemoryImage original = image;
    NonstandardData data = LoadNonData(image);
    entryText(data, kind, entry) = kind == Ctcss ? QStringLiteral("123.4") : QStringLiteral("754");
    SaveNonData(image, data);

    MemoryImage expected = original;
    const QByteArray bytes = kind == Ctcss ? QByteArray("\x12\x34\x03", 3) : QByteArray("\x01\xEC", 2);
    for (int k = 0; k < bytes.size(); ++k)
        expected.setByte(address + k, quint8(bytes[k]));
    expected.setByte(bitsByte, bitsValue);
    // Goes through the image byte by byte so that a failure names the address; comparing the two
    // images whole would just say that they differ.
    for (int a = 0; a < MemoryImage::Size; ++a)
        QVERIFY2(image.byte(a) == expected.byte(a), qPrintable(QStringLiteral("address 0x%1").arg(a, 0, 16)));
}

void TestNonstandardTable::emptyingKeepsTheGroupByte()
{
    MemoryImage image = newImage();
    // Entry 5 with a group byte that does not belong to its tone: emptying must not touch it.
    const int address = entryAddress(Ctcss, 5);
    // 0x12 0x34 is 123.4, whose own group is 3, so the 7 stored below can be told from a group
    // byte worked out again.
    image.setByte(address, 0x12);
    image.setByte(address + 1, 0x34);
    image.setByte(address + 2, 0x07);
    // Entry 5 is bit 4, mask 0x10. It is cleared so that the save has to set it again; the other
    // bits start at 1, and the 0xFF expected at the end covers them too.
    image.setBits(ImageMap::CtcssNonstandardBitsAddress, 0x10, 0);
    NonstandardData data = LoadNonData(image);
    QCOMPARE(data.ctcss[4], QStringLiteral("123.4"));

    data.ctcss[4].clear();
    SaveNonData(image, data);

    QCOMPARE(bytesAt(image, address, 3), QByteArray("\xFF\xFF\x07", 3));
    QVERIFY(emptyBit(image, Ctcss, 5));
    QCOMPARE(image.byte(ImageMap::CtcssNonstandardBitsAddress), quint8(0xFF));
}

// Loading shows what the bytes say. An entry is empty when its byte 0 is 0xFF, whatever the empty
// bit holds. The four CTCSS nibbles weigh 1000, 100, 10 and 1 tenths even above 9, and no limit is
// applied: 0xAB 0xCD is 10000 + 1100 + 120 + 13 = 11233, shown as 1123.3.
void TestNonstandardTable::loadShows_data()
{
    QTest::addColumn<NonstandardKind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("emptyBitSet");
    QTest::addColumn<QString>("shown");

    QTest::newRow("CTCSS 123.4") << Ctcss << QByteArray("\x12\x34\x03", 3) << false << "123.4";
    QTest::newRow("CTCSS byte 0 0xFF is empty") << Ctcss << QByteArray("\xFF\x12\x03", 3) << false << "";
    QTest::newRow("CTCSS empty bit not read") << Ctcss << QByteArray("\x08\x85\x01", 3) << true << "88.5";
    QTest::newRow("CTCSS nibble above 9 read as 10..15") << Ctcss << QByteArray("\x0F\x00\x04", 3) << false << "150.0";
    QTest::newRow("CTCSS byte 1 0xFF read as 165") << Ctcss << QByteArray("\x12\xFF\x04", 3) << false << "136.5";
    QTest::newRow("CTCSS 300.0 shown as it is") << Ctcss << QByteArray("\x30\x00\x09", 3) << false << "300.0";
    QTest::newRow("CTCSS 50.0 shown as it is") << Ctcss << QByteArray("\x05\x00\x00", 3) << false << "50.0";
    QTest::newRow("CTCSS nibbles above 9, above 260") << Ctcss << QByteArray("\xAB\xCD\x00", 3) << false << "1123.3";
    QTest::newRow("CTCSS 0.0 shown as it is") << Ctcss << QByteArray("\x00\x00\x00", 3) << false << "0.0";
    QTest::newRow("CTCSS 0xFE 0xFE") << Ctcss << QByteArray("\xFE\xFE\xFE", 3) << false << "1656.4";
    QTest::newRow("DCS 023") << Dcs << QByteArray("\x00\x13", 2) << false << "023";
    QTest::newRow("DCS 754") << Dcs << QByteArray("\x01\xEC", 2) << false << "754";
    QTest::newRow("DCS byte 0 0xFF is empty") << Dcs << QByteArray("\xFF\x00", 2) << false << "";
    QTest::newRow("DCS empty bit not read") << Dcs << QByteArray("\x00\x00", 2) << true << "000";
    // 0x02 0x00 is 512, one more than octal 777 (511), so the text is held at 777.
    QTest::newRow("DCS byte 0 2 shown as 777") << Dcs << QByteArray("\x02\x00", 2) << false << "777";
    QTest::newRow("DCS byte 0 0xFE shown as 777") << Dcs << QByteArray("\xFE\xFF", 2) << false << "777";
}

void TestNonstandardTable::loadShows()
{
    QFETCH(NonstandardKind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, emptyBitSet);
    QFETCH(QString, shown);

    MemoryImage image = newImage();
    for (int entry : {1, 7, 16}) {
        for (int k = 0; k < bytes.size(); ++k)
            image.setByte(entryAddress(kind, entry) + k, quint8(bytes[k]));
        const quint8 mask = quint8(1 << ((entry - 1) % 8));
        image.setBits(bitsAddress(kind) + (entry - 1) / 8, mask, emptyBitSet ? mask : 0);
    }

    const NonstandardData data = LoadNonData(image);
    for (int entry = 1; entry <= NonstandardCount; ++entry) {
        const bool written = entry == 1 || entry == 7 || entry == 16;
        QCOMPARE(entryText(data, kind, entry), written ? shown : QString());
        QCOMPARE(entryText(data, kind == Ctcss ? Dcs : Ctcss, entry), QString());
    }
    // What is shown is what the window stores back: storing and loading again shows the same.
    MemoryImage stored = image;
    // The bytes may change in this step, as with DCS 0x02 0x00, which becomes 0x01 0xFF; the text
    // shown may not.
    SaveNonData(stored, data);
    QCOMPARE(LoadNonData(stored), data);
}

// The rows without typed text tell kept bytes from rewritten ones: 0x0F 0x00 shows 150.0, which
// would be written anew as 0x15 0x00. The edited rows go through committedText, so 45 becomes
// 60.0, and the group is worked out again.
void TestNonstandardTable::ctcssValueKeptUnlessEdited_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // empty: not edited
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("30.0 Hz") << QByteArray("\x03\x00\x00", 3) << "30.0" << QString() << QByteArray("\x03\x00\x00", 3);
    QTest::newRow("300.0 Hz") << QByteArray("\x30\x00\x09", 3) << "300.0" << QString() << QByteArray("\x30\x00\x09", 3);
    QTest::newRow("a nibble above 9") << QByteArray("\x0F\x00\x04", 3) << "150.0" << QString()
                                      << QByteArray("\x0F\x00\x04", 3);
    QTest::newRow("a group byte of another tone")
        << QByteArray("\x12\x34\x07", 3) << "123.4" << QString() << QByteArray("\x12\x34\x07", 3);
    QTest::newRow("30.0 Hz edited") << QByteArray("\x03\x00\x00", 3) << "30.0"
                                    << "45" << QByteArray("\x06\x00\x00", 3);
    QTest::newRow("300.0 Hz edited") << QByteArray("\x30\x00\x09", 3) << "300.0"
                                     << "123.4" << QByteArray("\x12\x34\x03", 3);
}

// A stored CTCSS value is shown as it is and stored back byte for byte, whatever it holds, until
// its text is edited; an edited text is held to what the window takes.
void TestNonstandardTable::ctcssValueKeptUnlessEdited()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);

    // The empty bit of entry 2 is still set from the new image, since the loop below writes the
    // entry's bytes alone; the save must clear it even for a tone that wasn't edited.
    MemoryImage image = newImage();
    for (int k = 0; k < stored.size(); ++k)
        image.setByte(entryAddress(Ctcss, 2) + k, quint8(stored[k]));
    NonstandardData data = LoadNonData(image);
    QCOMPARE(data.ctcss[1], shown);
    if (!typed.isEmpty())
        data.ctcss[1] = vx48::committedText(Ctcss, typed);

    SaveNonData(image, data);

    QCOMPARE(bytesAt(image, entryAddress(Ctcss, 2), 3), expected);
    QVERIFY(!emptyBit(image, Ctcss, 2));
}

// Any table of committed texts is stored and loaded back as it was.
void TestNonstandardTable::valuesSurviveStoreAndLoad()
{
    QRandomGenerator random(48);
    for (int round = 0; round < 300; ++round) {
        NonstandardData data;
        data.enabled = random.bounded(2);
        for (int entry = 0; entry < NonstandardCount; ++entry) {
            // About one entry in four is left empty. The tones run from 55.0 to 269.9, the upper
            // bound being left out, so some lie beyond the limits and are held to 60.0 or 260.0.
            if (random.bounded(4) != 0)
                data.ctcss[std::size_t(entry)]
                    = vx48::committedText(Ctcss, QString::number(random.bounded(550, 2700) / 10.0, 'f', 1));
            // bounded(512) gives 0..511, which in octal is 0 to 777; committedText pads it, so
            // that 7 is stored as 007.
            if (random.bounded(4) != 0)
                data.dcs[std::size_t(entry)] = vx48::committedText(Dcs, QString::number(random.bounded(512), 8));
        }
        // The target is full of random bytes rather than 0xFF, so leftovers of an old entry or an
        // old bit would show up in the comparison.
        MemoryImage image = test::randomImage(quint32(round));
        SaveNonData(image, data);
        QCOMPARE(LoadNonData(image), data);
        for (int entry = 1; entry <= NonstandardCount; ++entry) {
            QCOMPARE(emptyBit(image, Ctcss, entry), entryText(data, Ctcss, entry).isEmpty());
            QCOMPARE(emptyBit(image, Dcs, entry), entryText(data, Dcs, entry).isEmpty());
        }
    }
}

// Loading and storing again, with no change, writes only the table: CTCSS entries keep their
// bytes whatever they hold, DCS entries as this program writes them keep theirs, empty entries
// keep their group byte, and the empty bits follow the entries.
void TestNonstandardTable::loadThenSaveChangesOnlyTheTable()
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator random(seed);
        MemoryImage original = test::randomImage(random);
        // Some entries as this program writes them, some empty, the rest random.
        for (int entry = 1; entry <= NonstandardCount; ++entry) {
            const int ctcss = entryAddress(Ctcss, entry), dcs = entryAddress(Dcs, entry);
            // Case 0 writes an entry in this program's form, case 1 marks it empty through byte 0,
            // and the default leaves random bytes, which may hold nibbles above 9 or a DCS high
            // byte above 1.
            switch (random.bounded(3)) {
            case 0: {
                const int tenths = random.bounded(600, 2601);
                original.setByte(ctcss, quint8((tenths / 1000) * 16 + (tenths / 100) % 10));
                original.setByte(ctcss + 1, quint8(((tenths / 10) % 10) * 16 + tenths % 10));
                original.setByte(ctcss + 2, quint8(ctsGroup(tenths)));
                const int v = random.bounded(512);
                original.setByte(dcs, quint8(v / 256));
                original.setByte(dcs + 1, quint8(v % 256));
                break;
            }
            case 1:
                // The second byte stays random, so the 0xFF expected there later proves that the
                // save wrote it.
                original.setByte(ctcss, 0xFF);
                original.setByte(dcs, 0xFF);
                break;
            default:
                break;
            }
        }
        MemoryImage image = original;
        const NonstandardData data = LoadNonData(image);
        SaveNonData(image, data);

        const QString where = QStringLiteral("seed %1").arg(seed);
        for (int address = 0; address < MemoryImage::Size; ++address) {
            if (address == EnableAddress || (address >= TableStart && address < TableEnd))
                continue;
            QVERIFY2(image.byte(address) == original.byte(address),
                qPrintable(where + QStringLiteral(", address 0x%1").arg(address, 0, 16)));
        }
        QCOMPARE(image.byte(EnableAddress), original.byte(EnableAddress));
        for (int entry = 1; entry <= NonstandardCount; ++entry) {
            const int ctcss = entryAddress(Ctcss, entry), dcs = entryAddress(Dcs, entry);
            // Emptiness is taken from the original's bytes and not from case 1, because a random
            // byte 0 can be 0xFF too.
            const bool ctcssEmpty = original.byte(ctcss) == 0xFF, dcsEmpty = original.byte(dcs) == 0xFF;
            if (ctcssEmpty)
                QCOMPARE(bytesAt(image, ctcss, 3), QByteArray("\xFF\xFF", 2) + char(original.byte(ctcss + 2)));
            else
                QCOMPARE(bytesAt(image, ctcss, 3), bytesAt(original, ctcss, 3));
            // A DCS entry has three outcomes: an empty one becomes two 0xFF, a high byte of 0 or 1
            // means a value up to 511 and stays, and a higher one is over 777 and is written as
            // 0x01 0xFF.
            if (dcsEmpty)
                QCOMPARE(bytesAt(image, dcs, 2), QByteArray("\xFF\xFF", 2));
            else if (original.byte(dcs) <= 1)
                QCOMPARE(bytesAt(image, dcs, 2), bytesAt(original, dcs, 2));
            else
                QCOMPARE(bytesAt(image, dcs, 2), QByteArray("\x01\xFF", 2));
            QCOMPARE(emptyBit(image, Ctcss, entry), ctcssEmpty);
            QCOMPARE(emptyBit(image, Dcs, entry), dcsEmpty);
        }
        // A second round changes nothing more.
        MemoryImage again = image;
        SaveNonData(again, LoadNonData(again));
        QVERIFY2(again == image, qPrintable(where));
    }
}

void TestNonstandardTable::entryNamesAndEditorCharacters()
{
    QCOMPARE(nonstandardEntryName(Ctcss, 1), QStringLiteral("QT001"));
    QCOMPARE(nonstandardEntryName(Ctcss, 16), QStringLiteral("QT016"));
    QCOMPARE(nonstandardEntryName(Dcs, 9), QStringLiteral("DT009"));
    QCOMPARE(editorMaxLength(Ctcss), 5);
    QCOMPARE(editorMaxLength(Dcs), 3);

    const QString ctcssTakes = QStringLiteral("0123456789.");
    const QString dcsTakes = QStringLiteral("01234567");
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        QCOMPARE(acceptsEditorCharacter(Ctcss, QChar(c)), ctcssTakes.contains(QChar(c)));
        QCOMPARE(acceptsEditorCharacter(Dcs, QChar(c)), dcsTakes.contains(QChar(c)));
    }
    // Digits of other scripts are not taken.
    QVERIFY(!acceptsEditorCharacter(Ctcss, QChar(0x0663)));
    // U+FF11 is the fullwidth digit one and U+0663 above is the Arabic-Indic three. QChar::isDigit
    // says yes to both, so a check built on it would let them in.
    QVERIFY(!acceptsEditorCharacter(Dcs, QChar(0xFF11)));
}

QTEST_APPLESS_MAIN(TestNonstandardTable)
#include "tst_NonstandardTable.moc"
