#include "channels/ChannelTable.h"

#include "app/TextTable.h"
#include "channels/ChannelNameCharset.h"
#include "channels/ChannelRecord.h"
#include "image/FrequencyCodec.h"
#include "image/ToneCodes.h"

namespace vx48 {

namespace {

// Text numbers of the cell texts.
enum TextNumber {
    TextNone = 1137,
    TextWide = 1145,
    TextNarrow = 1146,
    TextHigh = 1147,
    TextLow = 1148,
    TextOn = 1149,
    TextOff = 1150,
    TextYes = 1151,
    TextNo = 1152,
    TextCompand = 1384,
    TextScramble = 1385,
    TextMid = 1399,
};

struct ColumnInfo
{
    int header;
    int widthTwips;
};

constexpr std::array<ColumnInfo, ChannelTable::ColumnCount> Columns{{
    {1120, 600},  // CH.
    {1121, 1200}, // Rx Freq
    {1122, 1200}, // Tx Freq
    {1123, 1350}, // Dec.
    {1124, 1350}, // Enc.
    {1127, 1200}, // TX Power
    {1128, 1200}, // W/N
    {1132, 1200}, // Scan Add
    {1131, 0},    // Beat Shift: no field in the record
    {1129, 1200}, // BCL
    {1382, 1200}, // VOX
    {1383, 0},    // OPTION: only the batch editor sets it
    {1349, 1200}, // Name
}};

constexpr int StepCodeCoarse = 3; // 2.5 kHz unit
constexpr int StepCodeFine = 2;   // 6.25 kHz unit

} // namespace

ChannelTable::ChannelTable(int channelCount, QObject *parent)
    : QAbstractTableModel(parent)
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
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
    else
        emit dataChanged(index(row - 1, column), index(row - 1, column), {Qt::DisplayRole});
}

void ChannelTable::setLanguageIndex(int languageIndex)
{
    m_languageIndex = languageIndex;
}

QString ChannelTable::text(int base) const
{
    return TextTable::builtIn().text(base, m_languageIndex);
}

const QStringList &ChannelTable::toneList() const
{
    QStringList &list = m_toneLists[m_languageIndex == 1 ? 1 : 0];
    if (list.isEmpty())
        list = ToneList(text(TextNone));
    return list;
}

int ChannelTable::columnWidthTwips(int column)
{
    return Columns[std::size_t(column)].widthTwips;
}

