/*
 * Checks the list of tone texts and the three bytes that store a receive and a transmit tone. A
 * text is looked up to its position in the list, encode turns two positions and the old byte 9
 * into bytes, and decode turns those back into positions. Fixed rows pin the exact bytes, and a
 * run over the full square of positions checks the way there and back, where a receive tone
 * without a transmit tone comes back changed. The last tests tie texts to the empty bits of the
 * nonstandard table in an image.
 */
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"

#include <QSet>
#include <QTest>

#include <limits>

namespace vx48 {

// Readable failure messages for QCOMPARE.
char *toString(const TonePositions &p)
{
    // QCOMPARE finds toString by argument-dependent lookup, so it must be in the namespace of
    // TonePositions. QTest frees the returned text with delete[], and QTest::toString allocates it
    // to match.
    return QTest::toString(QStringLiteral("rx %1 / tx %2").arg(p.receive).arg(p.transmit));
}

char *toString(const ToneBytes &b)
{
    return QTest::toString(QStringLiteral("byte9 0x%1, rx %2, tx %3")
                               .arg(int(b.byte9), 2, 16, QChar(u'0'))
                               .arg(int(b.receive))
                               .arg(int(b.transmit)));
}

} // namespace vx48

using namespace vx48;

namespace {

const QStringList &tones()
{
    static const QStringList list = ToneList(QStringLiteral("None"));
    return list;
}

// Gives 0 both for "None" and for a text that isn't in the list, so a test that needs a real tone
// must rule out 0.
int pos(const QString &text)
{
    return tonePosition(tones(), text);
}

QString textAt(int position)
{
    return tones().at(position);
}

} // namespace

class TestToneCodes : public QObject
{
    Q_OBJECT

private slots:
    void listLandmarks_data();
    void listLandmarks();
    void listShape();
    void unknownTextIsNone_data();
    void unknownTextIsNone();

    void toneBytes_data();
    void toneBytes();
    void encodePair_data();
    void encodePair();
    void encodeKeepsHighBits_data();
    void encodeKeepsHighBits();
    void encodeOutOfRangePositions_data();
    void encodeOutOfRangePositions();
    void decode_data();
    void decode();
    void roundTripAllPairs();

    void nonstandardTone_data();
    void nonstandardTone();
    void nonstandardEntrySet_data();
    void nonstandardEntrySet();
};

void TestToneCodes::listLandmarks_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << 0 << "None";
    QTest::newRow("first CTCSS") << 1 << "67.0";
    QTest::newRow("last CTCSS") << 50 << "254.1";
    QTest::newRow("first QT") << 51 << "QT001";
    QTest::newRow("last QT") << 66 << "QT016";
    QTest::newRow("first DCS N") << 67 << "D017N";
    QTest::newRow("last DCS N") << 173 << "D754N";
    QTest::newRow("first DT N") << 174 << "DT001N";
    QTest::newRow("last DT N") << 189 << "DT016N";
    QTest::newRow("first DCS I") << 190 << "D017I";
    QTest::newRow("last DCS I") << 296 << "D754I";
    QTest::newRow("first DT I") << 297 << "DT001I";
    QTest::newRow("last DT I") << 312 << "DT016I";
}

void TestToneCodes::listLandmarks()
{
    QFETCH(int, position);
    QFETCH(QString, text);

    QCOMPARE(textAt(position), text);
    QCOMPARE(pos(text), position);
}

// Size, uniqueness, the language of position 0, and the order of both tables.
void TestToneCodes::listShape()
{
    const QStringList chinese = ToneList(QStringLiteral("无"));
    QCOMPARE(chinese.size(), ToneCount);
    QCOMPARE(chinese.first(), QStringLiteral("无"));
    QCOMPARE(chinese.mid(1), tones().mid(1));

    // Texts are looked up by value, so with a duplicate one of the two positions could not be
    // found from its text.
    QCOMPARE(QSet<QString>(tones().cbegin(), tones().cend()).size(), ToneCount);

    for (int p = 2; p <= 50; ++p)
        QVERIFY2(textAt(p - 1).toDouble() < textAt(p).toDouble(), qPrintable(textAt(p)));
    for (int p = 68; p <= 173; ++p)
        QVERIFY2(
            textAt(p - 1).mid(1, 3).toInt(nullptr, 8) < textAt(p).mid(1, 3).toInt(nullptr, 8), qPrintable(textAt(p)));
    for (int p = 67; p <= 189; ++p)
        QCOMPARE(textAt(p + 123).chopped(1) + u'N', textAt(p));
}

