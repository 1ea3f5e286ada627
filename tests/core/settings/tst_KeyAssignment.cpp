/*
 * Checks how the functions of the programmable keys P1 to P4 are packed into two image bytes, one
 * nibble per key, and how they are read and stored. The load rows go from bytes to a list of
 * codes, the save rows go from a list back to bytes, and both start from an image made by
 * keyImage. The last test joins the two directions on random images, with shownNibbles as an
 * independent model of what a load followed by a save may change. The list of function texts is
 * checked for both languages, since its length is also the limit for a valid code.
 */
#include "TestSupport.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/settings/KeyAssignment.h"

#include <QTest>

using namespace vx48;

namespace {

using Functions = std::array<int, ProgrammableKeyCount>;

// Builds a fresh image in which only the two key bytes are chosen by the test. The high nibble
// belongs to the first key of each pair, so 0x52 and 0x14 mean P1 = 5, P2 = 2, P3 = 1 and P4 = 4.
MemoryImage keyImage(quint8 p1p2, quint8 p3p4)
{
    MemoryImage image;
    InitMemoryImage(image);
    image.setByte(ImageMap::KeysP1P2Address, p1p2);
    image.setByte(ImageMap::KeysP3P4Address, p3p4);
    return image;
}

// A code of 6..15 in a nibble reads as 0.
quint8 shownNibbles(quint8 byte)
{
    // Each nibble is judged alone, so a bad code does not disturb its neighbour: 0xF3 gives 0x03
    // and 0x29 gives 0x20.
    const int high = byte >> 4, low = byte & 0x0F;
    return quint8((high < KeyFunctionCount ? high : 0) << 4 | (low < KeyFunctionCount ? low : 0));
}

} // namespace

// The alias is needed here because the comma inside std::array<int, ...> would split the macro
// argument. The macro specialises a Qt template and therefore has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Functions)

class TestKeyAssignment : public QObject
{
    Q_OBJECT

private slots:
    void functionTexts_data();
    void functionTexts();
    void load_data();
    void load();
    void save_data();
    void save();
    void loadThenSaveChangesOnlyUnknownCodes();
};

void TestKeyAssignment::functionTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("English") << 0
                             << QStringList{
                                    "Scan Add Delete", "FM Radio", "TDR", "1750Hz", "FlashLight", "Change A/B Freq"};
    QTest::newRow("Chinese") << 1
                             << QStringList{QStringLiteral("扫描添加删除"), QStringLiteral("收音机"), "TDR", "1750Hz",
                                    QStringLiteral("手电功能"), QStringLiteral("A/B 频段切换")};
}

void TestKeyAssignment::functionTexts()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);

    QCOMPARE(KeyFunctionTexts(language), texts);
    // Load and save treat codes from KeyFunctionCount upwards as unknown, so the list must have
    // exactly one text for each valid code.
    QCOMPARE(KeyFunctionTexts(language).size(), KeyFunctionCount);
}

void TestKeyAssignment::load_data()
{
    QTest::addColumn<quint8>("p1p2");
    QTest::addColumn<quint8>("p3p4");
    QTest::addColumn<Functions>("functions");

    QTest::newRow("new image") << quint8(0x52) << quint8(0x14) << Functions{5, 2, 1, 4};
    QTest::newRow("P1 code 15, P2 1750Hz") << quint8(0xF3) << quint8(0x14) << Functions{0, 3, 1, 4};
    // Code 6 is the first one past the list. P1 = 6 and P4 = 9 become 0, while P3 = 2 in the same
    // byte as the 9 stays.
    QTest::newRow("codes 6 and 9 read as 0") << quint8(0x60) << quint8(0x29) << Functions{0, 0, 2, 0};
    QTest::newRow("erased bytes") << quint8(0xFF) << quint8(0xFF) << Functions{0, 0, 0, 0};
    // Four different codes expose a swap of nibbles or of bytes, which equal values would hide.
    QTest::newRow("every key its own nibble") << quint8(0x01) << quint8(0x45) << Functions{0, 1, 4, 5};
}

