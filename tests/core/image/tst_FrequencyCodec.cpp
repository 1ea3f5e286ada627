/*
 * Checks the conversion between typed frequency text, frequencies counted in units of 10 Hz, and
 * the six frequency bytes of a memory record. Text is first put into a fixed form, then turned
 * into a number, and the number is split over the record's bytes. The transmit side is stored as
 * an offset from the receive frequency, which is taken from the receive text, so that text has to
 * be settled before transmit bytes are written or read. The tables hold hand-written bytes and
 * texts; roundTrip then sets encoding and decoding against each other with generated frequencies.
 */
#include "core/image/FrequencyCodec.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

// Lets a FrequencyLimits value travel through a test table column and back out of QFETCH. The
// macro has to stand at global scope, ahead of the first use of the type there.
Q_DECLARE_METATYPE(vx48::FrequencyLimits)

namespace {

// Receive bytes 0..2 then transmit bytes 3..5 of a record.
constexpr int FrequencyByteCount = 6;

// Sets up a record without going through EncodeFrequency, so decoding is tested against bytes the
// encoder had no part in. The bytes lie at consecutive addresses, even where a record runs over
// the end of a row.
void writeRecordBytes(MemoryImage &image, int record, const QByteArray &bytes)
{
    for (int k = 0; k < bytes.size(); ++k)
        image.setByte(RecordAddress(record) + k, quint8(bytes[k]));
}

QByteArray recordBytes(const MemoryImage &image, int record, int count)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k)
        bytes.append(char(image.byte(RecordAddress(record) + k)));
    return bytes;
}

// An invalid variant marks "no frequency" in the rx column of decode. It is distinct from a
// frequency of zero, which is a valid variant holding 0.
QVariant none()
{
    return QVariant();
}

// Fixes the stored type to qint64, which decode reads back with toLongLong.
QVariant freq(Frequency f)
{
    return QVariant::fromValue<qint64>(f);
}

} // namespace

// Qt Test calls each function ending in _data first and then runs the function of the same name
// once for every row it added. Column names in the two must match, as QFETCH looks them up by
// variable name.
class TestFrequencyCodec : public QObject
{
    Q_OBJECT

private slots:
    void unitForStepCode_data();
    void unitForStepCode();
    void textOfFrequency_data();
    void textOfFrequency();
    void normalise_data();
    void normalise();
    void valueOfText_data();
    void valueOfText();
    void limits_data();
    void limits();
    void snap_data();
    void snap();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void roundTrip_data();
    void roundTrip();
};

void TestFrequencyCodec::unitForStepCode_data()
{
    QTest::addColumn<int>("stepCode");
    QTest::addColumn<int>("unit");
    // Indexed by step code, in units of 10 Hz: 625 is 6.25 kHz and 250 is 2.5 kHz. The values do
    // not simply alternate, since code 6 is even and still gives 250.
    const int units[] = {625, 250, 625, 250, 625, 250, 250, 250};
    for (int code = 0; code < 8; ++code)
        QTest::addRow("code %d", code) << code << units[code];
}

void TestFrequencyCodec::unitForStepCode()
{
    QFETCH(int, stepCode);
    QFETCH(int, unit);
    QCOMPARE(frequencyUnitForStepCode(stepCode), unit);
}

void TestFrequencyCodec::textOfFrequency_data()
{
    QTest::addColumn<Frequency>("f");
    QTest::addColumn<QString>("text");
    // One megahertz is 100000 units, so 40002500 splits into 400 and 2500, and the remainder is
    // padded to five digits, 02500.
    QTest::newRow("vfo default") << Frequency(40002500) << "400.02500";
    QTest::newRow("high limit") << Frequency(55000000) << "550.00000";
    QTest::newRow("leading zero decimals") << Frequency(10000005) << "100.00005";
    QTest::newRow("zero") << Frequency(0) << "0.00000";
    QTest::newRow("negative") << Frequency(-500000) << "-5.00000";
    // The whole part of -1 / 100000 is 0 and has no sign, so the minus must be taken from the
    // value itself.
    QTest::newRow("small negative") << Frequency(-1) << "-0.00001";
}

void TestFrequencyCodec::textOfFrequency()
{
    QFETCH(Frequency, f);
    QFETCH(QString, text);
    QCOMPARE(frequencyText(f), text);
}

