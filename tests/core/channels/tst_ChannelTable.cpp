/*
 * Takes channel tables through typing, loading and saving, and checks the 14-byte channel records
 * of the memory image byte by byte. Round trips start from two sides: rows of cell texts that are
 * set and saved, and generated raw records that are loaded and saved again. Expected bytes are
 * written as hex or come from storedForm, which rewrites a record into the form a save gives it.
 * Rows and channels count from 1 while record addresses count from 0, so row 7 is
 * RecordAddress(6). The random generators have fixed seeds, so the order of their draws is part of
 * the test data.
 */
#include "core/channels/ChannelTable.h"

#include "TestSupport.h"
#include "core/channels/ChannelNameCharset.h"
#include "core/channels/ChannelRecord.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

namespace {

using Row = std::array<QString, ChannelTable::ColumnCount>;

QByteArray recordBytes(const MemoryImage &image, int channel)
{
    return image.toByteArray().mid(RecordAddress(channel - 1), RecordSize);
}

void setRow(ChannelTable &table, int row, const Row &cells)
{
    // Column 0 holds the channel number, which belongs to the table, so the first cell of a Row is
    // ignored here. rowOf does read it, and an expected row must have it filled in before the two
    // are compared.
    for (int column = 1; column < ChannelTable::ColumnCount; ++column)
        table.setCell(row, column, cells[std::size_t(column)]);
}

Row rowOf(const ChannelTable &table, int row)
{
    Row cells;
    for (int column = 0; column < ChannelTable::ColumnCount; ++column)
        cells[std::size_t(column)] = table.cell(row, column);
    return cells;
}

// A channel as the table editor creates it.
Row plainChannel(const QString &rx, const QString &tx)
{
    return {QString(), rx, tx, "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", QString()};
}

// In these four bytes a set bit marks a nonstandard tone entry as empty, so zeros make the entries
// count as set. Without this a cell such as QT003 would come back from a load as None.
void allNonstandardEntriesSet(MemoryImage &image)
{
    for (int address = 0xF50; address <= 0xF53; ++address)
        image.setByte(address, 0x00);
}

class RandomChannels
{
public:
    explicit RandomChannels(quint32 seed)
        : m_random(seed)
    {
    }

    // Both frequencies are drawn on one unit because a record has a single step code for the two.
    // About one channel in three transmits on its receive frequency, so the form without an offset
    // is covered as well. The draws inside the braces run from left to right, so a seed gives the
    // same channels on each run.
    Row next(const QStringList &tones)
    {
        const int unit = m_random.bounded(2) ? FineUnit2k5 : FineUnit6k25;
        const Frequency rx = frequencyOnGrid(unit);
        const Frequency tx = m_random.bounded(3) == 0 ? rx : frequencyOnGrid(unit);
        int receive = m_random.bounded(ToneCount);
        const int transmit = m_random.bounded(ToneCount);
        // Position 0 is None. A receive tone drawn with transmit position 0 would not survive the
        // store, which adds 67.0 as the transmit tone, and the row would come back changed.
        if (transmit == 0)
            receive = 0; // a receive tone always comes with a transmit tone
        // The ninth cell stays empty: the record has no field for the beat shift, so a fresh table
        // shows nothing there after a load.
        return {QString(), frequencyText(rx), frequencyText(tx), tones[receive], tones[transmit],
            pick({"Low", "Mid", "High"}), pick({"Wide", "Narrow"}), pick({"Yes", "No"}), QString(), pick({"On", "Off"}),
            pick({"On", "Off"}), pick({"Off", "Compand", "Scramble"}), name()};
    }

private:
    Frequency frequencyOnGrid(int unit)
    {
        // Keep 6.25 kHz channels off the 2.5 kHz grid, where they would be stored with that unit.
        Frequency f;
        // Frequencies count in steps of 10 Hz, so 10'000'000 is 100 MHz and the highest possible
        // draw is 550 MHz. On the 6.25 kHz unit of 625, every even multiple is also a multiple of
        // 250 and is drawn again: 145.00625 stays, 145.01250 does not.
        do {
            f = 10'000'000 + qint64(m_random.bounded(45'000'000 / unit + 1)) * unit;
        } while (unit == FineUnit6k25 && f % FineUnit2k5 == 0);
        return f;
    }

    QString pick(std::initializer_list<const char *> texts)
    {
        return QString::fromLatin1(*(texts.begin() + m_random.bounded(int(texts.size()))));
    }

