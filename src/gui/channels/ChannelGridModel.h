#pragma once

#include <QAbstractTableModel>

namespace vx48 {

class ChannelTable;

// The channel table as the grid shows it: model row r is channel r + 1, the header row is the
// table's row 0. It only translates; the cells and their rules live in the table.
class ChannelGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ChannelGridModel(const ChannelTable &table, QObject *parent = nullptr);

    // The model index of a table cell (rows counted from 1).
    QModelIndex cellIndex(int row, int column) const { return index(row - 1, column); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void onRowsChanged(int first, int last);

    const ChannelTable &m_table;
};

} // namespace vx48