void TestKeyAssignment::load()
{
    QFETCH(quint8, p1p2);
    QFETCH(quint8, p3p4);
    QFETCH(Functions, functions);

    QCOMPARE(LoadKeyData(keyImage(p1p2, p3p4)).functions, functions);
}

void TestKeyAssignment::save_data()
{
    QTest::addColumn<quint8>("p1p2");
    QTest::addColumn<quint8>("p3p4");
    QTest::addColumn<Functions>("functions");
    QTest::addColumn<quint8>("storedP1P2");
    QTest::addColumn<quint8>("storedP3P4");

    QTest::newRow("new image unchanged") << quint8(0x52) << quint8(0x14) << Functions{5, 2, 1, 4} << quint8(0x52)
                                         << quint8(0x14);
    // The image holds 15 for P1 but the key data can only carry the 0 that was shown, so saving
    // without a change by the user still turns 0xF3 into 0x03.
    QTest::newRow("shown 0xF3 stored back as 0x03")
        << quint8(0xF3) << quint8(0x14) << Functions{0, 3, 1, 4} << quint8(0x03) << quint8(0x14);
    QTest::newRow("P1 changed, P2 kept") << quint8(0x52) << quint8(0x14) << Functions{3, 2, 1, 4} << quint8(0x32)
                                         << quint8(0x14);
    QTest::newRow("P4 changed, P3 kept") << quint8(0x52) << quint8(0x14) << Functions{5, 2, 1, 0} << quint8(0x52)
                                         << quint8(0x10);
    QTest::newRow("all keys") << quint8(0x00) << quint8(0x00) << Functions{1, 2, 3, 4} << quint8(0x12) << quint8(0x34);
    // The values 6, -1 and 15 lie outside 0..5 and are each stored as 0. The 5 for P4 is the
    // highest valid code and survives, which gives 0x00 and 0x05.
    QTest::newRow("codes outside the list stored as 0")
        << quint8(0x52) << quint8(0x14) << Functions{6, -1, 15, 5} << quint8(0x00) << quint8(0x05);
}

void TestKeyAssignment::save()
{
    QFETCH(quint8, p1p2);
    QFETCH(quint8, p3p4);
    QFETCH(Functions, functions);
    QFETCH(quint8, storedP1P2);
    QFETCH(quint8, storedP3P4);

    MemoryImage image = keyImage(p1p2, p3p4);
    // The copy is taken before the save and gets only the two expected bytes, so the comparison of
    // whole images at the end also catches a write to any other address.
    MemoryImage expected = image;
    expected.setByte(ImageMap::KeysP1P2Address, storedP1P2);
    expected.setByte(ImageMap::KeysP3P4Address, storedP3P4);

    SaveKeyData(image, KeyData{functions});

    QCOMPARE(image.byte(ImageMap::KeysP1P2Address), storedP1P2);
    QCOMPARE(image.byte(ImageMap::KeysP3P4Address), storedP3P4);
    QVERIFY(image == expected);
}

// Storing what was loaded rewrites only nibbles whose code is not in the list.
void TestKeyAssignment::loadThenSaveChangesOnlyUnknownCodes()
{
    // The seed is part of the failure message, so a failing image can be found again by its
    // number.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        const MemoryImage original = test::randomImage(seed);
        MemoryImage image = original;
        SaveKeyData(image, LoadKeyData(image));

        // The expected image comes from the original bytes through shownNibbles and not from
        // LoadKeyData, so an error shared by load and save cannot cancel itself out.
        MemoryImage expected = original;
        for (int address : {ImageMap::KeysP1P2Address, ImageMap::KeysP3P4Address})
            expected.setByte(address, shownNibbles(original.byte(address)));
        QVERIFY2(image == expected, qPrintable(QStringLiteral("seed %1").arg(seed)));
        // What the user sees must be the same before and after the save, even where the stored
        // nibbles were rewritten.
        QCOMPARE(LoadKeyData(image), LoadKeyData(original));
    }
}

QTEST_APPLESS_MAIN(TestKeyAssignment)
#include "tst_KeyAssignment.moc"
