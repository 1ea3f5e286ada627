/*
 * Checks how a memory image becomes frames for the radio, and how the copy that a write sends is
 * adjusted beforehand. The tests call the functions directly with bytes, channel texts and band
 * limits; no port is opened and no session runs, and CloneSession merely supplies the channel
 * texts through writeRequest(). The band filter and PrepareWriteCopy() change an image in place,
 * so their tests compare the bytes left in it. Expected bytes are spelled out in the rows, which
 * pins the step numbers, addresses and lengths.
 */
#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"
#include "core/protocol/CloneSession.h"
#include "core/serial/SerialTrace.h"

#include <QTest>

using namespace vx48;
using namespace vx48::test;

namespace {

// Step 0 sends these bytes as they are, without command, length or address.
const QByteArray Ident = "PROG48";

} // namespace

class tst_CloneFrames : public QObject
{
    Q_OBJECT

private slots:
    void passwordMasked_data();
    void passwordMasked();
    void framesOfBothDirections_data();
    void framesOfBothDirections();
    void bandFilter_data();
    void bandFilter();
    void plausibleBands_data();
    void plausibleBands();
    void writeCopyFixUps_data();
    void writeCopyFixUps();
};

void tst_CloneFrames::framesOfBothDirections_data()
{
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("replyLength");
    QTest::newRow("read identification") << true << 0 << Ident << 18;
    // A read frame is 52, the length, then the address with its high byte first. The reply is one
    // byte longer than the data because of its leading 06: 0x0E gives 14 + 1 = 15.
    QTest::newRow("read record 0") << true << 1 << QByteArray::fromHex("520EA000") << 15;
    // A page holds 18 records of 14 bytes, 252 in all, and the next page starts 0x200 after it.
    // Record 18 is therefore at 0xA200 and not at 0xA0FC.
    QTest::newRow("read record 18") << true << 19 << QByteArray::fromHex("520EA200") << 15;
    // Step 130 is record 129. Seven full pages take 126 records and leave 3, so the address is
    // 0xA000 + 7 * 0x200 + 3 * 14 = 0xAE2A.
    QTest::newRow("read VFO B") << true << 130 << QByteArray::fromHex("520EAE2A") << 15;
    QTest::newRow("read settings") << true << 133 << QByteArray::fromHex("5220AEB0") << 33;
    QTest::newRow("read tone table") << true << 139 << QByteArray::fromHex("5210B260") << 17;
    // A reply length of 0 means that no answer is expected to the closing frame.
    QTest::newRow("read end") << true << 140 << QByteArray("DONE") << 0;
    // Writes go in pieces of 16 bytes, not record by record: 16 of them fill the 256 bytes from
    // 0xA000, so step 17 opens the page at 0xA200. The answer is a single byte.
    QTest::newRow("write page 1") << false << 17 << QByteArray::fromHex("5710A200") + QByteArray(16, char(0x11)) << 1;
    QTest::newRow("write tone table") << false << 124 << QByteArray::fromHex("5710B260") + QByteArray(16, char(0x11))
                                      << 1;
    // These data differ from the 0x11 that fills the copy: this step does not take its bytes from
    // the image.
    QTest::newRow("write fixed bytes") << false << 125 << QByteArray::fromHex("5703AED3090A1B") << 1;
    QTest::newRow("write end") << false << 126 << QByteArray("DONE") << 0;
}

void tst_CloneFrames::framesOfBothDirections()
{
    QFETCH(bool, reading);
    QFETCH(int, step);
    QFETCH(QByteArray, frame);
    QFETCH(int, replyLength);
    MemoryImage copy;
    // A uniform fill shows where data come from: 0x11 in a frame's data was taken from the copy.
    copy.fill(0x11);
    const auto direction = reading ? CloneFrames::Direction::Read : CloneFrames::Direction::Write;
    QCOMPARE(CloneFrames::frame(direction, step, Ident, copy).toHex(' '), frame.toHex(' '));
    QCOMPARE(CloneFrames::replyLength(direction, step), replyLength);
}