void TestFrequencyCodec::normalise_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");
    // The rows describe a rule by position: the fourth character is replaced by the point whatever
    // it was, and the result ends after nine characters.
    QTest::newRow("text form") << "400.02500"
                               << "400.02500";
    QTest::newRow("short decimals") << "145.0062"
                                    << "145.0062";
    QTest::newRow("no point") << "4500"
                              << "450.";
    // The 1 in fourth place gives way to the point: 435, then the point, then 25. The digit is
    // lost, not moved.
    QTest::newRow("fourth digit dropped") << "435125"
                                          << "435.25";
    QTest::newRow("comma as point") << "145,5"
                                    << "145.5";
    QTest::newRow("beyond ninth dropped") << "1234567890"
                                          << "123.56789";
    // The typed point is only the third character and stays; the 5 in fourth place becomes a
    // second point.
    QTest::newRow("point early") << "45.5"
                                 << "45..";
    QTest::newRow("empty") << ""
                           << ".";
}

void TestFrequencyCodec::normalise()
{
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(normaliseFrequencyText(text), normalised);
}

void TestFrequencyCodec::valueOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Frequency>("f");
    QTest::newRow("five decimals") << "400.02500" << Frequency(40002500);
    QTest::newRow("point last") << "450." << Frequency(45000000);
    // 145.000005 MHz is 14500000.5 units and the half goes up; the next row, at 14500000.4, goes
    // down.
    QTest::newRow("sixth decimal rounds up") << "145.000005" << Frequency(14500001);
    QTest::newRow("sixth decimal rounds down") << "145.000004" << Frequency(14500000);
    QTest::newRow("trailing garbage") << "12.5MHz" << Frequency(1250000);
    QTest::newRow("lone point") << "." << Frequency(0);
    QTest::newRow("not a number") << "abc" << Frequency(0);
}

void TestFrequencyCodec::valueOfText()
{
    QFETCH(QString, text);
    QFETCH(Frequency, f);
    QCOMPARE(frequencyOfText(text), f);
}

void TestFrequencyCodec::limits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FrequencyLimits>("limits");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("outOfRange");

    const FrequencyLimits standard;
    QTest::newRow("high limit included") << "550" << standard << "550" << false;
    QTest::newRow("low limit included") << "100.00000" << standard << "100.00000" << false;
    QTest::newRow("inside kept as typed") << "145,5" << standard << "145,5" << false;
    QTest::newRow("just above") << "550.00001" << standard << "550.00000" << true;
    // The excess is far less than one 10 Hz unit. Rounding to a Frequency before comparing would
    // turn it into exactly 550 and let it pass.
    QTest::newRow("tiny excess") << "550.000000001" << standard << "550.00000" << true;
    QTest::newRow("just below") << "99.99999" << standard << "100.00000" << true;
    QTest::newRow("lone point") << "." << standard << "100.00000" << true;
    QTest::newRow("empty") << "" << standard << "100.00000" << true;
    // Read as 4350 MHz, hence above the limit. Normalising first would give 435., which is in
    // range.
    QTest::newRow("raw value, not normalised") << "4350" << standard << "550.00000" << true;

    // Checks and replacements are separate fields.
    using F = FrequencyValue;
    // Field order is low check, high check, low replacement, high replacement. So 174.1 fails
    // against 174 but is replaced by 170, while 136 passes although it lies below the replacement
    // 140.
    const FrequencyLimits narrow{F::fromMHz(136), F::fromMHz(174), F::fromMHz(140), F::fromMHz(170)};
    QTest::newRow("narrow above") << "174.1" << narrow << "170.00000" << true;
    QTest::newRow("narrow below") << "135" << narrow << "140.00000" << true;
    QTest::newRow("narrow inside") << "136" << narrow << "136" << false;

    // Limits between whole megahertz hold exactly, in whatever unit they are given.
    const FrequencyLimits band{
        F::fromTenthsOfMHz(1365), F::fromKHz(173995), F::fromTenHz(13650000), F::fromKHz(173995)};
    QTest::newRow("fraction above") << "173.99501" << band << "173.99500" << true;
    QTest::newRow("fraction at the top") << "173.995" << band << "173.995" << false;
    QTest::newRow("fraction below") << "136.49999" << band << "136.50000" << true;
    // Text in range comes back as typed, so the extra zeros stay; only replaced text is written
    // with five decimals.
    QTest::newRow("fraction at the bottom") << "136.5000000" << band << "136.5000000" << false;
    QTest::newRow("digits past the fifth decimal") << "173.995000001" << band << "173.99500" << true;
}

void TestFrequencyCodec::limits()
{
    QFETCH(QString, text);
    QFETCH(FrequencyLimits, limits);
    QFETCH(QString, result);
    QFETCH(bool, outOfRange);
    const RangeCheck check = applyFrequencyLimits(text, limits);
    QCOMPARE(check.text, result);
    QCOMPARE(check.outOfRange, outOfRange);
}

