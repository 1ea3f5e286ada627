/*
 * Checks the pass-based byte compressor from three sides: the exact bytes it writes, the forms it
 * expands and the input it refuses. A compressed pass is a three-byte big-endian length F, then F
 * bytes holding E, the three-byte count K and the flag bytes, then the literals. After the last
 * pass comes one byte with the number of passes applied. EncodePass and DecodePass are tested on
 * one pass without that last byte, EncodeData and DecodeData on the complete form.
 */
#include "core/datafile/DataCompressor.h"
#include "core/datafile/DataFile.h"

#include "ReferenceCompressor.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

namespace {

// fromHex() skips characters that are not hex digits, so the spaces in the test strings only
// separate fields.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Both ends are included: (0, 6) gives seven bytes. The int counter lets the loop end at last =
// 255, where a byte-sized counter would wrap round.
QByteArray bytesFromTo(int first, int last)
{
    QByteArray bytes;
    for (int value = first; value <= last; ++value)
        bytes.append(char(value));
    return bytes;
}

// count repetitions of E followed by seven literals that each occur rarely, so E stays the most
// frequent value while every pass would grow the data.
QByteArray spreadOccurrences(int count)
{
    QByteArray data;
    int literal = 0;
    for (int i = 0; i < count; ++i) {
        data.append(char(0xFF));
        // The modulus keeps literals within 0 to 254, so 0xFF occurs only as E. With count = 1100,
        // the 7700 literals come to about 30 of each value, far below the 1100 of E.
        for (int j = 0; j < 7; ++j)
            data.append(char(literal++ % 255));
    }
    return data;
}

// The compressed data with one more byte at the end of the flag stream of the last pass applied
// (the first one expanded): F grows by one, nothing else changes.
QByteArray withUnusedFlagByte(QByteArray compressed, char byte)
{
    // At least one pass must have been applied, since otherwise the first three bytes are plain
    // data and not F. The literals start at 3 + f, so inserting there extends the flag stream.
    const qsizetype f = (qsizetype(quint8(compressed[0])) << 16) | (quint8(compressed[1]) << 8) | quint8(compressed[2]);
    compressed.insert(3 + f, byte);
    compressed[0] = char((f + 1) >> 16);
    compressed[1] = char((f + 1) >> 8);
    compressed[2] = char(f + 1);
    return compressed;
}

} // namespace

// Qt Test calls the slot ending in _data before its namesake, which then runs once per row and
// reads the row with QFETCH.
class tst_DataCompressor : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void singlePassFlagStream_data();
    void singlePassFlagStream();
    void growthRule_data();
    void growthRule();
    void roundTrip_data();
    void roundTrip();
    void sameBytesAsReference_data() { roundTrip_data(); }
    void sameBytesAsReference();
    void otherWritersFormsExpand_data();
    void otherWritersFormsExpand();
    void malformedInputIsRefused_data();
    void malformedInputIsRefused();
    void expansionLimit();
    void emptyInputIsRefused();
};

void tst_DataCompressor::workedExamples_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("compressed");
    QTest::newRow("tie, pass rejected") << hex("616263") << hex("61626300");
    QTest::newRow("single byte") << hex("61") << hex("6100");
    // F = 6 covers E = 00, K = 00000A and the flags 7F 70: seven E, then three more in the next
    // group. No literals remain, and the final 01 is the pass count.
    QTest::newRow("ten zero bytes") << QByteArray(10, '\0') << hex("00000600 00000A7F 7001");
    QTest::newRow("no byte twice") << bytesFromTo(0, 255) << bytesFromTo(0, 255) + hex("00");
}

void tst_DataCompressor::workedExamples()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, compressed);
    QByteArray data = input;
    QVERIFY(EncodeData(data));
    QCOMPARE(data.toHex(' '), compressed.toHex(' '));
    QVERIFY(DecodeData(data));
    QCOMPARE(data, input);
}