void ChannelTable::LoadChannelCaptions()
{
    for (int column = 0; column < ColumnCount; ++column)
        at(0, column) = text(Columns[std::size_t(column)].header);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void ChannelTable::LoadChannelTable(const MemoryImage &image)
{
    beginResetModel();
    for (int channel = 1; channel <= m_channelCount; ++channel)
        loadChannel(image, channel);
    endResetModel();
}

void ChannelTable::loadChannel(const MemoryImage &image, int n)
{
    using Record = ConstChannelRecord;
    const Record record(image, n);
    const int unit = frequencyUnitForStepCode(record.stepCode());
    const auto receive = DecodeFrequency(image, n - 1, FrequencyKind::Rx, unit, {});
    if (!receive) {
        for (int column = RxFreqColumn; column < ColumnCount; ++column)
            at(n, column).clear();
        return;
    }
    at(n, RxFreqColumn) = frequencyText(*receive);
    const auto transmit = DecodeFrequency(image, n - 1, FrequencyKind::Tx, unit, at(n, RxFreqColumn));
    at(n, TxFreqColumn) = transmit ? frequencyText(*transmit) : QString();

    const QStringList &tones = toneList();
    const TonePositions positions =
        TonePairCode::decode(record.tonePairCode(), record.receiveToneByte(), record.transmitToneByte());
    for (const auto &[column, position] : {std::pair{DecodeColumn, positions.receive},
                                           std::pair{EncodeColumn, positions.transmit}}) {
        const QString &tone = tones[position];
        at(n, column) = isNonstandardEntrySet(image, tone) ? tone : text(TextNone);
    }

    at(n, VoxColumn) = text(record.voxOn() ? TextOn : TextOff);
    at(n, BandwidthColumn) = text(record.bandwidthWide() ? TextWide : TextNarrow);
    switch (record.option()) {
    case Record::Option::Compand: at(n, OptionColumn) = text(TextCompand); break;
    case Record::Option::Scramble: at(n, OptionColumn) = text(TextScramble); break;
    case Record::Option::Off: at(n, OptionColumn) = text(TextOff); break;
    }
    at(n, ScanAddColumn) = text(record.scanAdd() ? TextYes : TextNo);
    at(n, BclColumn) = text(record.bclOn() ? TextOn : TextOff);
    switch (record.power()) {
    case Record::Power::Low: at(n, PowerColumn) = text(TextLow); break;
    case Record::Power::Mid: at(n, PowerColumn) = text(TextMid); break;
    case Record::Power::High: at(n, PowerColumn) = text(TextHigh); break;
    }

    QString name;
    if (record.hasName()) {
        for (quint8 code : record.nameCodes())
            name += ChannelNameCharset::text(code);
    }
    at(n, NameColumn) = name;
}

void ChannelTable::SaveCHData(MemoryImage &image) const
{
    for (int channel = 1; channel <= m_channelCount; ++channel)
        storeChannel(image, channel);
}

void ChannelTable::storeChannel(MemoryImage &image, int n) const
{
    using Record = ChannelRecord;
    Record record(image, n);
    if (isRowEmpty(n)) {
        record.clear();
    } else {
        QString receiveText = cell(n, RxFreqColumn);
        const bool coarse = frequencyOfText(normaliseFrequencyText(receiveText)) % FineUnit2k5 == 0;
        const int unit = coarse ? FineUnit2k5 : FineUnit6k25;
        record.setCodeByte(quint8((record.codeByte() & 0x0F) | ((coarse ? StepCodeCoarse : StepCodeFine) << Record::StepCodeShift)));
        EncodeFrequency(image, n - 1, FrequencyKind::Rx, receiveText, unit, {});
        // An empty transmit cell stores transmit equal to receive rather than a stale offset.
        QString transmitText = cell(n, TxFreqColumn).isEmpty() ? receiveText : cell(n, TxFreqColumn);
        EncodeFrequency(image, n - 1, FrequencyKind::Tx, transmitText, unit, receiveText);

        const QStringList &tones = toneList();
        const ToneBytes toneBytes = TonePairCode::encode(tonePosition(tones, cell(n, DecodeColumn)),
                                                         tonePosition(tones, cell(n, EncodeColumn)),
                                                         record.codeByte());
        record.setCodeByte(toneBytes.byte9);
        record.setToneBytes(toneBytes.receive, toneBytes.transmit);

        record.setVoxOn(cell(n, VoxColumn) == text(TextOn));
        record.setBandwidthWide(cell(n, BandwidthColumn) != text(TextNarrow));
        const QString option = cell(n, OptionColumn);
        record.setOption(option == text(TextCompand)    ? Record::Option::Compand
                         : option == text(TextScramble) ? Record::Option::Scramble
                                                        : Record::Option::Off);
        record.setScanAdd(cell(n, ScanAddColumn) != text(TextNo));
        record.setBclOn(cell(n, BclColumn) == text(TextOn));
        const QString power = cell(n, PowerColumn);
        record.setPower(power == text(TextLow)    ? Record::Power::Low
                        : power == text(TextHigh) ? Record::Power::High
                                                  : Record::Power::Mid);
    }

    const QString name = cell(n, NameColumn);
    if (name.isEmpty()) {
        record.clearName();
        return;
    }
    std::array<quint8, 5> codes;
    codes.fill(ChannelNameCharset::BlankCode);
    for (qsizetype k = 0; k < name.size() && k < qsizetype(codes.size()); ++k)
        codes[std::size_t(k)] = ChannelNameCharset::codeOf(name[k]);
    record.setNameCodes(codes);
}

int ChannelTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_channelCount;
}

int ChannelTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChannelTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ChannelTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The channel numbers are a fixed column, like a header.
    if (index.column() == ChannelColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ChannelTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount) {
        if (role == Qt::DisplayRole)
            return cell(0, section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

} // namespace vx48