    QString name()
    {
        // The blank is not among the characters: blanks at the end are not shown after a load and
        // two in front are cut to one, so a name with blanks could come back different from what
        // was set. Lengths run from 0 to 5, the most a record holds.
        static const QString charset = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-");
        QString text;
        for (int length = m_random.bounded(6); length > 0; --length)
            text += charset[m_random.bounded(int(charset.size()))];
        return text;
    }

    QRandomGenerator m_random;
};

// Images whose channel records hold what a radio or a file may hold inside the stored formats:
// every step code, frequencies on the record's unit, every offset direction, tone bytes within
// the kind their pair code gives, names of channel name characters and blanks. Every other byte
// is random.
class ImagesInsideTheFormats
{
public:
    explicit ImagesInsideTheFormats(quint32 seed)
        : m_random(seed)
    {
    }

    MemoryImage next()
    {
        // The whole image is random first and the 128 records are then written over it, so the
        // bytes around them stay random and reveal a save that touches them. About one record in
        // eight is empty.
        MemoryImage image = test::randomImage(m_random);
        for (int record = 0; record < 128; ++record) {
            const QByteArray bytes = m_random.bounded(8) == 0 ? emptyChannel() : channel();
            for (int k = 0; k < RecordSize; ++k)
                image.setByte(RecordAddress(record) + k, quint8(bytes[k]));
        }
        return image;
    }

private:
    int bounded(int limit) { return int(m_random.bounded(limit)); }
    quint8 anyByte() { return quint8(m_random.bounded(256)); }

    QByteArray emptyChannel()
    {
        // The first byte alone marks a record as empty. The other 13 are random, and a save has to
        // bring them back to 0xFF, as storedForm expects.
        QByteArray bytes(RecordSize, char(0xFF));
        for (int k = 1; k < RecordSize; ++k)
            bytes[k] = char(anyByte());
        return bytes;
    }

    // A frequency from 100 to 550 MHz on the grid of unit.
    Frequency frequencyOn(int unit)
    {
        // The first term is a count of 100 kHz from 1000 to 5499, the second a count of units
        // below 100 kHz: 0 to 39 for 2.5 kHz, 0 to 15 for 6.25 kHz. Both fit their fields, and the
        // high byte, at most 0x15, cannot be mistaken for the empty mark 0xFF.
        return Frequency(bounded(4500) + 1000) * 10000 + Frequency(bounded(10000 / unit)) * unit;
    }

    QByteArray channel()
    {
        QByteArray bytes(RecordSize, 0);
        const int stepCode = bounded(8);
        const int unit = frequencyUnitForStepCode(stepCode);
        const Frequency receive = frequencyOn(unit);
        const Frequency transmit = bounded(3) == 0 ? receive : frequencyOn(unit);
        // Splits a frequency into a 16-bit count of 100 kHz, high byte first, and a count of
        // units. 400.02500 is 40002500, so the count is 4000, bytes 0F A0, and 2500 / 250 gives
        // 0A. The third byte is written whole, so its two high bits have to be added after the
        // call.
        const auto put = [&bytes, unit](int first, Frequency value) {
            bytes[first] = char(value / 10000 / 256);
            bytes[first + 1] = char(value / 10000 % 256);
            bytes[first + 2] = char(value % 10000 / unit);
        };
        put(0, receive);
        // The two high bits of byte 2 lie outside the frequency. They are random here because a
        // save has to keep them.
        bytes[2] = char(bytes[2] | (anyByte() & 0xC0));
        const Frequency offset = transmit - receive;
        // The offset is stored without its sign. The two high bits of byte 5 carry the direction:
        // 0x40 for a transmit frequency above the receive frequency, 0x80 for one below.
        put(3, offset < 0 ? -offset : offset);
        if (offset != 0) {
            bytes[5] = char(bytes[5] | (offset > 0 ? 0x40 : 0x80));
        } else {
            // Transmit on the receive frequency: direction 11 or 00 with any offset field, or
            // an offset of zero in either direction.
            put(3, frequencyOn(unit) % 45000000);
            const quint8 directions[] = {0xC0, 0x00, 0x40, 0x80};
            const quint8 direction = directions[bounded(4)];
            // With direction 0x40 or 0x80 a random offset would move the transmit frequency away
            // from the receive frequency, so only a zero field keeps the two equal. For 0xC0 and
            // 0x00 the random field stays, since the direction already says that no offset
            // applies.
            if (direction == 0x40 || direction == 0x80)
                bytes[3] = bytes[4] = bytes[5] = 0;
            bytes[5] = char(bytes[5] | direction);
        }
        const int code = bounded(8);
        bytes[6] = char(toneByte(code, true));
        bytes[7] = char(toneByte(code, false));
        bytes[8] = char(anyByte());
        // Byte 9 packs the step code in bits 5 to 7, two random bits 3 and 4, and the pair code in
        // bits 0 to 2. Step code 3 with pair code 6 and both random bits clear gives 0x66.
        bytes[9] = char((stepCode << 5) | (anyByte() & 0x18) | code);
        name(bytes);
        return bytes;
    }

