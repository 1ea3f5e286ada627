#include "TestSupport.h"
#include "VirtualTransfer.h"
#include "core/channels/ChannelTable.h"
#include "core/compare/DiffText.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/jobs/RadioCheck.h"
#include "core/protocol/CloneFrames.h"
#include "core/protocol/CloneSession.h"
#include "core/virtualradio/CloneResponder.h"
#include "core/virtualradio/RadioMemory.h"
#include "core/virtualradio/RadioResponder.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <iterator>
#include <optional>

using namespace vx48;
using namespace vx48::test;

Q_DECLARE_METATYPE(vx48::BandLimits)
Q_DECLARE_METATYPE(vx48::MemoryImage)

namespace {

const QByteArray Ident = "PROG48";
constexpr BandLimits WideBands = BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4800);
// Its second band ends below the channels at 430 MHz.
constexpr BandLimits NarrowBands = BandLimits::fromTenthsOfMHz(1360, 1740, 4000, 4200);

// A data file: random bytes, the channels receiveOf(row) gives (empty: none), and the time-out
// timer at 3 minutes.
MemoryImage dataFile(const std::function<QString(int row)> &receiveOf)
{
    MemoryImage image = randomImage(41);
    storeChannels(image, [&receiveOf](int row) {
        const QString rx = receiveOf(row);
        if (rx.isEmpty())
            return QStringList(ChannelTable::ColumnCount - 1);
        return QStringList{
            rx, rx, "None", "D023N", "Low", "Narrow", "No", "Off", "On", "On", "Off", QStringLiteral("F%1").arg(row)};
    });
    image.setByte(ImageMap::TimersAddress, 0x30);
    return image;
}

QString alternatingBands(int row)
{
    return QStringLiteral("%1.02500").arg(row % 2 ? 150 : 430);
}

// Channel 10 empty (its mark erased, bytes left behind it), and both channel indexes pointing to it.
MemoryImage indexesToAnEmptyChannel()
{
    MemoryImage image = dataFile([](int row) { return row == 10 ? QString() : alternatingBands(row); });
    for (int address = RecordAddress(9) + 1; address < RecordAddress(9) + RecordSize; ++address)
        image.setByte(address, 0x12);
    for (const int address : ImageMap::ChannelIndexAddresses)
        image.setByte(address, 9);
    return image;
}

// No channel programmed, the display mode showing frequencies.
MemoryImage noChannels()
{
    MemoryImage image = dataFile([](int) { return QString(); });
    image.setBits(ImageMap::DisplayModeAddress, 0x03, 0x03);
    return image;
}

// A radio's whole address space before anything is written into it.
QByteArray radioMemory()
{
    QRandomGenerator random(77);
    QByteArray memory(RadioResponse::AddressSpace, Qt::Uninitialized);
    for (char &byte : memory)
        byte = char(random.bounded(256));
    return memory;
}

// A radio of bands with the file written into it.
class WrittenRadio
{
public:
    WrittenRadio(const MemoryImage &file, const BandLimits &bands)
        : m_memory(radioMemory())
        , m_radio(Ident, bands, m_memory)
    {
        MemoryImage source = file;
        m_write = runVirtualTransfer(m_radio, source, CloneSession::writeRequest(Ident, file));
    }

    const VirtualTransfer &write() const { return m_write; }
    MemoryImage image() const { return RadioMemory::imageOf(m_memory); }
    void setImage(const MemoryImage &image) { RadioMemory::load(m_memory, image); }
    // What a read of the radio gives; none when the read fails.
    std::optional<MemoryImage> read()
    {
        MemoryImage image;
        const VirtualTransfer read = runVirtualTransfer(m_radio, image, CloneSession::readRequest(Ident));
        return read.outcome == CloneSession::Outcome::Completed ? std::optional(image) : std::nullopt;
    }

private:
    QByteArray m_memory;
    CloneResponder m_radio;
    VirtualTransfer m_write;
};

QList<int> channelsOf(const QList<RefusedChannel> &refused)
{
    QList<int> channels;
    for (const RefusedChannel &channel : refused)
        channels.append(channel.channel);
    return channels;
}

QStringList linesOf(const QList<ImageDifference> &differences)
{
    QStringList lines;
    for (const ImageDifference &difference : differences)
        lines.append(differenceLine(difference, 0));
    return lines;
}

// A change of the radio's memory after the write, made on its image.
using RadioChange = std::function<void(MemoryImage &radio, const MemoryImage &file)>;

// The radio holds the file's own bytes from first on.
RadioChange fileBytes(int first, int count)
{
    return [first, count](MemoryImage &radio, const MemoryImage &file) {
        for (int address = first; address < first + count; ++address)
            radio.setByte(address, file.byte(address));
    };
}

// The radio's record of channel gets the cells changes gives it, and nothing else changes.
RadioChange channelCells(int channel, std::initializer_list<std::pair<int, const char *>> changes)
{
    return [channel, change = changeCells(channel, changes)](MemoryImage &radio, const MemoryImage &) {
        MemoryImage changed = radio;
        change(changed);
        const int first = RecordAddress(channel - 1);
        for (int address = first; address < first + RecordSize; ++address)
            radio.setByte(address, changed.byte(address));
    };
}

} // namespace

Q_DECLARE_METATYPE(RadioChange)