void tst_DataCompressor::singlePassFlagStream_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("flags"); // E, K and the flag bytes
    QTest::addColumn<QByteArray>("literals");
    const QByteArray sevenE(7, char(0xFF));
    // A flag byte below 0x80 describes seven positions, the first in bit 6, with a set bit for E.
    // Fourteen equal bytes give 7F 7F; nine give 7F and then 60, whose top two position bits are
    // set.
    QTest::newRow("all equal, multiple of 7") << QByteArray(14, char(0x55)) << hex("5500000E7F7F") << QByteArray();
    QTest::newRow("all equal, partial last group") << QByteArray(9, char(0x55)) << hex("550000097F60") << QByteArray();
    // The seven leading E fill one group (7F), so the literals start at a group boundary. There a
    // byte 0x80 + n stands for 7 + n literals and the E that follows them.
    QTest::newRow("7 literals then E: run byte 0x80")
        << sevenE + bytesFromTo(0, 6) + hex("FF") << hex("FF0000087F80") << bytesFromTo(0, 6);
    // The longest run that still includes its E: 0xFE is 0x80 + 126, hence 133 literals.
    QTest::newRow("133 literals then E: run byte 0xFE")
        << sevenE + bytesFromTo(0, 132) + hex("FF") << hex("FF0000087FFE") << bytesFromTo(0, 132);
    // 0xFF stands for 134 literals without a following E, so that E needs a flag of its own: 0x40,
    // the first position of a new group.
    QTest::newRow("134 literals: 0xFF, then E opens a group")
        << sevenE + bytesFromTo(0, 133) + hex("FF") << hex("FF0000087FFF40") << bytesFromTo(0, 133);
    // The first group is E 01 E E E E E, or 1011111 = 5F; the second starts with the other three
    // E, or 1110000 = 70. K = 9 is then reached, and 02 03 simply follow as the remaining
    // literals.
    QTest::newRow("literals after the last E are not described")
        << hex("FF01FF") + sevenE + hex("0203") << hex("FF0000095F70") << hex("010203");
}

void tst_DataCompressor::singlePassFlagStream()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, literals);
    QByteArray data = input;
    bool continuePasses = false; // apply the pass whatever its length
    QVERIFY(EncodePass(data, continuePasses));
    const qsizetype f = flags.size();
    // Builds F in the form toHex(' ') gives: a length of 6 becomes "000006" and then "00 00 06".
    QCOMPARE(data.left(3).toHex(' '), QByteArray::number(f, 16).rightJustified(6, '0').insert(2, ' ').insert(5, ' '));
    QCOMPARE(data.mid(3, f).toHex(' '), flags.toHex(' '));
    QCOMPARE(data.mid(3 + f).toHex(' '), literals.toHex(' '));
    QVERIFY(DecodePass(data, 1 << 20));
    QCOMPARE(data.toHex(' '), input.toHex(' '));
}

void tst_DataCompressor::growthRule_data()
{
    QTest::addColumn<int>("occurrences");
    QTest::addColumn<bool>("applied");
    // Both inputs have the same shape and would grow by the same 7 bytes, so only the number of
    // occurrences decides between the two rows.
    QTest::newRow("K = 1099: a growing pass is rejected") << 1099 << false;
    QTest::newRow("K = 1100: applied although it grows") << 1100 << true;
}

// continuePasses works in both directions: passing true lets EncodePass reject a growing pass, and
// afterwards it tells whether the pass was applied. A rejected pass must leave the data unchanged.
void tst_DataCompressor::growthRule()
{
    QFETCH(int, occurrences);
    QFETCH(bool, applied);
    const QByteArray input = spreadOccurrences(occurrences);
    QByteArray data = input;
    bool continuePasses = true;
    QVERIFY(EncodePass(data, continuePasses));
    QCOMPARE(continuePasses, applied);
    QCOMPARE(data == input, !applied);
    // The input has 8K bytes. The pass has 3 bytes of F, 4 of E and K, K flag bytes and 7K
    // literals, which makes 8K + 7.
    if (applied)
        QCOMPARE(data.size(), input.size() + 7); // F = 4 + one group byte per E

    QByteArray compressed = input;
    QVERIFY(EncodeData(compressed));
    // The last byte is the pass count, so it is zero exactly when the first pass was rejected.
    QCOMPARE(quint8(compressed.back()) > 0, applied);
    QVERIFY(DecodeData(compressed));
    QCOMPARE(compressed, input);
}

