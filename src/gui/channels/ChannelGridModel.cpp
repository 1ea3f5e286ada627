/*
 * Presents the channel table to the grid's view without keeping a copy: each read goes straight to
 * the table, and the table's change signals come back as model signals so that the view repaints.
 * Table row 0 holds the captions, so a changed range that includes it is split into a header part
 * and a cell part.
 */
#include "gui/channels/ChannelGridModel.h"

#include "core/channels/ChannelTable.h"

namespace vx48 {

ChannelGridModel::ChannelGridModel(const ChannelTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    connect(&table, &ChannelTable::rowsChanged, this, &ChannelGridModel::onRowsChanged);
    // A reload changes texts, never the shape: the current cell and the selection stay.
    connect(&table, &ChannelTable::reloaded, this, [this] { onRowsChanged(1, m_table.channelCount()); });
}

void ChannelGridModel::onRowsChanged(int first, int last)
{
    // A change of rows 0 to 3 becomes a header signal and a dataChanged for channels 1 to 3, model
    // rows 0 to 2. Row 0 must not reach cellIndex, which would ask for model row -1 and get an
    // invalid index.
    if (first == 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (last == 0)
            return;
        first = 1;
    }
    emit dataChanged(cellIndex(first, 0), cellIndex(last, columnCount() - 1), {Qt::DisplayRole});
}

int ChannelGridModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_table.channelCount();
}

int ChannelGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ChannelTable::ColumnCount;
}

QVariant ChannelGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_table.cell(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ChannelGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ChannelGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < ChannelTable::ColumnCount) {
        if (role == Qt::DisplayRole)
            return m_table.cell(0, section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // The explanation a pointer shows as a tooltip, a screen reader tells as the description.
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
            return m_table.columnDescription(section);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

} // namespace vx48
