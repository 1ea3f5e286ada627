/*
 * Turns cell edits of the channel table into new rows without touching the table: the table comes
 * in const, and a changed row goes back to the caller to store. Typed text ends in commitText,
 * which clears, upper-cases or snaps it. A list choice takes two steps, commitChoice to turn down
 * a nonstandard tone that may not be used and then rowWithChoice, which puts in whatever text it
 * is given. Both paths finish with settleTonePair, so a receive tone is not left beside the
 * transmit tone "None".
 */
#include "core/channels/ChannelEditRules.h"

#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"
#include "core/text/TextId.h"

namespace vx48::ChannelEditRules {

namespace {

using Table = ChannelTable;

constexpr int FrequencyTextLength = 9;
constexpr int NameLength = 5;

// The limits come before the grid: a frequency out of range is replaced by the limit text and
// returned without snapping. The receive frequency handed to SnapFrequency is the one in the
// table, from before this commit.
QString frequencyCommitText(
    const Table &table, int row, int column, const QString &typed, const FrequencyLimits &limits, bool *outOfRange)
{
    const QString text = withoutLeadingZeros(typed);
    const RangeCheck range = applyFrequencyLimits(text, limits);
    *outOfRange = range.outOfRange;
    if (range.outOfRange)
        return range.text;
    return SnapFrequency(text, column, table.cell(row, Table::RxFreqColumn));
}

// The cells a new channel takes from its receive frequency.
void fillNewChannel(const Table &table, Table::Row &row, const QString &receive)
{
    row[Table::TxFreqColumn] = receive;
    // A filled decode cell also marks the channel as existing: commitText takes an empty one as
    // the sign of a new channel and would set all these defaults again.
    row[Table::DecodeColumn] = table.text(TextId::None);
    row[Table::EncodeColumn] = table.text(TextId::None);
    row[Table::PowerColumn] = table.text(TextId::High);
    row[Table::BandwidthColumn] = table.text(TextId::Wide);
    row[Table::ScanAddColumn] = table.text(TextId::Yes);
    for (int column : {Table::BeatShiftColumn, Table::BclColumn, Table::VoxColumn, Table::OptionColumn})
        row[std::size_t(column)] = table.text(TextId::Off);
}

// A new receive frequency keeps the channel's transmit frequency, unless the record could not
// hold the two together: then the transmit frequency goes onto the receive frequency's grid
// now, so that the cell shows what the channel will store.
void keepTransmitStorable(Table::Row &row, const QString &receiveText)
{
    // A reference into the row, so the assignment below changes the caller's row. An empty
    // transmit cell stays empty.
    QString &transmitText = row[Table::TxFreqColumn];
    if (transmitText.isEmpty())
        return;
    const Frequency receive = Table::frequencyOfCell(receiveText);
    const Frequency transmit = Table::frequencyOfCell(transmitText);
    const Frequency fitted = fitTransmitToReceive(transmit, receive);
    // Written only when the value changed, so a transmit frequency that already fits keeps its
    // text as it was.
    if (fitted != transmit)
        transmitText = frequencyText(fitted);
}

} // namespace

Editor editorFor(int column)
{
    switch (column) {
    case Table::RxFreqColumn:
    case Table::TxFreqColumn:
    case Table::NameColumn:
        return Editor::Text;
    case Table::DecodeColumn:
    case Table::EncodeColumn:
        return Editor::ToneList;
    case Table::BandwidthColumn:
    case Table::ScanAddColumn:
    case Table::BclColumn:
    case Table::VoxColumn:
        return Editor::TwoItems;
    case Table::PowerColumn:
    case Table::BeatShiftColumn:
    case Table::OptionColumn:
        return Editor::ThreeItems;
    default:
        return Editor::None;
    }
}

// Every column but the name gets the frequency length, list columns included.
int maxTextLength(int column)
{
    return column == Table::NameColumn ? NameLength : FrequencyTextLength;
}

bool isFrequencyCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// Plain ASCII ranges instead of QChar::isLetter, which would also let accented and non-Latin
// letters through.
bool isNameCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
}