    // A tone byte of the kind the pair code gives the side, any byte for a side it leaves unused.
    quint8 toneByte(int code, bool receive)
    {
        // The tables are indexed by pair code. Code 5, for example, is a CTCSS receive tone with a
        // DCS transmit tone, code 0 is a CTCSS transmit tone alone, and 6 and 7 have no tone on
        // either side. No code gives a receive tone without a transmit tone.
        static constexpr bool receiveCtcss[] = {false, true, false, false, false, true, false, false};
        static constexpr bool receiveDcs[] = {false, false, false, true, true, false, false, false};
        static constexpr bool transmitCtcss[] = {true, true, false, false, true, false, false, false};
        static constexpr bool transmitDcs[] = {false, false, true, true, false, true, false, false};
        const bool ctcss = receive ? receiveCtcss[code] : transmitCtcss[code];
        const bool dcs = receive ? receiveDcs[code] : transmitDcs[code];
        if (ctcss)
            return quint8(bounded(66));
        if (dcs)
            return quint8(bounded(246));
        return anyByte();
    }

    // No name (byte 10 = 0xFF, the rest anything), or five positions of characters and blanks
    // with at least one character: one blank in front at most, since two would read as no name.
    void name(QByteArray &bytes)
    {
        if (bounded(4) == 0) {
            bytes[10] = char(0xFF);
            for (int k = 11; k < RecordSize; ++k)
                bytes[k] = char(anyByte());
            return;
        }
        const auto blank = [](quint8 code) { return code == ChannelNameCharset::BlankCode; };
        ChannelNameCharset::NameCodes codes;
        // Each code takes six bits, so two blanks in front, 63 and 63, would fill byte 10 with
        // ones, which is the mark for no name. Such draws are thrown away.
        do {
            for (quint8 &code : codes) {
                // The values 0 to 35 are their own codes, 36 becomes code 38 for "-", and the 11
                // values from 37 to 47 become blanks, so blanks turn up far more often than one
                // given character.
                const int character = bounded(48); // 0..9, A..Z, "-" or a blank
                code = character == 36 ? 38 : character > 36 ? ChannelNameCharset::BlankCode : quint8(character);
            }
        } while ((blank(codes[0]) && blank(codes[1])) || std::all_of(codes.cbegin(), codes.cend(), blank));
        // ChannelRecord does the packing in a scratch image. Channel 1 starts at address 0 there,
        // so the name bytes can be copied from the same positions they have in the record.
        MemoryImage packed;
        ChannelRecord(packed, 1).setNameCodes(codes);
        for (int k = 10; k < RecordSize; ++k)
            bytes[k] = char(packed.byte(k));
    }