void TestFrequencyCodec::snap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("receiveText");
    QTest::addColumn<QString>("snapped");

    // Column 1 is receive and column 2 transmit; the rows for other columns show text that is
    // normalised but not rounded. The receive text is left empty except for column 2.
    QTest::newRow("rx on 2.5k grid") << "400.025" << 1 << ""
                                     << "400.02500";
    QTest::newRow("rx on 6.25k grid only") << "145.00625" << 1 << ""
                                           << "145.00625";
    // 145.0031 is 310 units past 145 MHz. The nearest 2.5 kHz point is 250, 60 away; the nearest
    // 6.25 kHz point is 0, 310 away, so 250 wins.
    QTest::newRow("rx nearer 2.5k") << "145.0031" << 1 << ""
                                    << "145.00250";
    QTest::newRow("rx nearer 6.25k") << "145.006" << 1 << ""
                                     << "145.00625";
    // 125 units lie halfway between 0 and 250 and round up to 250. The 6.25 kHz candidate is 0,
    // also 125 away, and the tie goes to the 2.5 kHz grid.
    QTest::newRow("rx half rounds up, tie to 2.5k") << "145.00125" << 1 << ""
                                                    << "145.00250";
    QTest::newRow("rx normalised first") << "4500" << 1 << ""
                                         << "450.00000";
    QTest::newRow("rx high limit") << "550" << 1 << ""
                                   << "550.00000";

    // Receive at 625 units is on the 6.25 kHz grid only, which binds transmit to that grid: 60310
    // lies between 60000 and 60625, and 60000 is nearer by 5 units.
    QTest::newRow("tx on 6.25k rx") << "145.6031" << 2 << "145.00625"
                                    << "145.60000";
    // Receive on a whole megahertz is on both grids, so the nearest point of either counts, here
    // 60250.
    QTest::newRow("tx on 2.5k rx") << "145.6031" << 2 << "145.00000"
                                   << "145.60250";
    QTest::newRow("tx rx text normalised") << "145.6031" << 2 << "145,00625"
                                           << "145.60000";
    QTest::newRow("tx on 6.25k rx below 100 MHz") << "145.6031" << 2 << "99.00625"
                                                  << "145.60000";
    // Without a receive text the 2.5 kHz grid is used: 600 units give 500, although the 6.25 kHz
    // point 625 is nearer.
    QTest::newRow("tx empty rx") << "145.006" << 2 << ""
                                 << "145.00500";
    // A receive frequency on both grids can be held with a transmit frequency on either.
    QTest::newRow("tx on 6.25k grid, rx on both") << "456.00625" << 2 << "451.01250"
                                                  << "456.00625";
    QTest::newRow("tx nearer 6.25k grid, rx on both") << "145.6060" << 2 << "145.00000"
                                                      << "145.60625";
    // Receive at 250 units is on the 2.5 kHz grid only, so a transmit value already on the other
    // grid has to move. 60625 is halfway between 60500 and 60750 and rounds up.
    QTest::newRow("tx on 6.25k grid, rx on 2.5k only") << "145.60625" << 2 << "145.00250"
                                                       << "145.60750";

    QTest::newRow("other column not rounded") << "145.0031" << 3 << ""
                                              << "145.0031";
    QTest::newRow("other column normalised") << "435125" << 0 << ""
                                             << "435.25";
}

void TestFrequencyCodec::snap()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, receiveText);
    QFETCH(QString, snapped);
    QCOMPARE(SnapFrequency(text, column, receiveText), snapped);
}