class tst_RadioCheck : public QObject
{
    Q_OBJECT

private slots:
    void radioHoldingTheFileShowsNoDifference_data();
    void radioHoldingTheFileShowsNoDifference();
    void radioChangedAfterTheWrite_data();
    void radioChangedAfterTheWrite();
};

void tst_RadioCheck::radioHoldingTheFileShowsNoDifference_data()
{
    QTest::addColumn<MemoryImage>("file");
    QTest::addColumn<BandLimits>("bands");
    QTest::addColumn<QList<int>>("refused"); // the channels the write sends empty
    QTest::addColumn<QList<int>>("adjusted"); // addresses the radio holds with another value than the file

    QList<int> secondBand;
    for (int channel = 2; channel <= 128; channel += 2)
        secondBand.append(channel);
    const QList<int> indexes(std::begin(ImageMap::ChannelIndexAddresses), std::end(ImageMap::ChannelIndexAddresses));

    QTest::newRow("every channel in the radio's bands")
        << dataFile(alternatingBands) << WideBands << QList<int>() << QList<int>();
    QTest::newRow("channels outside the radio's bands")
        << dataFile(alternatingBands) << NarrowBands << secondBand << QList<int>();
    QTest::newRow("channel indexes pointing to an empty channel")
        << indexesToAnEmptyChannel() << WideBands << QList<int>() << indexes;
    QTest::newRow("no channel programmed")
        << noChannels() << WideBands << QList<int>() << QList<int>{ImageMap::DisplayModeAddress};
}

// A radio written from the file and read back holds the file, even where the write sent other
// bytes than the file holds.
void tst_RadioCheck::radioHoldingTheFileShowsNoDifference()
{
    QFETCH(MemoryImage, file);
    QFETCH(BandLimits, bands);
    QFETCH(QList<int>, refused);
    QFETCH(QList<int>, adjusted);
    WrittenRadio radio(file, bands);
    QVERIFY(radio.write().outcome == CloneSession::Outcome::Completed);
    QCOMPARE(channelsOf(radio.write().refused), refused);
    const MemoryImage held = radio.image();
    for (const int address : adjusted)
        QVERIFY2(held.byte(address) != file.byte(address), qPrintable(QString::number(address, 16)));

    const std::optional<MemoryImage> read = radio.read();
    QVERIFY(read);
    QCOMPARE(linesOf(RadioCheck::differences(file, *read, bands)), QStringList());
}

void tst_RadioCheck::radioChangedAfterTheWrite_data()
{
    QTest::addColumn<MemoryImage>("file");
    QTest::addColumn<BandLimits>("bands");
    QTest::addColumn<RadioChange>("change");
    QTest::addColumn<QStringList>("expected"); // the start of each line, in order

    const MemoryImage plain = dataFile(alternatingBands);
    QTest::newRow("a channel's frequency")
        << plain << WideBands
        << channelCells(5, {{ChannelTable::RxFreqColumn, "151.02500"}, {ChannelTable::TxFreqColumn, "151.02500"}})
        << QStringList{"channel 5 Rx Freq: 150.02500 -> 151.02500", "channel 5 Tx Freq: 150.02500 -> 151.02500"};
    QTest::newRow("a setting") << plain << WideBands << RadioChange([](MemoryImage &radio, const MemoryImage &) {
        radio.setBits(ImageMap::TimersAddress, 0xF0, 0x40);
    }) << QStringList{"setting TOT: 3m -> 4m"};
    // A write empties it, so a radio that holds it does not hold the file.
    QTest::newRow("a channel outside the radio's bands, programmed")
        << plain << NarrowBands << fileBytes(RecordAddress(1), RecordSize) << QStringList{"channel 2 added: 430.02500"};
    // The indexes a write points elsewhere select the same channel: the radio holds the file.
    QTest::newRow("the file's own channel indexes")
        << indexesToAnEmptyChannel() << WideBands
        << fileBytes(ImageMap::ChannelIndexAddresses[0], std::size(ImageMap::ChannelIndexAddresses)) << QStringList();
    // A write erases them, but the channel stays empty all the same.
    QTest::newRow("the file's own bytes behind an empty channel's mark")
        << indexesToAnEmptyChannel() << WideBands << fileBytes(RecordAddress(9), RecordSize) << QStringList();
}

// A radio written from the file and changed afterwards differs in what the change means, told by
// its channel or setting, and in nothing else.
void tst_RadioCheck::radioChangedAfterTheWrite()
{
    QFETCH(MemoryImage, file);
    QFETCH(BandLimits, bands);
    QFETCH(RadioChange, change);
    QFETCH(QStringList, expected);
    WrittenRadio radio(file, bands);
    QVERIFY(radio.write().outcome == CloneSession::Outcome::Completed);
    MemoryImage held = radio.image();
    change(held, file);
    radio.setImage(held);

    const std::optional<MemoryImage> read = radio.read();
    QVERIFY(read);
    QStringList starts = linesOf(RadioCheck::differences(file, *read, bands));
    for (qsizetype index = 0; index < starts.size() && index < expected.size(); ++index)
        starts[index].truncate(expected[index].size());
    QCOMPARE(starts, expected);
}

QTEST_GUILESS_MAIN(tst_RadioCheck)
#include "tst_RadioCheck.moc"