void TestToneCodes::unknownTextIsNone_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("not a tone") << "68.0";
    QTest::newRow("other case") << "d017n";
    QTest::newRow("trailing space") << "67.0 ";
    QTest::newRow("entry 17") << "QT017";
}

void TestToneCodes::unknownTextIsNone()
{
    QFETCH(QString, text);

    QCOMPARE(pos(text), 0);
    // 0x6E already ends in 110, code 6 for no tones, so None / None leaves it as it was, with both
    // tone bytes 0.
    QCOMPARE(TonePairCode::encode(pos(text), pos(text), 0x6E), (ToneBytes{0x6E, 0, 0}));
}

// CTCSS and QT bytes count from position 1, DCS and DT bytes from position 67: QT016 is 66 - 1 =
// 65, DT016I is 312 - 67 = 245. Byte 0 can thus be 67.0 or D017N, and the code in byte 9 tells
// them apart.
void TestToneCodes::toneBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pairCode"); // of a pair of two tones of this kind
    QTest::addColumn<int>("toneByte");

    QTest::newRow("67.0") << "67.0" << 1 << 0;
    QTest::newRow("254.1") << "254.1" << 1 << 49;
    QTest::newRow("QT016") << "QT016" << 1 << 65;
    QTest::newRow("D017N") << "D017N" << 3 << 0;
    QTest::newRow("D754N") << "D754N" << 3 << 106;
    QTest::newRow("DT016N") << "DT016N" << 3 << 122;
    QTest::newRow("D017I") << "D017I" << 3 << 123;
    QTest::newRow("D754I") << "D754I" << 3 << 229;
    QTest::newRow("DT016I") << "DT016I" << 3 << 245;
}

// The same tone gives the same byte in either direction and decodes back from it.
void TestToneCodes::toneBytes()
{
    QFETCH(QString, text);
    QFETCH(int, pairCode);
    QFETCH(int, toneByte);

    const int p = pos(text);
    // A text missing from the list would give 0 and be encoded as no tone, so it is stopped here.
    QVERIFY(p != 0);
    const ToneBytes bytes = TonePairCode::encode(p, p, 0);
    QCOMPARE(bytes, (ToneBytes{quint8(pairCode), quint8(toneByte), quint8(toneByte)}));
    QCOMPARE(int(TonePairCode::encode(0, p, 0).transmit), toneByte);
    QCOMPARE(TonePairCode::decode(quint8(pairCode), quint8(toneByte), quint8(toneByte)), (TonePositions{p, p}));
}

// Byte 9 takes a new code in bits 0..2 and, with one exception, keeps the rest. Bits 3..7 of 0x6E
// are 0x68: None / 71.9 has code 0 and gives 0x68, D023I / D754N has code 3 and gives 0x6B.
void TestToneCodes::encodePair_data()
{
    QTest::addColumn<QString>("receive");
    QTest::addColumn<QString>("transmit");
    QTest::addColumn<int>("byte9");
    QTest::addColumn<int>("newByte9");
    QTest::addColumn<int>("receiveByte");
    QTest::addColumn<int>("transmitByte");
    QTest::addColumn<QString>("decodedReceive");
    QTest::addColumn<QString>("decodedTransmit");

    // A receive tone without transmit tone is stored with transmit "67.0".
    QTest::newRow("D023N / None") << "D023N"
                                  << "None" << 0x00 << 0x04 << 1 << 0 << "D023N"
                                  << "67.0";
    QTest::newRow("67.0 / None") << "67.0"
                                 << "None" << 0x00 << 0x01 << 0 << 0 << "67.0"
                                 << "67.0";
    // Code 1 goes into 0x68 and bit 3 stays, giving 0x69; the missing transmit tone leaves byte 0,
    // which decode reads as 67.0.
    QTest::newRow("67.0 / empty") << "67.0"
                                  << "" << 0x6E << 0x69 << 0 << 0 << "67.0"
                                  << "67.0";

    // With two CTCSS tones bit 3 is cleared as well: 0x6E becomes 0x60 plus code 1, so 0x61.
    QTest::newRow("0x6E 67.0 / 71.9") << "67.0"
                                      << "71.9" << 0x6E << 0x61 << 0 << 2 << "67.0"
                                      << "71.9";
    QTest::newRow("0x6E None / 71.9") << "None"
                                      << "71.9" << 0x6E << 0x68 << 0 << 2 << "None"
                                      << "71.9";
    QTest::newRow("0x6E None / None") << "None"
                                      << "None" << 0x6E << 0x6E << 0 << 0 << "None"
                                      << "None";
    QTest::newRow("0x6E D023I / D754N") << "D023I"
                                        << "D754N" << 0x6E << 0x6B << 124 << 106 << "D023I"
                                        << "D754N";

    QTest::newRow("unknown / 71.9") << "xyz"
                                    << "71.9" << 0x6E << 0x68 << 0 << 2 << "None"
                                    << "71.9";
    QTest::newRow("empty / empty") << ""
                                   << "" << 0x6E << 0x6E << 0 << 0 << "None"
                                   << "None";
}

