/*
 * Records changes of channel rows as whole rows of text and replays them in either direction.
 * Building an edit only reads the table; redo writes the after rows and undo the before rows. Both
 * overwrite every editable cell of a recorded row, so changes made to it in between are lost.
 */
#include "core/channels/ChannelRowsEdit.h"

#include "core/text/TextId.h"

#include <algorithm>

namespace vx48 {

ChannelRowsEdit ChannelRowsEdit::swap(const ChannelTable &table, int first, int second)
{
    ChannelRowsEdit edit;
    edit.change(table, first, table.row(second));
    edit.change(table, second, table.row(first));
    return edit;
}

ChannelRowsEdit ChannelRowsEdit::clear(const ChannelTable &table, const QList<int> &rows)
{
    ChannelRowsEdit edit;
    for (int row : rows)
        edit.change(table, row, ChannelTable::Row{});
    return edit;
}

ChannelRowsEdit ChannelRowsEdit::reloadChanged(const ChannelTable &table, const MemoryImage &image)
{
    // Storing starts from a copy of image, so bits that storing leaves alone compare equal and
    // only real differences in a record select its row.
    MemoryImage stored = image;
    table.SaveCHData(stored);
    ChannelTable reloaded(table.channelCount());
    // The language must be set before loading, because cells hold translated texts that the table
    // later compares in its own language.
    reloaded.setLanguageIndex(table.languageIndex());
    reloaded.LoadChannelTable(image);
    ChannelRowsEdit edit;
    for (int row = 1; row <= table.channelCount(); ++row) {
        const int first = RecordAddress(row - 1);
        const bool same = std::equal(stored.data() + first, stored.data() + first + RecordSize, image.data() + first);
        if (same)
            continue;
        ChannelTable::Row after = reloaded.row(row);
        // The beat shift has no place in the record: a channel keeps the one it had, a new one is off.
        if (!after[ChannelTable::RxFreqColumn].isEmpty()) {
            // The freshly built table has no beat shift text to keep, so without this step the
            // reload would blank the column.
            after[ChannelTable::BeatShiftColumn]
                = table.isRowEmpty(row) ? reloaded.text(TextId::Off) : table.cell(row, ChannelTable::BeatShiftColumn);
        }
        edit.change(table, row, after);
    }
    return edit;
}

void ChannelRowsEdit::change(int row, const ChannelTable::Row &before, const ChannelTable::Row &after)
{
    // try_emplace leaves an existing entry untouched, so A to B followed by B to C is held as A to
    // C, and one undo restores A. A row that returns to A stays recorded but counts as unchanged.
    const auto [it, inserted] = m_rows.try_emplace(row, Rows{before, after});
    if (!inserted)
        it->second.after = after;
}

void ChannelRowsEdit::change(const ChannelTable &table, int row, const ChannelTable::Row &after)
{
    change(row, table.row(row), after);
}

bool ChannelRowsEdit::isEmpty() const
{
    return std::all_of(
        m_rows.cbegin(), m_rows.cend(), [](const auto &entry) { return entry.second.before == entry.second.after; });
}

int ChannelRowsEdit::changedRowCount() const
{
    return int(std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const auto &entry) { return entry.second.before != entry.second.after; }));
}

int ChannelRowsEdit::firstRow() const
{
    // The map is ordered by row number, so the first difference found is the lowest changed row,
    // whatever order the changes were recorded in.
    for (const auto &[row, rows] : m_rows) {
        if (rows.before != rows.after)
            return row;
    }
    return 0;
}

void ChannelRowsEdit::redo(ChannelTable &table) const
{
    for (const auto &[row, rows] : m_rows)
        table.setRow(row, rows.after);
}

void ChannelRowsEdit::undo(ChannelTable &table) const
{
    for (const auto &[row, rows] : m_rows)
        table.setRow(row, rows.before);
}

ChannelTable::Row ChannelRowsEdit::rowAfter(const ChannelTable &table, int row) const
{
    const auto found = m_rows.find(row);
    return found == m_rows.cend() ? table.row(row) : found->second.after;
}

} // namespace vx48
