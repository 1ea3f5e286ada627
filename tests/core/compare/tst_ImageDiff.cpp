/*
 * Turns one memory image into another and checks the list of differences that diffImages returns
 * for the pair. The central check is an account of bits: accountingProblem holds the bits named by
 * the differences against the XOR of the two images, so a bit that is left out, or told both by
 * meaning and as raw bytes, fails. describe gives the plain lines for rows with a known answer,
 * and mirrored swaps the sides so that the comparison in the other direction can be held against
 * the first. Random images cover states for which no text is written down.
 */
#include "core/compare/ImageDiff.h"

#include "TestSupport.h"
#include "core/channels/ChannelTable.h"
#include "core/image/ImageMap.h"
#include "core/image/NonstandardTable.h"
#include "core/settings/FunctionSettings.h"
#include "core/settings/KeyAssignment.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <functional>

using namespace vx48;

using Change = test::ImageChange;
// A Change is a function that edits an image in place. Test rows carry it like a value, so both it
// and the image type have to be declared as meta-types.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(vx48::MemoryImage)

namespace {

using Kind = ImageDifference::Kind;

// A fresh image with two channels; channel 64 receives on the nonstandard tone QT003 (67.0).
MemoryImage baseImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    NonstandardData tones = LoadNonData(image);
    // Index 2 is QT003, since the names count from 1. If the entry were empty, channel 64 would
    // show None as its receive tone.
    tones.ctcss[2] = QStringLiteral("67.0");
    SaveNonData(image, tones);
    ChannelTable table;
    table.setCell(1, ChannelTable::RxFreqColumn, "400.02500");
    table.setCell(1, ChannelTable::TxFreqColumn, "405.02500");
    table.setCell(1, ChannelTable::PowerColumn, "Low");
    table.setCell(1, ChannelTable::NameColumn, "AB-1");
    // Channel 64 gets no transmit frequency, so it transmits on 145.00625 as well.
    table.setCell(64, ChannelTable::RxFreqColumn, "145.00625");
    table.setCell(64, ChannelTable::DecodeColumn, "QT003");
    table.setCell(64, ChannelTable::EncodeColumn, "88.5");
    table.setCell(64, ChannelTable::BandwidthColumn, "Narrow");
    table.setCell(64, ChannelTable::PowerColumn, "High");
    table.SaveCHData(image);
    return image;
}

// The value is given in its place under the mask and not shifted down: mask 0xF0 with value 0x40
// sets the upper half of the byte to 4.
Change bits(int address, quint8 mask, quint8 value)
{
    return [=](MemoryImage &image) { image.setBits(address, mask, value); };
}

Change bytes(int address, QByteArray values)
{
    // The change runs after this function has returned, so it has to hold its own copy of the
    // address and the values.
    return [=](MemoryImage &image) {
        for (qsizetype k = 0; k < values.size(); ++k)
            image.setByte(address + int(k), quint8(values[k]));
    };
}

Change settings(const std::function<void(FunctionSettings::Settings &)> &edit)
{
    // The settings go through a whole load and save, so the image can change in more places than
    // the edited value. The expected lists have to name those bytes too.
    return [edit](MemoryImage &image) {
        FunctionSettings::Settings values = FunctionSettings::LoadSetData(image);
        edit(values);
        FunctionSettings::SaveSetData(image, values);
    };
}

// One line per difference, in the test's own words, so that every field is checked.
QString describe(const ImageDifference &difference)
{
    // An empty value leaves nothing on its side of the arrow, hence the two blanks in expected
    // lines such as "channel 64 Name:  -> RPT".
    const QString change = difference.before + QStringLiteral(" -> ") + difference.after;
    switch (difference.kind) {
    case Kind::ChannelCell:
        // The name and the values go in with one call of arg, so a percent sign in them is not
        // taken for a place marker.
        return QStringLiteral("channel %1 %2: %3").arg(difference.channel).arg(difference.name, change);
    case Kind::ChannelAdded:
        return QStringLiteral("channel %1 added: %2").arg(difference.channel).arg(difference.cells.join(u'|'));
    case Kind::ChannelRemoved:
        return QStringLiteral("channel %1 removed: %2").arg(difference.channel).arg(difference.cells.join(u'|'));
    case Kind::Setting:
        return QStringLiteral("setting %1: %2").arg(difference.name, change);
    case Kind::Key:
        return QStringLiteral("key %1: %2").arg(difference.name, change);
    case Kind::Nonstandard:
        return QStringLiteral("nonstandard %1: %2").arg(difference.name, change);
    case Kind::Bytes:
        return QStringLiteral("bytes %1: %2 -> %3")
            .arg(difference.address, 3, 16)
            .arg(QString::fromLatin1(difference.beforeBytes.toHex(' ')),
                QString::fromLatin1(difference.afterBytes.toHex(' ')));
    }
    return {};
}