void TestToneCodes::encodePair()
{
    QFETCH(QString, receive);
    QFETCH(QString, transmit);
    QFETCH(int, byte9);
    QFETCH(int, newByte9);
    QFETCH(int, receiveByte);
    QFETCH(int, transmitByte);
    QFETCH(QString, decodedReceive);
    QFETCH(QString, decodedTransmit);

    const ToneBytes bytes = TonePairCode::encode(pos(receive), pos(transmit), quint8(byte9));
    QCOMPARE(bytes, (ToneBytes{quint8(newByte9), quint8(receiveByte), quint8(transmitByte)}));

    const TonePositions decoded = TonePairCode::decode(bytes.byte9, bytes.receive, bytes.transmit);
    QCOMPARE(textAt(decoded.receive), decodedReceive);
    QCOMPARE(textAt(decoded.transmit), decodedTransmit);
}

// One row for each pairing of none, CTCSS and DCS, where QT counts as CTCSS and DT as DCS; 66 and
// 67 are the positions on the two sides of that border. DCS / None shares code 4 with DCS / CTCSS,
// and CTCSS / None shares code 1 with CTCSS / CTCSS, so decode, which goes by bits 0..2, can't
// tell a missing transmit tone from 67.0.
void TestToneCodes::encodeKeepsHighBits_data()
{
    QTest::addColumn<int>("receive");
    QTest::addColumn<int>("transmit");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("clearsBit3");

    QTest::newRow("None / None") << 0 << 0 << 6 << false;
    QTest::newRow("None / CTCSS") << 0 << 66 << 0 << false;
    QTest::newRow("None / DCS") << 0 << 67 << 2 << false;
    QTest::newRow("DCS / None") << 312 << 0 << 4 << false;
    QTest::newRow("CTCSS / None") << 66 << 0 << 1 << false;
    QTest::newRow("CTCSS / CTCSS") << 1 << 66 << 1 << true;
    QTest::newRow("DCS / CTCSS") << 67 << 1 << 4 << false;
    QTest::newRow("CTCSS / DCS") << 66 << 312 << 5 << false;
    QTest::newRow("DCS / DCS") << 67 << 312 << 3 << false;
}

// Whatever code byte 9 held, the new code lands in bits 0..2 and bits 3..7 survive
// except where the CTCSS / CTCSS rule clears bit 3.
void TestToneCodes::encodeKeepsHighBits()
{
    QFETCH(int, receive);
    QFETCH(int, transmit);
    QFETCH(int, code);
    QFETCH(bool, clearsBit3);

    for (int old = 0; old <= 0xFF; ++old) {
        const quint8 byte9 = TonePairCode::encode(receive, transmit, quint8(old)).byte9;
        const int expectedHigh = clearsBit3 ? (old & 0xF0) : (old & 0xF8);
        QCOMPARE(byte9 & 0x07, code);
        QCOMPARE(byte9 & 0xF8, expectedHigh);
    }
}

// A position outside the list counts as no tone, and for its own side alone: 5 with ToneCount is
// encoded as 5 with 0. ToneCount is one past the last position.
void TestToneCodes::encodeOutOfRangePositions_data()
{
    QTest::addColumn<int>("receive");
    QTest::addColumn<int>("transmit");
    QTest::addColumn<int>("validReceive");
    QTest::addColumn<int>("validTransmit");

    QTest::newRow("negative receive") << -1 << 5 << 0 << 5;
    QTest::newRow("receive past end") << ToneCount << 70 << 0 << 70;
    QTest::newRow("transmit past end") << 5 << ToneCount << 5 << 0;
    QTest::newRow("both extreme") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << 0 << 0;
}