void tst_CloneFrames::bandFilter_data()
{
    QTest::addColumn<QString>("rx");
    QTest::addColumn<QString>("tx");
    QTest::addColumn<QByteArray>("sent"); // bytes 0..5 of the record as sent
    QTest::addColumn<bool>("refused"); // reported as sent empty
    // Bytes 0 and 1 are the receive frequency in units of 0.1 MHz, high byte first: 0x057D is
    // 1405, or 140.5 MHz.
    QTest::newRow("inside") << "140.50000"
                            << "140.50000" << QByteArray::fromHex("057DC0000AC0") << false;
    // 180 MHz is above 174 and below 400, so the record goes out as FF bytes and the channel is
    // reported.
    QTest::newRow("between the bands") << "180.00000"
                                       << "180.00000" << QByteArray::fromHex("FFFFFFFFFFFF") << true;
    // A transmit frequency outside the bands does not empty the channel: 0x05AA, 145.0 MHz, is
    // still sent and nothing is reported.
    QTest::newRow("transmit outside") << "145.00000"
                                      << "300.00000" << QByteArray::fromHex("05AAC00000C0") << false;
    // The upper limit belongs to the band: 0x12C0 is 4800, exactly the limit, and passes.
    QTest::newRow("upper band edge") << "480.00000"
                                     << "480.00000" << QByteArray::fromHex("12C0C0000AC0") << false;
    QTest::newRow("above the bands") << "481.00000"
                                     << "481.00000" << QByteArray::fromHex("FFFFFFFFFFFF") << true;
    // The bytes equal those of a refused channel, but nothing was dropped, so it must not be
    // reported.
    QTest::newRow("empty channel") << ""
                                   << "" << QByteArray::fromHex("FFFFFFFFFFFF") << false;
}

void tst_CloneFrames::bandFilter()
{
    QFETCH(QString, rx);
    QFETCH(QString, tx);
    QFETCH(QByteArray, sent);
    QFETCH(bool, refused);
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    const QStringList cells{rx, tx, "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", ""};
    // Column 0 is left alone, so cells[0] goes into column 1.
    for (int column = 1; column < ChannelTable::ColumnCount; ++column)
        table.setCell(2, column, cells[column - 1]);
    // Has to come before writeRequest(), which is given the image and supplies the channel texts
    // for the filter.
    table.SaveCHData(image);
    const auto request = CloneSession::writeRequest(Ident, image);
    const QList<RefusedChannel> reported = applyBandFilter(
        image, request.receiveTexts, request.transmitTexts, BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4800));
    // Table row 2 is record 1, since rows count from 1 and records from 0. A refusal names the row
    // number.
    QCOMPARE(image.toByteArray().mid(RecordAddress(1), 6).toHex(' '), sent.toHex(' '));
    QCOMPARE(reported, (refused ? QList<RefusedChannel>{{2, rx, tx}} : QList<RefusedChannel>{}));
}

// Band limits are plausible when each lower one lies below its upper one, all in 100..550 MHz.
void tst_CloneFrames::plausibleBands_data()
{
    QTest::addColumn<QList<int>>("limits"); // 0.1 MHz
    QTest::addColumn<bool>("plausible");
    QTest::newRow("VHF and UHF") << QList<int>{1360, 1740, 4000, 4800} << true;
    // The two bands are not compared with each other, so equal ones pass.
    QTest::newRow("one band twice") << QList<int>{4000, 4800, 4000, 4800} << true;
    // Both ends of the range are allowed; 999 and 5501 below are the first values outside it.
    QTest::newRow("100..550 MHz") << QList<int>{1000, 5500, 1000, 5500} << true;
    QTest::newRow("first band upside down") << QList<int>{1740, 1360, 4000, 4800} << false;
    // The lower limit must be strictly less than the upper one.
    QTest::newRow("second band empty") << QList<int>{1360, 1740, 4800, 4800} << false;
    QTest::newRow("below 100 MHz") << QList<int>{999, 1740, 4000, 4800} << false;
    QTest::newRow("above 550 MHz") << QList<int>{1360, 1740, 4000, 5501} << false;
    // The usual limits are the bytes 05 50 06 CC 0F A0 12 C0. With a stray 00 in front they read
    // as 0x0005, 0x5006 and so on, and 0x0005 is just 0.5 MHz.
    QTest::newRow("shifted by a stray byte") << QList<int>{0x0005, 0x5006, 0xCC0F, 0xA012} << false;
    QTest::newRow("nothing") << QList<int>{0, 0, 0, 0} << false;
}

void tst_CloneFrames::plausibleBands()
{
    QFETCH(QList<int>, limits);
    QFETCH(bool, plausible);
    const BandLimits bands
        = BandLimits::fromTenthsOfMHz(quint16(limits[0]), quint16(limits[1]), quint16(limits[2]), quint16(limits[3]));
    QCOMPARE(bands.isPlausible(), plausible);
}

