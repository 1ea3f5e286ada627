/*
 * Checks the raw memory image: access by flat address or by row and column, masked writes,
 * replacing the whole content, the placement of records, and the content of a freshly initialised
 * image. Most tests build the expected bytes in a plain QByteArray beside the image and compare
 * the complete content, so a write to a wrong address fails as well as a wrong value. Record
 * addresses are checked three ways: by single examples, by the range of each block, and by marking
 * which record owns which byte.
 */
#include "core/image/MemoryImage.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>

using namespace vx48;

namespace {

QByteArray erasedBytes()
{
    return QByteArray(MemoryImage::Size, char(MemoryImage::Erased));
}

// Overwrites bytes in place. fromHex skips the spaces between the pairs, and replacing exactly as
// many bytes as are written keeps the array's length, on condition that the range ends inside it.
void put(QByteArray &bytes, int address, const char *hex)
{
    const QByteArray values = QByteArray::fromHex(hex);
    bytes.replace(address, values.size(), values);
}

// The bytes of a new radio, written out from the defaults table: everything else is erased.
QByteArray newImageBytes()
{
    QByteArray bytes = erasedBytes();
    // Start of the VFO A record, record 128; the same three bytes go to VFO B at 0xE2A. Bytes 3 to
    // 5 of both records are not set here and stay erased, as the next group starts at offset 6.
    put(bytes, 0xE1C, "0F A0 CA");
    put(bytes, 0xE22, "00 00 FE 6E");
    put(bytes, 0xE2A, "0F A0 CA");
    put(bytes, 0xE30, "00 00 FE 6E");
    put(bytes, 0xE90, "52 00 00 47 14 55 05 CE 30 32 E9");
    put(bytes, 0xEB0, "20 AE B0 47 FF 02 02 4E 30 12 5F");
    put(bytes, 0xEC0, "5C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    return bytes;
}

// Empty when equal; otherwise the first differing address with both values.
QByteArray firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual.size() != expected.size())
        return "size " + QByteArray::number(actual.size()) + ", expected " + QByteArray::number(expected.size());
    // The sizes are equal from here on, so one index is valid for both arrays.
    for (int address = 0; address < actual.size(); ++address) {
        if (actual[address] != expected[address]) {
            // The casts to quint8 matter where char is signed: without them 0xFF would be printed
            // as a negative number.
            return "address 0x" + QByteArray::number(address, 16) + ": 0x"
                + QByteArray::number(quint8(actual[address]), 16) + ", expected 0x"
                + QByteArray::number(quint8(expected[address]), 16);
        }
    }
    return {};
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: this
// way a mismatch ends the test itself and is reported at the line of the comparison. The message
// is kept in a local variable so that constData stays valid while it is used.
#define COMPARE_BYTES(actual, expected)                                                                                \
    do {                                                                                                               \
        const QByteArray difference = firstDifference((actual), (expected));                                           \
        QVERIFY2(difference.isEmpty(), difference.constData());                                                        \
    } while (false)

} // namespace

class TestMemoryImage : public QObject
{
    Q_OBJECT

private slots:
    void byteAccess_data();
    void byteAccess();
    void setBits_data();
    void setBits();
    void assign_data();
    void assign();
    void recordAddress_data();
    void recordAddress();
    void recordBlocks_data();
    void recordBlocks();
    void recordsNeverOverlap();
    void initMemoryImage_data();
    void initMemoryImage();
};

void TestMemoryImage::byteAccess_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("first byte") << 0x000 << 0 << 0;
    // Records are 14 bytes long and rows 16, so record 1 begins two bytes before the end of row 0.
    QTest::newRow("record 1 starts mid-row") << 0x00E << 0 << 14;
    QTest::newRow("last column of row 0") << 0x00F << 0 << 15;
    QTest::newRow("first column of row 1") << 0x010 << 1 << 0;
    QTest::newRow("band byte") << 0x3D2 << 61 << 2;
    QTest::newRow("last byte") << 0xFFF << 255 << 15;
}

void TestMemoryImage::byteAccess()
{
    QFETCH(int, address);
    QFETCH(int, row);
    QFETCH(int, column);

    MemoryImage image;
    QByteArray expected = erasedBytes();
    COMPARE_BYTES(image.toByteArray(), expected);

    // Each form of address is written through one overload and read through the other, so both
    // must agree on address = row * 16 + column; 61 * 16 + 2 is 0x3D2.
    image.setByte(address, 0x12);
    QCOMPARE(image.byte(row, column), quint8(0x12));
    image.setByte(row, column, 0x34);
    QCOMPARE(image.byte(address), quint8(0x34));

    // Only the addressed byte changed.
    expected[address] = char(0x34);
    COMPARE_BYTES(image.toByteArray(), expected);
}