void tst_DataCompressor::roundTrip_data()
{
    QTest::addColumn<QByteArray>("input");
    // The fixed seed gives the same rows in each run, so a failing row can be repeated.
    QRandomGenerator random(4112);
    // Several sizes lie next to the steps of the flag stream: groups of 7 positions and runs of
    // 133 or 134 literals.
    for (int size : {1, 2, 6, 7, 8, 13, 14, 15, 133, 134, 135, 500, 501, 1100, 4112, 10000}) {
        QByteArray noise(size, Qt::Uninitialized);
        QByteArray runs;
        QByteArray sparse(size, char(0xFF));
        for (int i = 0; i < size; ++i) {
            noise[i] = char(random.bounded(256));
            if (random.bounded(40) == 0)
                sparse[i] = char(random.bounded(256));
        }
        // The last run may overshoot the wanted size, so the result is cut afterwards.
        while (runs.size() < size)
            runs.append(QByteArray(random.bounded(1, 300), char(random.bounded(4))));
        runs.truncate(size);
        QTest::addRow("noise %d", size) << noise;
        QTest::addRow("runs %d", size) << runs;
        QTest::addRow("mostly erased %d", size) << sparse;
        QTest::addRow("all equal %d", size) << QByteArray(size, char(size % 256));
    }
    for (int size = 1; size <= 256; size += 51)
        QTest::addRow("no byte twice %d", size) << bytesFromTo(0, size - 1);
    MemoryImage fresh;
    InitMemoryImage(fresh);
    QTest::newRow("data file record of a new image") << DataFile::plainRecord(fresh);
}

void tst_DataCompressor::roundTrip()
{
    QFETCH(QByteArray, input);
    QByteArray data = input;
    QVERIFY(EncodeData(data));
    QVERIFY(DecodeData(data));
    QCOMPARE(data, input);
}

// Each pass of the compressed form, and its expansion, byte for byte as the plain second
// implementation gives them.
void tst_DataCompressor::sameBytesAsReference()
{
    QFETCH(QByteArray, input);
    const auto toBytes = [](const QByteArray &data) { return reference::Bytes(data.begin(), data.end()); };
    const auto expected = reference::encodeData(toBytes(input));
    QVERIFY(expected);
    QByteArray data = input;
    QVERIFY(EncodeData(data));
    QCOMPARE(toBytes(data), *expected);
    // Both decoders get the original size as their limit, so a limit that is just large enough
    // must be accepted.
    const auto expanded = reference::decodeData(*expected, std::size_t(input.size()));
    QVERIFY(expanded);
    QVERIFY(DecodeData(data, input.size()));
    QCOMPARE(toBytes(data), *expanded);
}