void TestToneCodes::encodeOutOfRangePositions()
{
    QFETCH(int, receive);
    QFETCH(int, transmit);
    QFETCH(int, validReceive);
    QFETCH(int, validTransmit);

    QCOMPARE(TonePairCode::encode(receive, transmit, 0x6E), TonePairCode::encode(validReceive, validTransmit, 0x6E));
}

// A tone byte counts where the code gives that side a tone. Codes 0 and 2 have no receive tone, so
// the 9 there is passed over; codes 6 and 7 pass over both bytes. Otherwise the offset is added
// back: 65 becomes 66 for CTCSS, 245 becomes 312 for DCS.
void TestToneCodes::decode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("receiveByte");
    QTest::addColumn<int>("transmitByte");
    QTest::addColumn<int>("receive");
    QTest::addColumn<int>("transmit");

    QTest::newRow("code 0 ignores receive byte") << 0 << 9 << 65 << 0 << 66;
    QTest::newRow("code 2 ignores receive byte") << 2 << 9 << 245 << 0 << 312;
    QTest::newRow("code 4") << 4 << 1 << 0 << 68 << 1;
    QTest::newRow("code 5") << 5 << 65 << 245 << 66 << 312;
    QTest::newRow("code 6") << 6 << 3 << 4 << 0 << 0;
    QTest::newRow("code 7 zero bytes") << 7 << 0 << 0 << 0 << 0;
    QTest::newRow("code 7 any bytes") << 7 << 12 << 200 << 0 << 0;
    QTest::newRow("only bits 0..2 count") << 0xF9 << 4 << 5 << 5 << 6;
    QTest::newRow("high bits with code 7") << 0xFF << 4 << 5 << 0 << 0;

    // Bytes outside their kind's part of the list show "None".
    QTest::newRow("CTCSS byte 66") << 1 << 66 << 66 << 0 << 0;
    QTest::newRow("CTCSS byte 255") << 0 << 0 << 255 << 0 << 0;
    // DCS bytes end at 245, position 312, and 246 would point past the list. CTCSS bytes end at
    // 65; 66 would run on into position 67, which is D017N.
    QTest::newRow("DCS byte 246") << 3 << 246 << 246 << 0 << 0;
    QTest::newRow("DCS byte 255 / CTCSS 66") << 4 << 255 << 66 << 0 << 0;
    QTest::newRow("CTCSS 66 / DCS 255") << 5 << 66 << 255 << 0 << 0;
}

void TestToneCodes::decode()
{
    QFETCH(int, code);
    QFETCH(int, receiveByte);
    QFETCH(int, transmitByte);
    QFETCH(int, receive);
    QFETCH(int, transmit);

    QCOMPARE(TonePairCode::decode(quint8(code), quint8(receiveByte), quint8(transmitByte)),
        (TonePositions{receive, transmit}));
}

// Every pair survives storing, except a receive tone alone, which comes back with "67.0".
void TestToneCodes::roundTripAllPairs()
{
    for (int r = 0; r < ToneCount; ++r) {
        for (int t = 0; t < ToneCount; ++t) {
            const ToneBytes bytes = TonePairCode::encode(r, t, 0x6E);
            // The missing transmit tone is stored as byte 0 under a code that says CTCSS, so it
            // comes back as the first CTCSS position.
            const TonePositions expected{r, (r != 0 && t == 0) ? FirstCtcssPosition : t};
            const TonePositions decoded = TonePairCode::decode(bytes.byte9, bytes.receive, bytes.transmit);
            if (decoded != expected)
                QFAIL(qPrintable(QStringLiteral("r=%1 t=%2 decodes as %3 / %4")
                                     .arg(r)
                                     .arg(t)
                                     .arg(decoded.receive)
                                     .arg(decoded.transmit)));
        }
    }
}