bool isNameStartCharacter(QChar c)
{
    return isNameCharacter(c) || c == u' ' || c == u'*' || c == u'+' || c == u'_';
}

int editorColumn(const Table &table, int row, int column)
{
    // Tested before the empty row, so the channel number of an empty channel does not lead to its
    // receive frequency.
    if (column == Table::ChannelColumn)
        return column;
    // Comes before the transmit tone test, because an empty channel needs its receive frequency
    // before its transmit frequency.
    if (table.isRowEmpty(row))
        return Table::RxFreqColumn;
    if (column == Table::EncodeColumn && table.cell(row, Table::TxFreqColumn).isEmpty())
        return Table::TxFreqColumn;
    return column;
}

// Unlike editorColumn, a key typed on a list column opens nothing: "1" on the power column is
// ignored, while "1" on the transmit frequency of an empty channel starts the receive frequency
// with "1".
std::optional<TypedStart> startByTyping(const Table &table, int row, int column, QChar c)
{
    if (column == Table::NameColumn) {
        if (!isNameStartCharacter(c))
            return std::nullopt;
        return TypedStart{column, QString(c.toUpper())};
    }
    if (!isFrequencyCharacter(c))
        return std::nullopt;
    if (column == Table::RxFreqColumn)
        return TypedStart{column, QString(c)};
    if (column == Table::TxFreqColumn)
        return TypedStart{table.isRowEmpty(row) ? int(Table::RxFreqColumn) : column, QString(c)};
    return std::nullopt;
}

// The order of the items matters, since openingIndex returns positions in these lists, and their
// number has to agree with the editor kind editorFor gives the column.
QStringList listItems(const Table &table, int column)
{
    const auto texts = [&table](std::initializer_list<TextId> ids) {
        QStringList items;
        for (TextId id : ids)
            items.append(table.text(id));
        return items;
    };

    switch (column) {
    case Table::DecodeColumn:
    case Table::EncodeColumn:
        return table.toneList();
    case Table::PowerColumn:
        return texts({TextId::High, TextId::Mid, TextId::Low});
    case Table::BandwidthColumn:
        return texts({TextId::Wide, TextId::Narrow});
    case Table::ScanAddColumn:
        return texts({TextId::No, TextId::Yes});
    case Table::BeatShiftColumn:
        return Table::beatShiftItems(table.languageIndex());
    case Table::BclColumn:
    case Table::VoxColumn:
        return texts({TextId::Off, TextId::On});
    case Table::OptionColumn:
        return texts({TextId::Off, TextId::Compand, TextId::Scramble});
    default:
        return {};
    }
}

int openingIndex(const Table &table, int column, const QString &text, int previousIndex)
{
    const QStringList items = listItems(table, column);
    switch (editorFor(column)) {
    case Editor::ToneList:
        return tonePosition(items, text);
    // Whatever is not the first item selects the second, an empty cell too: in the BCL list "Off"
    // gives 0 and any other text 1.
    case Editor::TwoItems:
        return items.value(0) == text ? 0 : 1;
    case Editor::ThreeItems: {
        const qsizetype index = items.indexOf(text);
        return index >= 0 ? int(index) : previousIndex;
    }
    default:
        return previousIndex;
    }
}