QStringList describeAll(const QList<ImageDifference> &differences)
{
    QStringList lines;
    for (const ImageDifference &difference : differences)
        lines.append(describe(difference));
    return lines;
}

// Empty when every differing bit is accounted for exactly as promised: by meaning (one or more
// differences) or by raw bytes, never both, nothing else, every difference by at least one bit;
// otherwise what is wrong.
QString accountingProblem(
    const MemoryImage &before, const MemoryImage &after, const QList<ImageDifference> &differences)
{
    // Two masks for each address collect what the differences claim, one for those told by meaning
    // and one for raw bytes. Joining them with OR lets several differences by meaning share a bit,
    // as a channel's tone and its nonstandard entry do.
    std::array<quint8, MemoryImage::Size> byMeaning{};
    std::array<quint8, MemoryImage::Size> raw{};
    for (const ImageDifference &difference : differences) {
        if (difference.bits.isEmpty())
            return QStringLiteral("no bits: ") + describe(difference);
        for (const ImageBits &bits : difference.bits) {
            // A claimed bit has to differ. For the bytes 05 and 03 the changed bits are 06, so a
            // mask of 02 passes while 01 is reported.
            const quint8 changed = before.byte(bits.address) ^ after.byte(bits.address);
            if (bits.mask == 0 || (bits.mask & ~changed))
                return QStringLiteral("bits that do not differ at 0x%1: ").arg(bits.address, 0, 16)
                    + describe(difference);
            (difference.kind == Kind::Bytes ? raw : byMeaning)[std::size_t(bits.address)] |= bits.mask;
        }
        if (difference.kind == Kind::Bytes) {
            const int size = int(difference.beforeBytes.size());
            // A run has to stay within 16 bytes that share a row: four bytes from 0x10C end at
            // 0x10F and pass, a fifth would reach 0x110 and be reported.
            if (size == 0 || difference.afterBytes.size() != size
                || difference.address / 16 != (difference.address + size - 1) / 16)
                return QStringLiteral("not a run inside one row: ") + describe(difference);
            for (int k = 0; k < size; ++k) {
                const int address = difference.address + k;
                if (quint8(difference.beforeBytes[k]) != before.byte(address)
                    || quint8(difference.afterBytes[k]) != after.byte(address))
                    return QStringLiteral("wrong bytes: ") + describe(difference);
                // A changed password has to be told as a secret setting, since a raw run would
                // print its bytes.
                if (address >= ImageMap::PasswordAddress
                    && address < ImageMap::PasswordAddress + ImageMap::PasswordLength)
                    return QStringLiteral("password bytes shown: ") + describe(difference);
            }
        }
    }
    // Claims on equal bits were ruled out above, so what remains to be found are the bits claimed
    // in both ways and the changed bits that no difference claims.
    for (int address = 0; address < MemoryImage::Size; ++address) {
        const std::size_t k = std::size_t(address);
        const quint8 changed = before.byte(address) ^ after.byte(address);
        if (byMeaning[k] & raw[k])
            return QStringLiteral("0x%1 told twice").arg(address, 0, 16);
        if ((byMeaning[k] | raw[k]) != changed)
            return QStringLiteral("0x%1 not told").arg(address, 0, 16);
    }
    return {};
}

// The differences as they would read with the two sides swapped.
QList<ImageDifference> mirrored(QList<ImageDifference> differences)
{
    // The list is passed by value, so the caller's own stays as it is. Cells, bits and addresses
    // need no swap because they are the same seen from either side.
    for (ImageDifference &difference : differences) {
        std::swap(difference.before, difference.after);
        std::swap(difference.beforeBytes, difference.afterBytes);
        if (difference.kind == Kind::ChannelAdded)
            difference.kind = Kind::ChannelRemoved;
        else if (difference.kind == Kind::ChannelRemoved)
            difference.kind = Kind::ChannelAdded;
    }
    return differences;
}

bool sameDifferences(const QList<ImageDifference> &a, const QList<ImageDifference> &b)
{
    if (a.size() != b.size())
        return false;
    // The lists must agree in order as well. The bits are compared besides the text because
    // describe does not show them.
    for (qsizetype k = 0; k < a.size(); ++k) {
        if (describe(a[k]) != describe(b[k]) || a[k].bits != b[k].bits)
            return false;
    }
    return true;
}