void TestMemoryImage::setBits_data()
{
    QTest::addColumn<quint8>("before");
    QTest::addColumn<quint8>("mask");
    QTest::addColumn<quint8>("value");
    QTest::addColumn<quint8>("after");
    QTest::newRow("low nibble into erased byte") << quint8(0xFF) << quint8(0x0F) << quint8(0x03) << quint8(0xF3);
    QTest::newRow("set top bit") << quint8(0x00) << quint8(0x80) << quint8(0xFF) << quint8(0x80);
    QTest::newRow("clear bit 0 only") << quint8(0xA5) << quint8(0x01) << quint8(0x00) << quint8(0xA4);
    QTest::newRow("value bits outside mask ignored") << quint8(0x5A) << quint8(0x0F) << quint8(0xF0) << quint8(0x50);
    QTest::newRow("empty mask keeps byte") << quint8(0xA5) << quint8(0x00) << quint8(0xFF) << quint8(0xA5);
    QTest::newRow("full mask replaces byte") << quint8(0xA5) << quint8(0xFF) << quint8(0x3C) << quint8(0x3C);
    // Bits outside the mask survive and those inside come from the value: 0xFF without 0x1C is
    // 0xE3, and adding 0x08 gives 0xEB.
    QTest::newRow("middle bits 2..4") << quint8(0xFF) << quint8(0x1C) << quint8(0x08) << quint8(0xEB);
}

void TestMemoryImage::setBits()
{
    QFETCH(quint8, before);
    QFETCH(quint8, mask);
    QFETCH(quint8, value);
    QFETCH(quint8, after);

    constexpr int address = 0xE97;
    MemoryImage image;
    // Both neighbours get values of their own, so a masked write that spills over changes one of
    // them.
    image.setByte(address - 1, 0x11);
    image.setByte(address, before);
    image.setByte(address + 1, 0x22);
    QByteArray expected = image.toByteArray();

    image.setBits(address, mask, value);

    QCOMPARE(image.byte(address), after);
    expected[address] = char(after);
    COMPARE_BYTES(image.toByteArray(), expected);
}

void TestMemoryImage::assign_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("one byte short") << MemoryImage::Size - 1 << false;
    QTest::newRow("exact") << MemoryImage::Size << true;
    QTest::newRow("one byte long") << MemoryImage::Size + 1 << false;
    // 4112 is the image size of 4096 plus 16. Input that is too long is refused as a whole, not
    // cut to fit.
    QTest::newRow("data file record") << 4112 << false;
}

void TestMemoryImage::assign()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    MemoryImage image;
    // Starts from content that is neither erased nor uniform, so a refused assign that still
    // cleared or partly filled the image would be noticed.
    InitMemoryImage(image);
    const QByteArray before = image.toByteArray();

    QByteArray bytes(size, char(0));
    // Neighbouring bytes differ by 7 modulo 256, so a copy shifted by one place cannot match.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);

    QCOMPARE(image.assign(bytes), accepted);
    COMPARE_BYTES(image.toByteArray(), accepted ? bytes : before);
}

void TestMemoryImage::recordAddress_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("address");
    QTest::newRow("channel 1") << 0 << 0x000;
    QTest::newRow("channel 2 crosses a row") << 1 << 0x00E;
    QTest::newRow("channel 18, last of block 0") << 17 << 0x0EE;
    // A block holds 18 records, 18 * 14 = 252 bytes, and the next block starts 0x200 after the
    // previous one. Record 18 is therefore at 0x200 and not at 0x0FC.
    QTest::newRow("channel 19, next block") << 18 << 0x200;
    QTest::newRow("channel 37") << 36 << 0x400;
    QTest::newRow("channel 127") << 126 << 0xE00;
    QTest::newRow("channel 128") << 127 << 0xE0E;
    QTest::newRow("VFO A") << 128 << 0xE1C;
    QTest::newRow("VFO B") << 129 << 0xE2A;
}

void TestMemoryImage::recordAddress()
{
    QFETCH(int, record);
    QFETCH(int, address);
    QCOMPARE(RecordAddress(record), address);
}