// Forms the encoder never writes but other writers may: they expand like any other flag stream.
void tst_DataCompressor::otherWritersFormsExpand_data()
{
    QTest::addColumn<QByteArray>("compressed");
    QTest::addColumn<QByteArray>("plain");
    const QByteArray sevenE(7, char(0xFF));
    // The flags 7F 70 already account for all ten E, so decoding has to stop at K and skip 55
    // instead of treating it as another group.
    QTest::newRow("unused flag byte after the last E") << hex("000007 00 00000A 7F 70 55 01") << QByteArray(10, '\0');
    QTest::newRow("empty group 0x00: seven literals")
        << hex("000006 FF 000001 00 40") + bytesFromTo(1, 7) + hex("01") << bytesFromTo(1, 7) + hex("FF");
    // 0x00 gives 7 literals and 0x87 gives 7 + 7 more and then the E, 21 literals in all.
    QTest::newRow("run of 21 literals as 0x00 and 0x87")
        << hex("000007 FF 000008 7F 00 87") + bytesFromTo(0, 20) + hex("01") << sevenE + bytesFromTo(0, 20) + hex("FF");
    // E, K and the flags are read from their fixed places, while the literals start at 3 + F = 5,
    // inside K. So 00 01 40 are used twice: E = 41 comes out first, then these three bytes as
    // literals.
    QTest::newRow("flag stream shorter than its E and K") << hex("000002 41 000001 40 01") << hex("41000140");
    MemoryImage fresh;
    InitMemoryImage(fresh);
    const QByteArray record = DataFile::plainRecord(fresh);
    QByteArray packed = record;
    QVERIFY(EncodeData(packed));
    QTest::newRow("data file record, unused byte ending the outer flag stream")
        << withUnusedFlagByte(packed, '\x7F') << record;
}

void tst_DataCompressor::otherWritersFormsExpand()
{
    QFETCH(QByteArray, compressed);
    QFETCH(QByteArray, plain);
    QByteArray ours = plain;
    QVERIFY(EncodeData(ours));
    // Without this check, a row equal to the encoder's own output would pass while testing nothing
    // new.
    QVERIFY(ours != compressed); // really a form of another writer
    QByteArray data = compressed;
    QVERIFY(DecodeData(data));
    QCOMPARE(data.toHex(' '), plain.toHex(' '));
}

void tst_DataCompressor::malformedInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("compressed");
    // F = 6, but only five bytes stand between F and the pass count.
    QTest::newRow("cut inside the flag stream") << hex("000006 FF 000009 7F 01");
    QTest::newRow("header only") << hex("00000401");
    QTest::newRow("F past the end") << hex("0000FF 41 000001 40 01");
    QTest::newRow("K larger than the flags describe") << hex("000005 41 000009 40 42 01");
    // One byte follows K, and a flag byte describes at most seven E, so K = 8 is impossible
    // whatever that byte holds.
    QTest::newRow("K larger than all bytes after it could describe") << hex("000004 41 000008 7F 01");
    // 0x85 asks for 7 + 5 = 12 literals, but only three are there.
    QTest::newRow("run past the literals") << hex("000005 41 000001 85 424242 01");
    QTest::newRow("empty group byte without its seven literals") << hex("000006 41 000001 00 40 01");
    // 0x40 gives the first E and then six literals, but none are stored and the second E is still
    // due.
    QTest::newRow("literals run out before the last E") << hex("000005 41 000002 40 01");
    // The first pass expands to the single byte 41, which is too short to hold the F of a second
    // one.
    QTest::newRow("more passes than stored") << hex("000005 41 000001 40 05");
}

void tst_DataCompressor::malformedInputIsRefused()
{
    QFETCH(QByteArray, compressed);
    QByteArray data = compressed;
    QVERIFY(!DecodeData(data));
    // A refused input must stay as it was, even if some passes could be expanded before the error.
    QCOMPARE(data, compressed);
}

// The limit is inclusive: 5000 bytes fit a limit of 5000 and not one of 4999. After the refusal
// the same buffer is still good for the second attempt.
void tst_DataCompressor::expansionLimit()
{
    QByteArray data = QByteArray(5000, '\0');
    QVERIFY(EncodeData(data));
    const QByteArray compressed = data;
    QVERIFY(!DecodeData(data, 4999));
    QCOMPARE(data, compressed);
    QVERIFY(DecodeData(data, 5000));
    QCOMPARE(data.size(), 5000);
}

void tst_DataCompressor::emptyInputIsRefused()
{
    QByteArray data;
    QVERIFY(!EncodeData(data));
    QVERIFY(!DecodeData(data));
}

QTEST_GUILESS_MAIN(tst_DataCompressor)
#include "tst_DataCompressor.moc"