// The rank of each kind in the order of the report.
int rank(Kind kind)
{
    // The three channel kinds share a rank because the report goes by channel number, with
    // changed, added and removed channels mixed.
    switch (kind) {
    case Kind::ChannelCell:
    case Kind::ChannelAdded:
    case Kind::ChannelRemoved:
        return 0;
    case Kind::Setting:
        return 1;
    case Kind::Key:
        return 2;
    case Kind::Nonstandard:
        return 3;
    case Kind::Bytes:
        return 4;
    }
    return -1;
}

bool isInReportOrder(const QList<ImageDifference> &differences)
{
    for (qsizetype k = 1; k < differences.size(); ++k) {
        const ImageDifference &previous = differences[k - 1];
        const ImageDifference &next = differences[k];
        // A channel can have several changed cells, so equal channel numbers may follow each
        // other, while the addresses of byte runs have to rise. The order inside settings, keys
        // and nonstandard entries is not checked.
        if (rank(previous.kind) != rank(next.kind)) {
            if (rank(previous.kind) > rank(next.kind))
                return false;
        } else if (rank(next.kind) == 0 ? previous.channel > next.channel
                                        : next.kind == Kind::Bytes && previous.address >= next.address) {
            return false;
        }
    }
    return true;
}

} // namespace

class tst_ImageDiff : public QObject
{
    Q_OBJECT

private slots:
    void equalImagesHaveNoDifferences_data();
    void equalImagesHaveNoDifferences();
    void differencesByMeaning_data();
    void differencesByMeaning();
    void passwordStaysSecret_data();
    void passwordStaysSecret();
    void everyDifferingBitIsToldOnce_data();
    void everyDifferingBitIsToldOnce();
};

void tst_ImageDiff::equalImagesHaveNoDifferences_data()
{
    QTest::addColumn<MemoryImage>("image");
    MemoryImage fresh;
    InitMemoryImage(fresh);
    QTest::newRow("fresh") << fresh;
    QTest::newRow("with channels") << baseImage();
    QTest::newRow("random") << test::randomImage(11);
}

void tst_ImageDiff::equalImagesHaveNoDifferences()
{
    QFETCH(MemoryImage, image);
    QVERIFY(diffImages(image, image).isEmpty());
}

