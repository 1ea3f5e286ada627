#include "core/channels/ChannelTable.h"

#include "core/channels/ChannelNameCharset.h"
#include "core/channels/ChannelRecord.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/ToneCodes.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <algorithm>

namespace vx48 {

namespace {

struct ColumnInfo
{
    TextId header;
    int widthTwips;
    TextId description;
};

constexpr std::array<ColumnInfo, ChannelTable::ColumnCount> Columns{{
    {TextId::ChannelNumberHeading, 600, TextId::ChannelNumberTip}, // CH.
    {TextId::RxFreq, 1200, TextId::ReceiveFrequencyTip}, // Rx Freq
    {TextId::TxFreq, 1200, TextId::TransmitFrequencyTip}, // Tx Freq
    {TextId::DecodeHeading, 1350, TextId::DecodeTip}, // Dec.
    {TextId::EncodeHeading, 1350, TextId::EncodeTip}, // Enc.
    {TextId::TxPower, 1200, TextId::PowerTip}, // TX Power
    {TextId::WideNarrow, 1200, TextId::BandwidthTip}, // W/N
    {TextId::ScanAdd, 1200, TextId::ScanAddTip}, // Scan Add
    {TextId::BeatShift, 0, TextId::BeatShiftTip}, // Beat Shift: no field in the record
    {TextId::BusyChannelLockout, 1200, TextId::BusyLockoutTip}, // BCL
    {TextId::Vox, 1200, TextId::VoxTip}, // VOX
    {TextId::Option, 0, TextId::OptionTip}, // OPTION: only the batch editor sets it
    {TextId::Name, 1200, TextId::NameTip}, // Name
}};

constexpr int StepCodeCoarse = 3; // 2.5 kHz unit
constexpr int StepCodeFine = 2; // 6.25 kHz unit

// The step code a channel is stored with. A channel keeps its own while its unit holds both
// frequencies exactly, so that opening and saving a file changes nothing; otherwise the unit
// both frequencies share decides, and the receive frequency when they share none.
int stepCodeFor(const ChannelRecord &record, Frequency receive, Frequency transmit)
{
    if (!record.isEmpty()) {
        const int unit = frequencyUnitForStepCode(record.stepCode());
        if (receive % unit == 0 && transmit % unit == 0)
            return record.stepCode();
    }
    const int unit
        = sharedFineUnit(receive, transmit).value_or(receive % FineUnit2k5 == 0 ? FineUnit2k5 : FineUnit6k25);
    return unit == FineUnit2k5 ? StepCodeCoarse : StepCodeFine;
}

} // namespace

ChannelTable::ChannelTable(int channelCount, QObject *parent)
    : QObject(parent)
    , m_channelCount(channelCount)
    , m_cells(std::size_t((channelCount + 1) * ColumnCount))
{
    for (int row = 1; row <= m_channelCount; ++row)
        at(row, ChannelColumn) = QString::number(row);
    LoadChannelCaptions();
}

QString ChannelTable::cell(int row, int column) const
{
    Q_ASSERT(row >= 0 && row <= m_channelCount && column >= 0 && column < ColumnCount);
    return m_cells[std::size_t(row * ColumnCount + column)];
}

void ChannelTable::setCell(int row, int column, const QString &text)
{
    if (cell(row, column) == text)
        return;
    at(row, column) = text;
    emit rowsChanged(row, row);
}

ChannelTable::Row ChannelTable::row(int row) const
{
    Row cells;
    for (int column = FirstEditableColumn; column < ColumnCount; ++column)
        cells[std::size_t(column)] = cell(row, column);
    return cells;
}

void ChannelTable::setRow(int row, const Row &cells)
{
    Q_ASSERT(row >= 1 && row <= m_channelCount);
    bool changed = false;
    for (int column = FirstEditableColumn; column < ColumnCount; ++column) {
        QString &text = at(row, column);
        if (text != cells[std::size_t(column)]) {
            text = cells[std::size_t(column)];
            changed = true;
        }
    }
    if (changed)
        emit rowsChanged(row, row);
}

void ChannelTable::setLanguageIndex(int languageIndex)
{
    m_languageIndex = languageIndex;
}

QString ChannelTable::text(TextId id) const
{
    return TextTable::builtIn().text(id, m_languageIndex);
}

const QStringList &ChannelTable::toneList() const
{
    QStringList &list = m_toneLists[m_languageIndex == 1 ? 1 : 0];
    if (list.isEmpty())
        list = ToneList(text(TextId::None));
    return list;
}

QStringList ChannelTable::beatShiftItems(int languageIndex)
{
    const TextTable &texts = TextTable::builtIn();
    const QString beatShift = texts.text(TextId::BeatShift, languageIndex);
    return {texts.text(TextId::Off, languageIndex), beatShift + u'1', beatShift + u'2'};
}

// The beat shift has no field in the record, so a loaded channel keeps its text; a text of
// either language becomes the same item in the table's language.
QString ChannelTable::beatShiftInTableLanguage(const QString &text) const
{
    for (const int language : {0, 1}) {
        const qsizetype index = beatShiftItems(language).indexOf(text);
        if (index >= 0)
            return beatShiftItems(m_languageIndex).at(index);
    }
    return text;
}

QString ChannelTable::columnDescription(int column) const
{
    return text(Columns[std::size_t(column)].description);
}

Frequency ChannelTable::frequencyOfCell(QStringView text)
{
    // Only a transmit frequency decoded from a malformed record can be negative.
    if (text.startsWith(u'-'))
        return -frequencyOfText(text.mid(1));
    return frequencyOfText(text);
}

int ChannelTable::columnWidthTwips(int column)
{
    return Columns[std::size_t(column)].widthTwips;
}

void ChannelTable::LoadChannelCaptions()
{
    for (int column = 0; column < ColumnCount; ++column)
        at(0, column) = text(Columns[std::size_t(column)].header);
    emit rowsChanged(0, 0);
}

void ChannelTable::LoadChannelTable(const MemoryImage &image)
{
    for (int channel = 1; channel <= m_channelCount; ++channel)
        loadChannel(image, channel);
    emit reloaded();
}

void ChannelTable::loadRow(const MemoryImage &image, int row)
{
    loadChannel(image, row);
    emit rowsChanged(row, row);
}

void ChannelTable::loadChannel(const MemoryImage &image, int n)
{
    using Record = ConstChannelRecord;
    const Record record(image, n);
    const int unit = frequencyUnitForStepCode(record.stepCode());
    const auto receive = decodeReceiveFrequency(image, n - 1, unit);
    if (!receive) {
        for (int column = RxFreqColumn; column < ColumnCount; ++column)
            at(n, column).clear();
        return;
    }
    at(n, RxFreqColumn) = frequencyText(*receive);
    at(n, TxFreqColumn) = frequencyText(decodeTransmitFrequency(image, n - 1, unit, *receive));

    const QStringList &tones = toneList();
    const TonePositions positions
        = TonePairCode::decode(record.tonePairCode(), record.receiveToneByte(), record.transmitToneByte());
    for (const auto &[column, position] :
        {std::pair{DecodeColumn, positions.receive}, std::pair{EncodeColumn, positions.transmit}}) {
        const QString &tone = tones[position];
        at(n, column) = isNonstandardEntrySet(image, tone) ? tone : text(TextId::None);
    }

    at(n, VoxColumn) = text(record.voxOn() ? TextId::On : TextId::Off);
    at(n, BandwidthColumn) = text(record.bandwidthWide() ? TextId::Wide : TextId::Narrow);
    switch (record.option()) {
    case Record::Option::Compand:
        at(n, OptionColumn) = text(TextId::Compand);
        break;
    case Record::Option::Scramble:
        at(n, OptionColumn) = text(TextId::Scramble);
        break;
    case Record::Option::Off:
        at(n, OptionColumn) = text(TextId::Off);
        break;
    }
    at(n, ScanAddColumn) = text(record.scanAdd() ? TextId::Yes : TextId::No);
    at(n, BclColumn) = text(record.bclOn() ? TextId::On : TextId::Off);
    switch (record.power()) {
    case Record::Power::Low:
        at(n, PowerColumn) = text(TextId::Low);
        break;
    case Record::Power::Mid:
        at(n, PowerColumn) = text(TextId::Mid);
        break;
    case Record::Power::High:
        at(n, PowerColumn) = text(TextId::High);
        break;
    }

    at(n, NameColumn) = record.hasName() ? ChannelNameCharset::nameText(record.nameCodes()) : QString();
    at(n, BeatShiftColumn) = beatShiftInTableLanguage(cell(n, BeatShiftColumn));
}

void ChannelTable::SaveCHData(MemoryImage &image) const
{
    for (int channel = 1; channel <= m_channelCount; ++channel)
        storeChannel(image, channel);
}

void ChannelTable::storeRow(MemoryImage &image, int row) const
{
    storeChannel(image, row);
}

void ChannelTable::storeChannel(MemoryImage &image, int n) const
{
    using Record = ChannelRecord;
    Record record(image, n);
    if (isRowEmpty(n)) {
        record.clear();
    } else {
        // Every text the table holds is the exact text of its frequency, so the value is taken
        // as written: a fixed-width reading would change frequencies below 100 MHz or from
        // 1000 MHz that a file or a radio may hold.
        const Frequency receive = frequencyOfCell(cell(n, RxFreqColumn));
        // An empty transmit cell stores transmit equal to receive rather than a stale offset.
        const QString transmitText = cell(n, TxFreqColumn);
        Frequency transmit = transmitText.isEmpty() ? receive : frequencyOfCell(transmitText);
        // Editing keeps every pair the table holds storable; a pair put in some other way is
        // rounded here rather than cut off.
        if (!sharedFineUnit(receive, transmit))
            transmit = fitTransmitToReceive(transmit, receive);
        record.setStepCode(stepCodeFor(record, receive, transmit));
        const int unit = frequencyUnitForStepCode(record.stepCode());
        encodeReceiveFrequency(image, n - 1, receive, unit);
        encodeTransmitFrequency(image, n - 1, transmit, receive, unit);

        const QStringList &tones = toneList();
        const ToneBytes toneBytes = TonePairCode::encode(
            tonePosition(tones, cell(n, DecodeColumn)), tonePosition(tones, cell(n, EncodeColumn)), record.codeByte());
        record.setCodeByte(toneBytes.byte9);
        record.setToneBytes(toneBytes.receive, toneBytes.transmit);

        record.setVoxOn(cell(n, VoxColumn) == text(TextId::On));
        record.setBandwidthWide(cell(n, BandwidthColumn) != text(TextId::Narrow));
        const QString option = cell(n, OptionColumn);
        record.setOption(option == text(TextId::Compand) ? Record::Option::Compand
                : option == text(TextId::Scramble)       ? Record::Option::Scramble
                                                         : Record::Option::Off);
        record.setScanAdd(cell(n, ScanAddColumn) != text(TextId::No));
        record.setBclOn(cell(n, BclColumn) == text(TextId::On));
        const QString power = cell(n, PowerColumn);
        record.setPower(power == text(TextId::Low) ? Record::Power::Low
                : power == text(TextId::High)      ? Record::Power::High
                                                   : Record::Power::Mid);
    }

    const ChannelNameCharset::NameCodes codes = ChannelNameCharset::nameCodes(cell(n, NameColumn));
    if (std::all_of(codes.cbegin(), codes.cend(), [](quint8 code) { return code == ChannelNameCharset::BlankCode; })) {
        record.clearName();
        return;
    }
    record.setNameCodes(codes);
}

} // namespace vx48