    QRandomGenerator m_random;
};

// A record inside the formats as storing it again leaves it: the same channel in the one form
// the store writes. A tone whose nonstandard entry has no value becomes "None" (and a receive
// tone left without a transmit tone sends 67.0).
QByteArray storedForm(const MemoryImage &image, QByteArray bytes)
{
    // This has to come first: the other bytes of an empty record mean nothing and would be decoded
    // below as offsets and tones.
    if (quint8(bytes[0]) == 0xFF)
        return QByteArray(RecordSize, char(0xFF));
    // The lambda reads the current bytes, so the order of the steps counts: byte 9 loses bit 4
    // before encode takes it as input.
    const auto at = [&bytes](int k) { return quint8(bytes[k]); };
    bytes[9] = char(at(9) & ~0x10); // bit 4 is cleared whenever a channel is stored
    // Three stored forms say that transmit equals receive: direction 11, direction 00, and a zero
    // offset in either direction. A save writes them all as 00 0A C0, which is direction 11 with a
    // count of 10 that is not applied.
    const bool equal
        = (at(5) & 0xC0) == 0xC0 || (at(5) & 0xC0) == 0 || (at(3) == 0 && at(4) == 0 && (at(5) & 0x3F) == 0);
    if (equal) {
        bytes[3] = 0x00;
        bytes[4] = 0x0A;
        bytes[5] = char(0xC0);
    }
    const QStringList tones = ToneList(QStringLiteral("None"));
    // The tone bytes become positions in the tone list, where 0 is None, and are encoded again. A
    // position whose nonstandard entry is empty in the image falls back to 0, and the pair code
    // changes with it: code 5 with an empty receive entry becomes code 2, a DCS transmit tone
    // alone.
    TonePositions positions = TonePairCode::decode(at(9) & 0x07, at(6), at(7));
    for (int *position : {&positions.receive, &positions.transmit}) {
        if (!isNonstandardEntrySet(image, tones[*position]))
            *position = 0;
    }
    const ToneBytes tone = TonePairCode::encode(positions.receive, positions.transmit, at(9));
    bytes[6] = char(tone.receive);
    bytes[7] = char(tone.transmit);
    bytes[9] = char(tone.byte9);
    if ((at(8) & 0x03) == 3)
        bytes[8] = char(at(8) & ~0x01); // power 3 reads as High
    if ((at(8) & 0xC0) == 0)
        bytes[8] = char(at(8) | 0xC0); // option 0 reads as Off
    // Byte 10 alone tells that there is no name, so the three bytes after it may hold anything and
    // are stored as 0xFF.
    if (at(10) == 0xFF)
        bytes.replace(10, 4, QByteArray(4, char(0xFF)));
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the rows, and the slot with the same name without that ending runs once for each
// row.
class tst_ChannelTable : public QObject
{
    Q_OBJECT

private slots:
    void freshImageGivesEmptyRows();
    void storesDocumentedBytes_data();
    void storesDocumentedBytes();
    void nameCodes_data();
    void nameCodes();
    void unsetNonstandardToneShowsNone();
    void beatShiftColumnSurvivesLoadOfExistingRowsOnly();
    void beatShiftFollowsTheLanguage_data();
    void beatShiftFollowsTheLanguage();
    void emptyTransmitStoresTransmitEqualToReceive();
    void frequenciesOutsideTheTypedRangeSurviveLoadAndStore_data();
    void frequenciesOutsideTheTypedRangeSurviveLoadAndStore();
    void randomChannelsRoundTrip();
    void frequencyPairsKeepTheirBytes_data();
    void frequencyPairsKeepTheirBytes();
    void openThenSaveKeepsEveryChannel();
    void malformedRecordsLoadAndSettle();
    void chineseTexts();
};

void tst_ChannelTable::freshImageGivesEmptyRows()
{
    MemoryImage image;
    InitMemoryImage(image);
    const MemoryImage fresh = image;
    ChannelTable table;
    table.LoadChannelTable(image);
    for (int row = 1; row <= 128; ++row) {
        QCOMPARE(table.cell(row, ChannelTable::ChannelColumn), QString::number(row));
        for (int column = 1; column < ChannelTable::ColumnCount; ++column)
            QVERIFY2(
                table.cell(row, column).isEmpty(), qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
    }
    // The copy was taken before the load, so a byte changed by either the load or the save would
    // show. Saving 128 empty rows has to leave a fresh image as it was.
    table.SaveCHData(image);
    QCOMPARE(image.toByteArray(), fresh.toByteArray());
}

void tst_ChannelTable::storesDocumentedBytes_data()
{
    QTest::addColumn<QString>("rx");
    QTest::addColumn<QString>("tx");
    QTest::addColumn<QByteArray>("expected");
    // 0FA0 is 4000 steps of 100 kHz and the low six bits of CA are 10 units of 2.5 kHz, together
    // 400.025 MHz. 00 0A C0 stands for transmit equal to receive, FE ends in power code 2 for
    // High, and 6E is step code 3 with pair code 6, no tone.
    QTest::newRow("400.025 simplex") << "400.02500"
                                     << "400.02500" << QByteArray::fromHex("0FA0CA000AC00000FE6EFFFFFFFF");
    // The low bits of C1 are one unit of 6.25 kHz above 145 MHz. The 2.5 kHz unit cannot express
    // that, so the step code is 2 and byte 9 reads 4E in place of 6E.
    QTest::newRow("145.00625 simplex, 6.25 kHz unit")
        << "145.00625"
        << "145.00625" << QByteArray::fromHex("05AAC1000AC00000FE4EFFFFFFFF");
    // 0032 is 50 steps of 100 kHz, so 5 MHz, and 40 puts the transmit frequency above the receive
    // frequency.
    QTest::newRow("5 MHz above") << "145.00000"
                                 << "150.00000"
                                 << QByteArray::fromHex("05AAC0003240"
                                                        "0000FE6EFFFFFFFF");
    // 145.01250 lies on both grids and takes the 2.5 kHz unit. The offset of 12.5 kHz is 5 units,
    // and with 80 for below the byte becomes 85.
    QTest::newRow("12.5 kHz below") << "145.01250"
                                    << "145.00000"
                                    << QByteArray::fromHex("05AAC5000085"
                                                           "0000FE6EFFFFFFFF");
}

void tst_ChannelTable::storesDocumentedBytes()
{
    QFETCH(QString, rx);
    QFETCH(QString, tx);
    QFETCH(QByteArray, expected);
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    table.LoadChannelTable(image);
    setRow(table, 7, plainChannel(rx, tx));
    table.SaveCHData(image);
    QCOMPARE(recordBytes(image, 7).toHex(' '), expected.toHex(' '));

    // Loading again replaces the typed texts, so the two cells below come from decoding the saved
    // bytes.
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(7, ChannelTable::RxFreqColumn), rx);
    QCOMPARE(table.cell(7, ChannelTable::TxFreqColumn), tx);
}

void tst_ChannelTable::nameCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("nameBytes");
    QTest::addColumn<QString>("shown");
    // The codes are 10 for A, 11 for B, 38 for "-" and 1 for the digit, padded with 63 to five
    // places of six bits. 001010 001011 100110 000001 111111 and two zero bits at the end read as
    // 28 B9 81 FC.
    QTest::newRow("AB-1") << "AB-1" << QByteArray::fromHex("28B981FC") << "AB-1";
    QTest::newRow("leading blank") << " B" << QByteArray::fromHex("FCBFFFFC") << " B";
    QTest::newRow("inner blank") << "A B" << QByteArray::fromHex("2BF2FFFC") << "A B";
    QTest::newRow("blanks in front and inside") << " A  B" << QByteArray::fromHex("FCAFFF2C") << " A  B";
    QTest::newRow("trailing blanks are not shown") << "AB  " << QByteArray::fromHex("28BFFFFC") << "AB";
    QTest::newRow("five characters") << "Z9-0A" << QByteArray::fromHex("8C998028") << "Z9-0A";
    QTest::newRow("lower case is no name character") << "ab" << QByteArray::fromHex("FFFFFFFF") << "";
    // Kept as typed, the two blanks would make the first byte FF and the record would read as
    // having no name. With one blank it is 111111 followed by the 00 that begins A, so FC, and the
    // name survives.
    QTest::newRow("two leading blanks: one is dropped") << "  AB" << QByteArray::fromHex("FCA2FFFC") << " AB";
    // The percent sign has no code and is left out before packing, so the bytes equal those of a
    // blank and B alone.
    QTest::newRow("a blank and a character without code") << " %B" << QByteArray::fromHex("FCBFFFFC") << " B";
    QTest::newRow("blanks only") << "  " << QByteArray::fromHex("FFFFFFFF") << "";
    QTest::newRow("empty") << "" << QByteArray::fromHex("FFFFFFFF") << "";
}

void tst_ChannelTable::nameCodes()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, nameBytes);
    QFETCH(QString, shown);
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    Row row = plainChannel("400.02500", "400.02500");
    row[ChannelTable::NameColumn] = typed;
    // The last row is used, so a loop that stopped one channel short would fail here. The name
    // takes the last four bytes of the record, which mid(10) cuts out below.
    setRow(table, 128, row);
    table.SaveCHData(image);
    QCOMPARE(recordBytes(image, 128).mid(10).toHex(' '), nameBytes.toHex(' '));
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(128, ChannelTable::NameColumn), shown);
}