void tst_ImageDiff::differencesByMeaning_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("channel power") << test::changeCells(1, {{ChannelTable::PowerColumn, "High"}})
                                   << QStringList{"channel 1 TX Power: Low -> High"};
    // The transmit frequency is stored as an offset, so it moves with the receive frequency.
    QTest::newRow("channel receive frequency")
        << test::changeCells(1, {{ChannelTable::RxFreqColumn, "401.02500"}, {ChannelTable::TxFreqColumn, "406.02500"}})
        << QStringList{"channel 1 Rx Freq: 400.02500 -> 401.02500", "channel 1 Tx Freq: 405.02500 -> 406.02500"};
    // The two low bits of the name's last byte belong to no character: storing a name clears them.
    QTest::newRow("channel name and scan")
        << test::changeCells(64, {{ChannelTable::NameColumn, "RPT"}, {ChannelTable::ScanAddColumn, "No"}})
        << QStringList{"channel 64 Scan Add: Yes -> No", "channel 64 Name:  -> RPT",
               QStringLiteral("bytes %1: ff -> fc").arg(RecordAddress(63) + 13, 3, 16)};
    // Cells that are not given come out with defaults such as Mid and Wide, and the empty name
    // leaves the bar at the end. This one line accounts for all changed bits of the record, so no
    // line of bytes follows.
    QTest::newRow("channel added") << test::changeCells(
        5, {{ChannelTable::RxFreqColumn, "146.00000"}, {ChannelTable::TxFreqColumn, "146.00000"}})
                                   << QStringList{
                                          "channel 5 added: 146.00000|146.00000|None|None|Mid|Wide|Yes|Off|Off|Off|"};
    // Clearing the receive frequency is enough to remove the channel, and the line lists what it
    // held before.
    QTest::newRow("channel removed") << test::changeCells(1,
        {{ChannelTable::RxFreqColumn,
            ""}}) << QStringList{"channel 1 removed: 400.02500|405.02500|None|None|Low|Wide|Yes|Off|Off|Off|AB-1"};
    // Power code 3 shows High, as 2 does: nothing shown changes.
    QTest::newRow("power code 3") << bits(RecordAddress(63) + 8, 0x03,
        0x03) << QStringList{QStringLiteral("bytes %1: fe -> ff").arg(RecordAddress(63) + 8, 3, 16)};
    // Byte 0 is still FF, so channel 10 stays empty and the cleared bit can be told only as a raw
    // byte.
    QTest::newRow("unused bit of an empty channel") << bits(RecordAddress(9) + 4, 0x10,
        0x00) << QStringList{QStringLiteral("bytes %1: ff -> ef").arg(RecordAddress(9) + 4, 3, 16)};
    QTest::newRow("time-out timer") << bits(ImageMap::TimersAddress, 0xF0, 0x40)
                                    << QStringList{"setting TOT: 3m -> 4m"};
    // Storing the settings also clears 0xE96 and copies the row to 0xEB5..0xEBB, which nothing shows.
    QTest::newRow("squelch stored by the settings")
        << settings([](FunctionSettings::Settings &values) { values.vfo[0].squelch = 3; })
        << QStringList{"setting VFO-A squelch: 5 -> 3", "bytes e96: 05 -> 00", "bytes eb5: 02 02 4e -> 55 00 ce",
               "bytes eb9: 12 5f -> 32 e9"};
    // A receive tone without a transmit tone is stored with 67.0 to send, so setting one tone
    // gives two tone lines.
    QTest::newRow("VFO-B frequency and tone")
        << settings([](FunctionSettings::Settings &values) {
               values.vfo[1].frequency = QStringLiteral("145.50000");
               values.vfo[1].receiveTone = 3;
           })
        << QStringList{"setting VFO-B frequency: 400.02500 -> 145.50000", "setting VFO-B RX tone: None -> 71.9",
               "setting VFO-B TX tone: None -> 67.0", "bytes e96: 05 -> 00", "bytes eb5: 02 02 4e -> 55 00 ce",
               "bytes eb9: 12 5f -> 32 e9"};
    // A blank (63) and an absent character (0xFF) both show nothing, but they are stored apart.
    QTest::newRow("message") << bytes(ImageMap::MessageAddress, QByteArray::fromHex("0a0b263f3f"))
                             << QStringList{"setting Power-on message:  -> AB-", "bytes ea0: ff ff -> 3f 3f"};
    QTest::newRow("key") << bits(ImageMap::KeysP1P2Address, 0xF0, 0x20)
                         << QStringList{"key P1: Change A/B Freq -> TDR"};
    QTest::newRow("key code without a function")
        << bits(ImageMap::KeysP3P4Address, 0xF0, 0x90) << QStringList{"key P3: FM Radio -> Scan Add Delete"};
    // The lists count from 0 and the names from 1, so ctcss[15] is QT016 and dcs[8] is DT009.
    QTest::newRow("nonstandard entry set") << Change([](MemoryImage &image) {
        NonstandardData tones = LoadNonData(image);
        tones.ctcss[15] = QStringLiteral("123.4");
        tones.dcs[8] = QStringLiteral("754");
        SaveNonData(image, tones);
    }) << QStringList{"nonstandard QT016:  -> 123.4", "nonstandard DT009:  -> 754"};
    // The channel shows None for an entry marked empty: both tell the same bit.
    QTest::newRow("nonstandard entry marked empty") << bits(ImageMap::CtcssNonstandardBitsAddress, 0x04,
        0x04) << QStringList{"channel 64 Dec.: QT003 -> None", "nonstandard QT003: 67.0 -> 67.0 (marked empty)"};
    // An entry takes three bytes with the group in the third. Index 2 starts at 2 * 3, and adding
    // 2 reaches its group byte.
    QTest::newRow("nonstandard group") << bits(ImageMap::CtcssEntriesAddress + 2 * 3 + 2, 0xFF, 0x05)
                                       << QStringList{"nonstandard QT003: 67.0 -> 67.0 (group 5)"};
    QTest::newRow("nonstandard switch") << bits(ImageMap::NonstandardEnableAddress, 0x80, 0x00)
                                        << QStringList{"nonstandard switch: On -> Off"};
    // Six bytes from 0x10C run past the row end at 0x10F, so they are told as a run of four and a
    // run of two.
    QTest::newRow("bytes across a row") << bytes(0x10C,
        QByteArray(6, 0x12)) << QStringList{"bytes 10c: ff ff ff ff -> 12 12 12 12", "bytes 110: ff ff -> 12 12"};
}