// The text alone decides, with no image involved: names such as QT001 and DT003I count, and
// capitals matter. Whether the entry holds a tone is left to isNonstandardEntrySet.
void TestToneCodes::nonstandardTone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nonstandard");

    QTest::newRow("QT001") << "QT001" << true;
    QTest::newRow("DT016N") << "DT016N" << true;
    QTest::newRow("DT003I") << "DT003I" << true;
    QTest::newRow("CTCSS") << "67.0" << false;
    QTest::newRow("DCS") << "D017N" << false;
    QTest::newRow("None") << "None" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "qt001" << false;
}

void TestToneCodes::nonstandardTone()
{
    QFETCH(QString, text);
    QFETCH(bool, nonstandard);

    QCOMPARE(isNonstandardTone(text), nonstandard);
}

// The four bytes are the CTCSS empty bits at 0xF50 and 0xF51 and the DCS empty bits at 0xF52 and
// 0xF53, where a 0 bit means that the entry is set. 0xFE in the first byte therefore sets QT001
// alone.
void TestToneCodes::nonstandardEntrySet_data()
{
    QTest::addColumn<QByteArray>("bits"); // bytes 0xF50..0xF53
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("set");

    const QByteArray onlyQt1 = QByteArray::fromHex("FEFFFFFF");
    QTest::newRow("QT001 set") << onlyQt1 << "QT001" << true;
    QTest::newRow("QT002 not set") << onlyQt1 << "QT002" << false;
    QTest::newRow("DT001N follows 0xF52") << onlyQt1 << "DT001N" << false;
    QTest::newRow("DT001I follows 0xF52") << onlyQt1 << "DT001I" << false;

    const QByteArray onlyDt1 = QByteArray::fromHex("FFFFFEFF");
    QTest::newRow("DT001N set") << onlyDt1 << "DT001N" << true;
    // DT001N and DT001I name the same table entry, so one bit answers for both.
    QTest::newRow("DT001I set") << onlyDt1 << "DT001I" << true;
    QTest::newRow("DT002N not set") << onlyDt1 << "DT002N" << false;
    QTest::newRow("QT001 follows 0xF50") << onlyDt1 << "QT001" << false;

    // Entry 8 is bit 7 of the first byte, entries 9..16 bits 0..7 of the second.
    const QByteArray highBits = QByteArray::fromHex("7FFE7FFE");
    QTest::newRow("QT008") << highBits << "QT008" << true;
    QTest::newRow("QT009") << highBits << "QT009" << true;
    QTest::newRow("QT010") << highBits << "QT010" << false;
    QTest::newRow("QT016") << highBits << "QT016" << false;
    QTest::newRow("DT008N") << highBits << "DT008N" << true;
    QTest::newRow("DT009I") << highBits << "DT009I" << true;
    QTest::newRow("DT016I") << highBits << "DT016I" << false;

    const QByteArray erased = QByteArray::fromHex("FFFFFFFF");
    // With these bits no nonstandard entry is set. A text that names no such entry has no bit to
    // look at and counts as set.
    QTest::newRow("CTCSS counts as set") << erased << "67.0" << true;
    QTest::newRow("DCS counts as set") << erased << "D754I" << true;
    QTest::newRow("None counts as set") << erased << "None" << true;
    QTest::newRow("empty counts as set") << erased << "" << true;

    // Malformed entry numbers are never set, even with every bit 0.
    const QByteArray allSet = QByteArray::fromHex("00000000");
    QTest::newRow("QT016 all set") << allSet << "QT016" << true;
    QTest::newRow("entry 0") << allSet << "QT000" << false;
    // Entry 17 would be one bit past its two bytes; for QT that is the first DCS bit, 0 in this
    // image, so the number has to be checked before a bit is read.
    QTest::newRow("entry 17") << allSet << "QT017" << false;
    QTest::newRow("entry 99") << allSet << "DT099N" << false;
    QTest::newRow("too short") << allSet << "QT0" << false;
    QTest::newRow("not digits") << allSet << "DTabcN" << false;
    QTest::newRow("prefix only") << allSet << "DT" << false;
}

void TestToneCodes::nonstandardEntrySet()
{
    QFETCH(QByteArray, bits);
    QFETCH(QString, text);
    QFETCH(bool, set);

    MemoryImage image;
    for (int i = 0; i < bits.size(); ++i)
        image.setByte(0xF50 + i, quint8(bits.at(i)));

    QCOMPARE(isNonstandardEntrySet(image, text), set);
}

QTEST_APPLESS_MAIN(TestToneCodes)
#include "tst_ToneCodes.moc"