void tst_ChannelTable::unsetNonstandardToneShowsNone()
{
    MemoryImage image;
    InitMemoryImage(image);
    allNonstandardEntriesSet(image);
    ChannelTable table;
    Row row = plainChannel("146.52000", "146.52000");
    row[ChannelTable::DecodeColumn] = "QT003";
    row[ChannelTable::EncodeColumn] = "DT002I";
    setRow(table, 2, row);
    table.SaveCHData(image);
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(2, ChannelTable::DecodeColumn), QStringLiteral("QT003"));

    image.setBits(0xF50, 0x04, 0x04); // entry 3 loses its value
    // The record still holds the tone bytes of QT003; just the entry they refer to is gone. The
    // load has to show None, and the save after it has to turn pair code 5, CTCSS with DCS, into
    // 2.
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(2, ChannelTable::DecodeColumn), QStringLiteral("None"));
    QCOMPARE(table.cell(2, ChannelTable::EncodeColumn), QStringLiteral("DT002I"));
    table.SaveCHData(image);
    const quint8 codeByte = image.byte(RecordAddress(1) + 9);
    QCOMPARE(codeByte & 0x07, 2); // None / DCS
}

void tst_ChannelTable::beatShiftColumnSurvivesLoadOfExistingRowsOnly()
{
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    setRow(table, 1, plainChannel("400.02500", "400.02500"));
    table.SaveCHData(image);
    // Both cells are set after the save, so the image has a channel in the first record and none
    // in the second. The load keeps the text of row 1 and has to clear row 2, where no channel
    // exists for the text to belong to.
    table.setCell(1, ChannelTable::BeatShiftColumn, "Beat Shift1");
    table.setCell(2, ChannelTable::BeatShiftColumn, "Beat Shift2");
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(1, ChannelTable::BeatShiftColumn), QStringLiteral("Beat Shift1"));
    QCOMPARE(table.cell(2, ChannelTable::BeatShiftColumn), QString());
}

