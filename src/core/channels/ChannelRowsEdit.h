#pragma once

#include "core/channels/ChannelTable.h"

#include <QList>

#include <map>

namespace vx48 {

// One change of the channel table as rows before and after: what a committed editor, a channel
// move, a paste or a batch fill did. Applying it forward or backward replays or takes it back.
class ChannelRowsEdit
{
public:
    // Exchanges the contents of two rows.
    static ChannelRowsEdit swap(const ChannelTable &table, int first, int second);
    // Empties the rows.
    static ChannelRowsEdit clear(const ChannelTable &table, const QList<int> &rows);
    // Reloads the rows whose channel records in image differ from what the table would store:
    // what a change of the image behind the table's back did to the channels.
    static ChannelRowsEdit reloadChanged(const ChannelTable &table, const MemoryImage &image);

    // Records that row goes from before to after; the first before of a row is kept.
    void change(int row, const ChannelTable::Row &before, const ChannelTable::Row &after);
    // Records the table's row becoming after.
    void change(const ChannelTable &table, int row, const ChannelTable::Row &after);

    // True when no row actually changes.
    bool isEmpty() const;
    // The first changed row; 0 when none.
    int firstRow() const;
    // How many rows actually change.
    int changedRowCount() const;

    void redo(ChannelTable &table) const;
    void undo(ChannelTable &table) const;

    // The row as this edit leaves it (its after, or the table's row when the edit does not touch it).
    ChannelTable::Row rowAfter(const ChannelTable &table, int row) const;

private:
    struct Rows
    {
        ChannelTable::Row before;
        ChannelTable::Row after;
    };
    std::map<int, Rows> m_rows;
};

} // namespace vx48