TextCommit commitText(const Table &table, int row, int column, const QString &text, const FrequencyLimits &limits)
{
    // Starts from a copy of the stored row, so the cells not set below keep their values.
    TextCommit commit{table.row(row)};
    Table::Row &cells = commit.row;
    if (text.isEmpty()) {
        if (column == Table::RxFreqColumn) {
            // Without a receive frequency there is no channel, so clearing it empties the whole
            // row.
            cells.fill(QString());
        } else if (column == Table::TxFreqColumn) {
            // The transmit tone goes with the transmit frequency; the receive tone stays.
            cells[Table::TxFreqColumn].clear();
            cells[Table::EncodeColumn].clear();
        } else {
            cells[std::size_t(column)].clear();
        }
        return commit;
    }
    if (column == Table::NameColumn) {
        cells[std::size_t(column)] = text.toUpper();
        return commit;
    }

    const QString frequency = frequencyCommitText(table, row, column, text, limits, &commit.outOfRange);
    // Both helpers get the new receive frequency as an argument, because the row still holds the
    // old one until the assignment further down.
    if (column == Table::RxFreqColumn && cells[Table::DecodeColumn].isEmpty())
        fillNewChannel(table, cells, frequency);
    else if (column == Table::RxFreqColumn)
        keepTransmitStorable(cells, frequency);
    // Gives back the tone cell that clearing the transmit frequency emptied. With a receive tone
    // of 88.5 the cell becomes "None" here, and settleTonePair then turns it into 67.0.
    if (column == Table::TxFreqColumn && cells[Table::EncodeColumn].isEmpty())
        cells[Table::EncodeColumn] = table.text(TextId::None);
    cells[std::size_t(column)] = frequency;
    settleTonePair(table, cells);
    return commit;
}

bool nonstandardTonesEnabled(const MemoryImage &image)
{
    return image.byte(ImageMap::NonstandardEnableAddress) & ImageMap::NonstandardEnableMask;
}

// A nonstandard tone passes only if its own entry is set and the enable bit in the image is on; if
// either is missing, "None" and true come back. Standard tones and the other columns pass
// unchanged.
ChoiceCommit commitChoice(const Table &table, const MemoryImage &image, int column, const QString &chosen)
{
    const bool toneColumn = column == Table::DecodeColumn || column == Table::EncodeColumn;
    if (toneColumn && isNonstandardTone(chosen)
        && !(isNonstandardEntrySet(image, chosen) && nonstandardTonesEnabled(image)))
        return {table.text(TextId::None), true};
    return {chosen, false};
}

// Choosing "None" as the transmit tone of a channel with a receive tone therefore does not last:
// the returned row has 67.0 there.
ChannelTable::Row rowWithChoice(const Table &table, int row, int column, const QString &text)
{
    Table::Row cells = table.row(row);
    cells[std::size_t(column)] = text;
    settleTonePair(table, cells);
    return cells;
}

// Compares with "None" in the table's language, so the row's texts must be in that language too.
// An empty transmit tone is left alone, which keeps a channel without a transmit frequency free of
// one.
void settleTonePair(const Table &table, Table::Row &row)
{
    const QString none = table.text(TextId::None);
    const QString &receive = row[Table::DecodeColumn];
    if (!receive.isEmpty() && receive != none && row[Table::EncodeColumn] == none)
        row[Table::EncodeColumn] = table.toneList().value(FirstCtcssPosition);
}

// Rows count from 1, so the row equal to channelCount is the last; Enter on its name stays there.
Cell cellAfterTextEnter(const Table &table, Cell cell)
{
    if (cell.column == Table::NameColumn) {
        if (cell.row >= table.channelCount())
            return cell;
        return {cell.row + 1, Table::RxFreqColumn};
    }
    return {cell.row, cell.column + 1};
}

// Moves at least one step, then goes on while the column reached is hidden, wrapping to the
// receive frequency of the next channel after the last column. From the receive tone it skips the
// transmit tone if there is no transmit frequency, as that cell would open another editor. If the
// table ends first, the original cell comes back, even when hidden columns were passed on the way.
Cell cellAfterListEnter(const Table &table, Cell cell)
{
    int row = cell.row;
    int column = cell.column;
    do {
        if (column == Table::DecodeColumn) {
            column = table.cell(row, Table::TxFreqColumn).isEmpty() ? Table::PowerColumn : Table::EncodeColumn;
        } else if (column < Table::LastColumn) {
            ++column;
        } else if (row < table.channelCount()) {
            ++row;
            column = Table::RxFreqColumn;
        } else {
            return cell;
        }
    } while (isHiddenColumn(column));
    return {row, column};
}

bool isHiddenColumn(int column)
{
    return Table::columnWidthTwips(column) == 0;
}

} // namespace vx48::ChannelEditRules