void tst_CloneFrames::writeCopyFixUps_data()
{
    QTest::addColumn<QList<int>>("programmed"); // 1-based channels with a receive frequency
    QTest::addColumn<QByteArray>("before"); // 0xE91..0xE93
    QTest::addColumn<QByteArray>("sent");
    // With no channel programmed the first byte turns from 01 to 00, and the two indexes stay as
    // they are.
    QTest::newRow("all channels empty") << QList<int>{} << QByteArray::fromHex("010405")
                                        << QByteArray::fromHex("000405");
    // Indexes count from 0: 04 means channel 5, which is empty, and becomes 02, channel 3. The
    // second index already points to channel 3 and is kept.
    QTest::newRow("index of an empty channel")
        << QList<int>{3, 7} << QByteArray::fromHex("010402") << QByteArray::fromHex("010202");
    // Channel 128 is the single one programmed, so both indexes become 127, 0x7F.
    QTest::newRow("both indexes empty") << QList<int>{128} << QByteArray::fromHex("01007E")
                                        << QByteArray::fromHex("017F7F");
    // 0x80 is 128, one past the last index 127. Such values are passed on unchanged, although
    // channel 3 could take their place.
    QTest::newRow("index past the channels")
        << QList<int>{3} << QByteArray::fromHex("018090") << QByteArray::fromHex("018090");
    QTest::newRow("programmed channels kept")
        << QList<int>{5, 6} << QByteArray::fromHex("010405") << QByteArray::fromHex("010405");
}

void tst_CloneFrames::writeCopyFixUps()
{
    QFETCH(QList<int>, programmed);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, sent);
    MemoryImage copy;
    InitMemoryImage(copy);
    for (int i = 0; i < 3; ++i)
        copy.setByte(0xE91 + i, quint8(before[i]));
    // All 128 texts start out empty, which marks the channels as empty; the loop fills in the
    // programmed ones.
    QStringList receiveTexts(128);
    for (int channel : programmed)
        receiveTexts[channel - 1] = QStringLiteral("145.00000");
    PrepareWriteCopy(copy, receiveTexts);
    QCOMPARE(copy.toByteArray().mid(0xE91, 3).toHex(' '), sent.toHex(' '));
}

// A serial trace shows the power-on password as "**", whatever the frame that carries it.
void tst_CloneFrames::passwordMasked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("request"); // empty: bytes is a frame, else the reply to it
    QTest::addColumn<QString>("text");
    // The password is at radio 0xAEA2..0xAEA5.
    QTest::newRow("write frame of its row") << QByteArray::fromHex(
        "5710AEA0"
        "A1A2313233343536373839303132"
        "3334") << QByteArray() << "57 10 AE A0 A1 A2 ** ** ** ** 35 36 37 38 39 30 31 32 33 34";
    // The frame starts inside the password: bytes 4 and 5 go to 0xAEA4 and 0xAEA5 and are masked,
    // while byte 6 goes to 0xAEA6.
    QTest::newRow("write frame over its end") << QByteArray::fromHex("5703AEA4"
                                                                     "010203")
                                              << QByteArray() << "57 03 AE A4 ** ** 03";
    QTest::newRow("write frame beside it")
        << QByteArray::fromHex("5710AE90"
                               "00112233445566778899AABBCCDDEEFF")
        << QByteArray() << "57 10 AE 90 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF";
    // The mask depends on the request's address: offset 2 from 0xAEA0, plus one for the leading
    // 06, gives reply byte 3 as the first one hidden.
    QTest::newRow("reply to the read of its row")
        << QByteArray::fromHex("06"
                               "A1A2010203045556575859606162636465")
        << QByteArray::fromHex("5210AEA0") << "06 A1 A2 ** ** ** ** 55 56 57 58 59 60 61 62 63 64 65";
    QTest::newRow("reply to another read")
        << QByteArray::fromHex("06"
                               "0102030405060708090A0B0C0D0E")
        << QByteArray::fromHex("520EA000") << "06 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E";
    QTest::newRow("read request") << QByteArray::fromHex("5210AEA0") << QByteArray() << "52 10 AE A0";
    // The test mode's frames lie elsewhere and are shown whole.
    QTest::newRow("test-mode store") << QByteArray::fromHex("5701AEEE4D00") << QByteArray() << "57 01 AE EE 4D 00";
    QTest::newRow("test-mode value") << QByteArray::fromHex("0620A0") << QByteArray::fromHex("54060200") << "06 20 A0";
}

void tst_CloneFrames::passwordMasked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, request);
    QFETCH(QString, text);
    // The work is split: secretBytes() knows the radio's addresses and tells which bytes to hide,
    // and hexText() does the printing.
    QCOMPARE(SerialTrace::hexText(bytes, CloneFrames::secretBytes(bytes, request)), text);
}

QTEST_GUILESS_MAIN(tst_CloneFrames)
#include "tst_CloneFrames.moc"