void TestFrequencyCodec::decode_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("receiveText");
    QTest::addColumn<QVariant>("rx");
    QTest::addColumn<QVariant>("tx");

    // Bytes 0 and 1 count 100 kHz steps: 0x0FA0 is 4000, or 400 MHz. The low six bits of byte 2
    // count units: 0xCA gives 10, and 10 * 250 is 2500, so 40002500. The top bits 11 of byte 5
    // mean transmit equals receive, whatever offset is stored.
    QTest::newRow("vfo default") << 128 << QByteArray::fromHex("0FA0CA000AC0") << 250 << "400.02500" << freq(40002500)
                                 << freq(40002500);
    QTest::newRow("unit applies") << 129 << QByteArray::fromHex("0FA0CA000AC0") << 625 << "400.06250" << freq(40006250)
                                  << freq(40006250);
    QTest::newRow("record across rows, 6.25k")
        << 1 << QByteArray::fromHex("05AA01003240") << 625 << "145.00625" << freq(14500625) << freq(15000625);
    // Byte 5 is 0x85: top bits 10 mean below receive, and the low six bits give 5 * 250 = 1250
    // units to subtract.
    QTest::newRow("tx below") << 17 << QByteArray::fromHex("05AA00000085") << 250 << "145.00000" << freq(14500000)
                              << freq(14498750);
    QTest::newRow("direction 00 ignores offset")
        << 18 << QByteArray::fromHex("05AA00123405") << 250 << "145.00000" << freq(14500000) << freq(14500000);
    // The record holds 145 MHz but the text says 145.00625. Receive comes from the bytes, while
    // transmit adds its 1 MHz offset to the text.
    QTest::newRow("tx uses normalised rx text")
        << 0 << QByteArray::fromHex("05AA00000A40") << 250 << "145,00625" << freq(14500000) << freq(14600625);
    // 0xFF in byte 0 marks an empty receive field. Transmit still has a value: it follows the
    // empty text, which counts as 0.
    QTest::newRow("no frequency") << 5 << QByteArray::fromHex("FF0000000AC0") << 250 << "" << none() << freq(0);
    QTest::newRow("erased record") << 127 << QByteArray::fromHex("FFFFFFFFFFFF") << 625 << "" << none() << freq(0);

    // Out of the stored format: the parts simply add up.
    QTest::newRow("fine count past 100 kHz")
        << 2 << QByteArray::fromHex("0FA03F00003F") << 250 << "400.00000" << freq(40015750) << freq(40000000);
    // 0xFE in byte 0 is still read as a number: 65279 * 10000 + 63 * 625 = 652829375. The transmit
    // offset is larger than the receive frequency, so the result is negative.
    QTest::newRow("high coarse byte") << 3 << QByteArray::fromHex("FEFFFFFFFFBF") << 625 << "100.00000"
                                      << freq(652829375) << freq(-645389375);
}

void TestFrequencyCodec::decode()
{
    QFETCH(int, record);
    QFETCH(QByteArray, bytes);
    QFETCH(int, unit);
    QFETCH(QString, receiveText);
    QFETCH(QVariant, rx);
    QFETCH(QVariant, tx);

    MemoryImage image;
    writeRecordBytes(image, record, bytes);

    const std::optional<Frequency> receive = DecodeFrequency(image, record, FrequencyKind::Rx, unit, receiveText);
    QCOMPARE(receive.has_value(), rx.isValid());
    if (receive)
        QCOMPARE(*receive, rx.toLongLong());

    const std::optional<Frequency> transmit = DecodeFrequency(image, record, FrequencyKind::Tx, unit, receiveText);
    // Transmit yields a value even for an erased record, so the table needs no "none" in this
    // column.
    QVERIFY(transmit.has_value());
    QCOMPARE(*transmit, tx.toLongLong());
}

void TestFrequencyCodec::encode_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("receive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("receiveText");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("normalised");

    const QByteArray erased = QByteArray::fromHex("FFFFFFFFFFFF");
    const QByteArray zeros = QByteArray::fromHex("000000000000");

    QTest::newRow("rx 2.5k") << 0 << true << "400.02500" << 250 << "" << erased << QByteArray::fromHex("0FA0CAFFFFFF")
                             << "400.02500";
    // Bits 6 and 7 of byte 2 are not part of the frequency: 0x7F keeps its 0x40 and takes the
    // count 10, giving 0x4A.
    QTest::newRow("rx keeps byte 2 bits 6-7")
        << 1 << true << "400.02500" << 250 << "" << QByteArray::fromHex("00007F000000")
        << QByteArray::fromHex("0FA04A000000") << "400.02500";
    QTest::newRow("rx 6.25k") << 17 << true << "145.00625" << 625 << "" << zeros << QByteArray::fromHex("05AA01000000")
                              << "145.00625";
    // 625 units divided by 250 is 2.5, and the count is cut to 2, not rounded to 3.
    QTest::newRow("rx fine count truncated")
        << 18 << true << "145.00625" << 250 << "" << zeros << QByteArray::fromHex("05AA02000000") << "145.00625";
    QTest::newRow("rx text normalised") << 129 << true << "4500" << 250 << "" << zeros
                                        << QByteArray::fromHex("119400000000") << "450.";

    // An equal transmit frequency is not stored as offset 0 but as the fixed bytes 00 0A C0.
    QTest::newRow("tx equal") << 0 << false << "145.00000" << 250 << "145.00000" << erased
                              << QByteArray::fromHex("FFFFFF000AC0") << "145.00000";
    QTest::newRow("tx 5 MHz above") << 1 << false << "150.00000" << 250 << "145.00000" << erased
                                    << QByteArray::fromHex("FFFFFF003240") << "150.00000";
    QTest::newRow("tx 12.5 kHz below") << 2 << false << "144.98750" << 250 << "145.00000" << zeros
                                       << QByteArray::fromHex("000000000085") << "144.98750";
    // The difference is 29011875 units: 2901 steps of 100 kHz are 0x0B55, and the remaining 1875
    // units are 3 * 625. Top bits 01 for "above" make the last byte 0x43.
    QTest::newRow("tx large 6.25k offset") << 3 << false << "435.12500" << 625 << "145.00625" << zeros
                                           << QByteArray::fromHex("0000000B5543") << "435.12500";
    QTest::newRow("tx clears old direction and fine")
        << 4 << false << "146.00000" << 250 << "145.00000" << QByteArray::fromHex("000000FFFFBF")
        << QByteArray::fromHex("000000000A40") << "146.00000";
    QTest::newRow("tx text normalised, equal")
        << 128 << false << "1450000" << 625 << "1450000" << zeros << QByteArray::fromHex("000000000AC0") << "145.000";
}