void tst_ChannelTable::beatShiftFollowsTheLanguage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first shift to Chinese") << 0 << "Beat Shift1" << 1 << "拍频偏移1";
    QTest::newRow("second shift to English") << 1 << "拍频偏移2" << 0 << "Beat Shift2";
    QTest::newRow("off to Chinese") << 0 << "Off" << 1 << "关";
    QTest::newRow("off to English") << 1 << "关" << 0 << "Off";
    QTest::newRow("same language") << 1 << "拍频偏移1" << 1 << "拍频偏移1";
    QTest::newRow("a text of neither list stays") << 0 << "Beat Shift3" << 1 << "Beat Shift3";
}

// The beat shift has no field in the record, yet a reload in another language shows it in that
// language, as every other cell.
void tst_ChannelTable::beatShiftFollowsTheLanguage()
{
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(int, to);
    QFETCH(QString, shown);
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    setRow(table, 1, plainChannel("400.02500", "400.02500"));
    table.SaveCHData(image);
    // The first load brings the table into the starting language before the text is set, so the
    // second load has a change from one list of texts to the other to follow.
    table.setLanguageIndex(from);
    table.LoadChannelTable(image);
    table.setCell(1, ChannelTable::BeatShiftColumn, text);

    table.setLanguageIndex(to);
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(1, ChannelTable::BeatShiftColumn), shown);
    QCOMPARE(table.cell(2, ChannelTable::BeatShiftColumn), QString());
}

void tst_ChannelTable::emptyTransmitStoresTransmitEqualToReceive()
{
    MemoryImage image;
    InitMemoryImage(image);
    // A stale offset left in the record by an earlier channel.
    for (int k = 3; k <= 5; ++k)
        image.setByte(RecordAddress(4) + k, quint8(k == 5 ? 0x41 : 0x01));
    // The leftover is 257 steps of 100 kHz plus one unit, above the receive frequency. An empty
    // transmit cell has to overwrite it, or channel 5 would transmit well above 430 MHz.
    ChannelTable table;
    setRow(table, 5, plainChannel("430.00000", QString()));
    table.SaveCHData(image);
    QCOMPARE(recordBytes(image, 5).mid(3, 3).toHex(' '), QByteArray("00 0a c0"));
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(5, ChannelTable::TxFreqColumn), QStringLiteral("430.00000"));
}

void tst_ChannelTable::frequenciesOutsideTheTypedRangeSurviveLoadAndStore_data()
{
    QTest::addColumn<QString>("grid"); // a frequency on the grid the record's step code stands for
    QTest::addColumn<qint64>("receive");
    QTest::addColumn<qint64>("transmit");
    QTest::addColumn<QString>("receiveText");
    QTest::addColumn<QString>("transmitText");

    // The numbers count steps of 10 Hz, so 9912500 is 99.125 MHz.
    QTest::newRow("below 100 MHz") << "145.00000" << qint64(9912500) << qint64(9912500) << "99.12500"
                                   << "99.12500";
    QTest::newRow("below 100 MHz, 6.25 kHz") << "145.00625" << qint64(9900625) << qint64(10150625) << "99.00625"
                                             << "101.50625";
    QTest::newRow("transmit from 1000 MHz") << "145.00000" << qint64(50000000) << qint64(102400000) << "500.00000"
                                            << "1024.00000";
    QTest::newRow("transmit below 10 MHz") << "145.00000" << qint64(40000000) << qint64(950000) << "400.00000"
                                           << "9.50000";
    // 652790000 / 10000 is 65279, bytes FE FF. One step more would be FF 00, and a first byte of
    // FF would mark the record as empty.
    QTest::newRow("largest coarse count of a channel")
        << "145.00000" << qint64(652790000) << qint64(652790000) << "6527.90000"
        << "6527.90000";
}