void TestMemoryImage::recordBlocks_data()
{
    QTest::addColumn<int>("firstRecord");
    QTest::addColumn<int>("lastRecord");
    QTest::addColumn<int>("firstAddress");
    QTest::addColumn<int>("lastAddress");
    QTest::newRow("channels 1..18") << 0 << 17 << 0x000 << 0x0FB;
    QTest::newRow("channels 19..36") << 18 << 35 << 0x200 << 0x2FB;
    QTest::newRow("channels 37..54") << 36 << 53 << 0x400 << 0x4FB;
    QTest::newRow("channels 55..72") << 54 << 71 << 0x600 << 0x6FB;
    QTest::newRow("channels 73..90") << 72 << 89 << 0x800 << 0x8FB;
    QTest::newRow("channels 91..108") << 90 << 107 << 0xA00 << 0xAFB;
    QTest::newRow("channels 109..126") << 108 << 125 << 0xC00 << 0xCFB;
    QTest::newRow("channels 127..128") << 126 << 127 << 0xE00 << 0xE1B;
    // The two VFO records follow channel 128 without a gap: 0xE1B is the last channel byte and
    // 0xE1C the first of VFO A.
    QTest::newRow("VFO A") << 128 << 128 << 0xE1C << 0xE29;
    QTest::newRow("VFO B") << 129 << 129 << 0xE2A << 0xE37;
}

// Each group of records fills its documented range exactly, one record after the other.
void TestMemoryImage::recordBlocks()
{
    QFETCH(int, firstRecord);
    QFETCH(int, lastRecord);
    QFETCH(int, firstAddress);
    QFETCH(int, lastAddress);

    QCOMPARE(RecordAddress(firstRecord), firstAddress);
    QCOMPARE(RecordAddress(lastRecord) + RecordSize - 1, lastAddress);
    // With both ends fixed above, equal steps of one record size leave no room for a gap or a swap
    // inside the block.
    for (int record = firstRecord + 1; record <= lastRecord; ++record)
        QCOMPARE(RecordAddress(record), RecordAddress(record - 1) + RecordSize);
}

void TestMemoryImage::recordsNeverOverlap()
{
    std::array<int, MemoryImage::Size> owner;
    // -1 means the byte has no owner; record numbers start at 0, so the two cannot be mixed up.
    owner.fill(-1);
    for (int record = 0; record < RecordCount; ++record) {
        const int start = RecordAddress(record);
        // Has to come before the inner loop, which uses these addresses as indexes into owner.
        QVERIFY(start >= 0 && start + RecordSize <= MemoryImage::Size);
        for (int address = start; address < start + RecordSize; ++address) {
            QVERIFY2(owner[std::size_t(address)] < 0,
                qPrintable(QStringLiteral("records %1 and %2 share 0x%3")
                               .arg(owner[std::size_t(address)])
                               .arg(record)
                               .arg(address, 0, 16)));
            owner[std::size_t(address)] = record;
        }
    }
    // The band byte and the settings rows belong to no record.
    for (int address : {0x3D2, 0x3D6, 0xE90, 0xEA0, 0xF00})
        QCOMPARE(owner[std::size_t(address)], -1);
}

void TestMemoryImage::initMemoryImage_data()
{
    QTest::addColumn<QByteArray>("before");
    // The result must not depend on what the image held before. Zeros reveal bytes that should
    // have been erased but were skipped, and random content reveals leftovers in general.
    QTest::newRow("erased image") << erasedBytes();
    QTest::newRow("all zeros") << QByteArray(MemoryImage::Size, char(0));
    QByteArray noise(MemoryImage::Size, char(0));
    QRandomGenerator random(4096);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    QTest::newRow("random content") << noise;
}

void TestMemoryImage::initMemoryImage()
{
    QFETCH(QByteArray, before);

    MemoryImage image;
    QVERIFY(image.assign(before));
    InitMemoryImage(image);

    COMPARE_BYTES(image.toByteArray(), newImageBytes());

    // Stops before records 128 and 129, the VFOs, which receive default values; the 128 channels
    // stay erased.
    for (int record = 0; record < 128; ++record) {
        for (int k = 0; k < RecordSize; ++k)
            QCOMPARE(image.byte(RecordAddress(record) + k), MemoryImage::Erased);
    }
    // Spot checks that do not rely on newImageBytes: one default that is zero, the first byte
    // after the eleven defaults at 0xE90, and one byte between record blocks.
    QCOMPARE(image.byte(0xE91), quint8(0x00));
    QCOMPARE(image.byte(0xE9B), quint8(0xFF));
    QCOMPARE(image.byte(0x3D2), quint8(0xFF));
}

QTEST_GUILESS_MAIN(TestMemoryImage)
#include "tst_MemoryImage.moc"