void TestFrequencyCodec::encode()
{
    QFETCH(int, record);
    QFETCH(bool, receive);
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(QString, receiveText);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, normalised);

    MemoryImage image;
    // A background unlike an erased image, so a stray write of 0xFF or 0x00 elsewhere shows up in
    // the final comparison.
    image.fill(0x5A);
    writeRecordBytes(image, record, before);
    MemoryImage expected = image;
    writeRecordBytes(expected, record, after);

    // The text argument is also an output: the call leaves the normalised form in it, as the next
    // check shows.
    EncodeFrequency(image, record, receive ? FrequencyKind::Rx : FrequencyKind::Tx, text, unit, receiveText);

    QCOMPARE(text, normalised);
    QCOMPARE(recordBytes(image, record, FrequencyByteCount), after);
    QVERIFY2(image == expected, "bytes outside the frequency field changed");
}

void TestFrequencyCodec::roundTrip_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("2.5 kHz") << 250;
    QTest::newRow("6.25 kHz") << 625;
}

void TestFrequencyCodec::roundTrip()
{
    QFETCH(int, unit);
    // A fixed seed repeats the same sequence on each run; adding the unit gives the two rows
    // different ones.
    QRandomGenerator random(20240611u + quint32(unit));
    // Draws 100.0 to 549.9 MHz in 100 kHz steps plus a fine part below 100 kHz. That is at most 39
    // steps of 250 or 15 of 625, which fits the six-bit count, and the result lies on the unit's
    // grid so nothing is truncated.
    const auto onGrid = [&] {
        const Frequency coarse = random.bounded(1000, 5500);
        return coarse * 10000 + Frequency(random.bounded(10000 / unit)) * unit;
    };

    MemoryImage image;
    for (int i = 0; i < 2000; ++i) {
        const int record = random.bounded(RecordCount);
        // One of the four patterns for bits 6 and 7, to be found unchanged after both encodings.
        // The image is reused between rounds, so a record drawn again still holds an earlier
        // transmit field.
        const quint8 otherBits = quint8(random.bounded(4) << 6);
        image.setByte(RecordAddress(record) + 2, otherBits);

        const Frequency rx = onGrid();
        // Two random frequencies would rarely be equal, so about one round in eight forces the
        // equal case.
        const Frequency tx = random.bounded(8) == 0 ? rx : onGrid();
        QString rxText = frequencyText(rx);
        QString txText = frequencyText(tx);

        EncodeFrequency(image, record, FrequencyKind::Rx, rxText, unit, QString());
        // Receive goes first because transmit is measured from rxText. Decoding below passes the
        // same text, or the offset would be added to another base.
        EncodeFrequency(image, record, FrequencyKind::Tx, txText, unit, rxText);

        QCOMPARE(rxText, frequencyText(rx));
        QCOMPARE(txText, frequencyText(tx));
        const auto decodedRx = DecodeFrequency(image, record, FrequencyKind::Rx, unit, QString());
        const auto decodedTx = DecodeFrequency(image, record, FrequencyKind::Tx, unit, rxText);
        // -1 cannot be drawn as a frequency, so a missing value fails the comparison.
        QCOMPARE(decodedRx.value_or(-1), rx);
        QCOMPARE(decodedTx.value_or(-1), tx);
        QCOMPARE(image.byte(RecordAddress(record) + 2) & 0xC0, int(otherBits));
    }
}

// The test class is defined in this source file, so the moc output has to be included after it for
// the meta-object code to be compiled.
QTEST_GUILESS_MAIN(TestFrequencyCodec)
#include "tst_FrequencyCodec.moc"