// A file or a radio may hold frequencies that cannot be typed; showing and storing them again
// must not change a byte.
void tst_ChannelTable::frequenciesOutsideTheTypedRangeSurviveLoadAndStore()
{
    QFETCH(QString, grid);
    QFETCH(qint64, receive);
    QFETCH(qint64, transmit);
    QFETCH(QString, receiveText);
    QFETCH(QString, transmitText);

    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    setRow(table, 9, plainChannel(grid, grid));
    table.SaveCHData(image);
    // The channel on the grid frequency serves to give the record its step code, and the encode
    // calls must use the unit of that code or the fine counts would be read back at another size.
    // ConstChannelRecord counts channels from 1 and the encode calls count records from 0, so 9
    // and 8 mean the same record.
    const int unit = frequencyUnitForStepCode(ConstChannelRecord(image, 9).stepCode());
    encodeReceiveFrequency(image, 8, receive, unit);
    encodeTransmitFrequency(image, 8, transmit, receive, unit);
    const QByteArray before = image.toByteArray();

    table.LoadChannelTable(image);
    QCOMPARE(table.cell(9, ChannelTable::RxFreqColumn), receiveText);
    QCOMPARE(table.cell(9, ChannelTable::TxFreqColumn), transmitText);
    table.SaveCHData(image);
    QCOMPARE(image.toByteArray().toHex(' '), before.toHex(' '));
}

void tst_ChannelTable::randomChannelsRoundTrip()
{
    MemoryImage image;
    InitMemoryImage(image);
    allNonstandardEntriesSet(image);
    ChannelTable table;
    RandomChannels random(20261215);
    // One image serves all 20 passes, so each save runs over the channels of the pass before it
    // and would reveal a leftover offset, tone or name.
    for (int pass = 0; pass < 20; ++pass) {
        // Entry 0 stays unused so that the table's row numbers serve as indexes.
        std::vector<Row> rows(129);
        for (int row = 1; row <= 128; ++row) {
            rows[std::size_t(row)] = random.next(table.toneList());
            setRow(table, row, rows[std::size_t(row)]);
        }
        table.SaveCHData(image);
        const QByteArray stored = image.toByteArray();

        // A new table holds none of the typed texts, so its cells can come only from the image.
        // Its own save must then give the same bytes again.
        ChannelTable reloaded;
        reloaded.LoadChannelTable(image);
        for (int row = 1; row <= 128; ++row) {
            Row expected = rows[std::size_t(row)];
            expected[ChannelTable::ChannelColumn] = QString::number(row);
            QCOMPARE(rowOf(reloaded, row), expected);
        }
        reloaded.SaveCHData(image);
        QCOMPARE(image.toByteArray(), stored);
    }
}

void tst_ChannelTable::frequencyPairsKeepTheirBytes_data()
{
    // In the first row step code 0 counts in 6.25 kHz: 119E is 451.0 MHz and C2 adds 2 units,
    // giving 451.01250. The offset 0031 4F is 4.9 MHz and 15 units, so 4.99375 MHz upward, which
    // gives 456.00625.
    QTest::addColumn<int>("stepCode");
    QTest::addColumn<QByteArray>("frequencyBytes"); // bytes 0..5 of the record
    QTest::addColumn<QString>("receiveText");
    QTest::addColumn<QString>("transmitText");

    // Receive frequencies on both grids with an offset on the 6.25 kHz grid only.
    QTest::newRow("451.01250 / 456.00625, step code 0") << 0 << QByteArray::fromHex("119EC200314F") << "451.01250"
                                                        << "456.00625";
    // 145 MHz lies on both grids, but the offset is 6 steps of 100 kHz and one unit of 6.25 kHz. A
    // unit chosen from the receive frequency alone could be 2.5 kHz, which cannot express this
    // offset.
    QTest::newRow("145.00000 / 145.60625") << 2 << QByteArray::fromHex("05AAC0000641") << "145.00000"
                                           << "145.60625";
}

// Channels of a radio that a file holds: shown as they are, stored again byte for byte.
void tst_ChannelTable::frequencyPairsKeepTheirBytes()
{
    QFETCH(int, stepCode);
    QFETCH(QByteArray, frequencyBytes);
    QFETCH(QString, receiveText);
    QFETCH(QString, transmitText);

    MemoryImage image;
    InitMemoryImage(image);
    // Six frequency bytes, two tone bytes, FE, byte 9 and four name bytes make up the record. Pair
    // code 6 means no tone, and the name is AB-1. The record already has the form a save writes,
    // so the image must come back unchanged.
    const QByteArray record = frequencyBytes + QByteArray::fromHex("0000FE") + char((stepCode << 5) | 0x06)
        + QByteArray::fromHex("28B981FC");
    for (int k = 0; k < RecordSize; ++k)
        image.setByte(RecordAddress(40) + k, quint8(record[k]));
    const MemoryImage opened = image;

    ChannelTable table;
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(41, ChannelTable::RxFreqColumn), receiveText);
    QCOMPARE(table.cell(41, ChannelTable::TxFreqColumn), transmitText);
    table.SaveCHData(image);
    COMPARE_IMAGES(image, opened);
}