void tst_ImageDiff::differencesByMeaning()
{
    QFETCH(Change, change);
    QFETCH(QStringList, expected);
    const MemoryImage before = baseImage();
    MemoryImage after = before;
    change(after);

    const QList<ImageDifference> differences = diffImages(before, after);
    QCOMPARE(describeAll(differences), expected);
    const QString problem = accountingProblem(before, after, differences);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (const ImageDifference &difference : differences) {
        if (difference.secret)
            QVERIFY(difference.before.isEmpty() && difference.after.isEmpty());
    }
    // With the images exchanged, the list must be the same apart from its sides. This finds a
    // comparison that looks for changes in one of the two images only.
    QVERIFY(sameDifferences(diffImages(after, before), mirrored(differences)));
}

void tst_ImageDiff::passwordStaysSecret_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("set") << QByteArray::fromHex("ffffffff") << QByteArray::fromHex("01020304");
    QTest::newRow("one digit") << QByteArray::fromHex("01020304") << QByteArray::fromHex("01020305");
    QTest::newRow("cleared") << QByteArray::fromHex("09090909") << QByteArray::fromHex("ffffffff");
    // Bytes that are no digit show nothing, so both read 123: the bytes still differ.
    QTest::newRow("same digits shown") << QByteArray::fromHex("010f0203") << QByteArray::fromHex("0f010203");
}

void tst_ImageDiff::passwordStaysSecret()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    MemoryImage first = baseImage();
    // The call of bytes returns a change, and the second pair of parentheses applies it at once.
    // The other image is copied after that, so the two differ in the password alone.
    bytes(ImageMap::PasswordAddress, before)(first);
    MemoryImage second = first;
    bytes(ImageMap::PasswordAddress, after)(second);

    const QList<ImageDifference> differences = diffImages(first, second);
    // One difference has to account for all the password's bits. That holds even for the row where
    // both sides show the same digits: no run of bytes may follow to explain it.
    QCOMPARE(differences.size(), 1);
    const ImageDifference &password = differences.constFirst();
    QCOMPARE(password.kind, Kind::Setting);
    QCOMPARE(password.name, QStringLiteral("Power-on password"));
    QVERIFY(password.secret);
    QCOMPARE(password.before, QString());
    QCOMPARE(password.after, QString());
    const QString problem = accountingProblem(first, second, differences);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_ImageDiff::everyDifferingBitIsToldOnce_data()
{
    QTest::addColumn<MemoryImage>("before");
    QTest::addColumn<MemoryImage>("after");

    QTest::newRow("two random images") << test::randomImage(1) << test::randomImage(2);
    QTest::newRow("random and fresh") << test::randomImage(3) << [] {
        MemoryImage fresh;
        InitMemoryImage(fresh);
        return fresh;
    }();
    // A few random bytes set to random values, in the whole image or in the settings and tones.
    QRandomGenerator random(48);
    // The odd counts 1 and 3 start from the base image, the even counts 20 and 200 from a random
    // one. The rows share one generator, so a row added in the middle changes the data of those
    // after it.
    for (const int count : {1, 3, 20, 200}) {
        for (const auto &[first, last] : {std::pair{0, MemoryImage::Size - 1}, std::pair{0xE00, 0xF5F}}) {
            const MemoryImage before = count % 2 ? baseImage() : test::randomImage(random);
            MemoryImage after = before;
            // The upper limit of bounded is not part of the range, hence last + 1. A draw can
            // repeat an address or the value already there, so count is the largest number of
            // bytes that can differ, not the exact one.
            for (int k = 0; k < count; ++k)
                after.setByte(random.bounded(first, last + 1), quint8(random.bounded(256)));
            QTest::addRow("%d bytes in 0x%x..0x%x", count, first, last) << before << after;
        }
    }
}

void tst_ImageDiff::everyDifferingBitIsToldOnce()
{
    QFETCH(MemoryImage, before);
    QFETCH(MemoryImage, after);

    const QList<ImageDifference> differences = diffImages(before, after);
    const QString problem = accountingProblem(before, after, differences);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(isInReportOrder(differences));

    // The addresses are gathered here without the help of accountingProblem, which gives a second
    // and simpler check: an address is named by some difference exactly when its bytes differ.
    QSet<int> told;
    for (const ImageDifference &difference : differences) {
        for (const ImageBits &bits : difference.bits)
            told.insert(bits.address);
    }
    QSet<int> differing;
    for (int address = 0; address < MemoryImage::Size; ++address) {
        if (before.byte(address) != after.byte(address))
            differing.insert(address);
    }
    QCOMPARE(told, differing);
    QVERIFY(sameDifferences(diffImages(after, before), mirrored(differences)));
}

QTEST_GUILESS_MAIN(tst_ImageDiff)
#include "tst_ImageDiff.moc"