// Opening and saving changes no channel and no byte outside the channel records; each record
// comes back in the one form the store writes for its channel.
void tst_ChannelTable::openThenSaveKeepsEveryChannel()
{
    ImagesInsideTheFormats images(20260116);
    for (int pass = 0; pass < 20; ++pass) {
        const MemoryImage opened = images.next();
        MemoryImage expected = opened;
        const QByteArray openedBytes = opened.toByteArray();
        for (int record = 0; record < 128; ++record) {
            // Nonstandard entries are looked up in the opened image. Their marks are random, so
            // some tones turn into None here just as they do in the save.
            const QByteArray stored = storedForm(opened, openedBytes.mid(RecordAddress(record), RecordSize));
            for (int k = 0; k < RecordSize; ++k)
                expected.setByte(RecordAddress(record) + k, quint8(stored[k]));
        }

        MemoryImage saved = opened;
        ChannelTable table;
        table.LoadChannelTable(saved);
        table.SaveCHData(saved);
        COMPARE_IMAGES(saved, expected);
    }
}

void tst_ChannelTable::malformedRecordsLoadAndSettle()
{
    // Bytes outside every field's format must load, and storing them settles.
    QRandomGenerator random(7);
    for (int pass = 0; pass < 50; ++pass) {
        MemoryImage image = test::randomImage(random);
        ChannelTable table;
        table.LoadChannelTable(image);
        const QStringList &tones = table.toneList();
        for (int row = 1; row <= 128; ++row) {
            if (table.isRowEmpty(row))
                continue;
            // Random tone bytes may lie beyond the counts the formats allow, yet the cell still
            // has to show a text from the tone list.
            QVERIFY(tones.contains(table.cell(row, ChannelTable::DecodeColumn)));
            QVERIFY(tones.contains(table.cell(row, ChannelTable::EncodeColumn)));
            QVERIFY(table.cell(row, ChannelTable::NameColumn).size() <= 5);
        }
        // Two passes: a receive tone left without its transmit tone (an unset nonstandard
        // entry shows None) is first stored with 67.0, which the next pass stores as a pair.
        for (int settle = 0; settle < 2; ++settle) {
            table.SaveCHData(image);
            table.LoadChannelTable(image);
        }
        // From here on, one more save and load may change neither the bytes nor the cells, so both
        // are kept for comparison.
        const QByteArray settled = image.toByteArray();
        std::vector<Row> rows;
        for (int row = 1; row <= 128; ++row)
            rows.push_back(rowOf(table, row));
        table.SaveCHData(image);
        table.LoadChannelTable(image);
        for (int row = 1; row <= 128; ++row)
            QCOMPARE(rowOf(table, row), rows[std::size_t(row - 1)]);
        QCOMPARE(image.toByteArray(), settled);
    }
}

void tst_ChannelTable::chineseTexts()
{
    MemoryImage image;
    InitMemoryImage(image);
    ChannelTable table;
    setRow(table, 3, plainChannel("440.00000", "445.00000"));
    table.SaveCHData(image);
    const QByteArray english = image.toByteArray();

    // Row 0 gets its new captions from LoadChannelCaptions and the channel cells get theirs from
    // the load, so both calls have to follow the switch. The save at the end starts from Chinese
    // texts and must still write the bytes that the English ones gave.
    table.setLanguageIndex(1);
    table.LoadChannelCaptions();
    table.LoadChannelTable(image);
    QCOMPARE(table.cell(0, ChannelTable::RxFreqColumn), QStringLiteral("接收频率"));
    QCOMPARE(table.cell(0, ChannelTable::NameColumn), QStringLiteral("信道名称"));
    QCOMPARE(table.cell(3, ChannelTable::BandwidthColumn), QStringLiteral("宽带"));
    QCOMPARE(table.cell(3, ChannelTable::DecodeColumn), QStringLiteral("无"));
    QCOMPARE(table.cell(3, ChannelTable::PowerColumn), QStringLiteral("高"));
    table.SaveCHData(image);
    QCOMPARE(image.toByteArray(), english);
}

// The tests run on a QCoreApplication without a GUI. The moc output is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_ChannelTable)
#include "tst_ChannelTable.moc"
