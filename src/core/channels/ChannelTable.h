#pragma once

#include "image/MemoryImage.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <vector>

namespace vx48 {

// The cell texts of the channel table: row 0 holds the column headers, row n (1..128) holds
// channel n. It is the editing copy of the channel records between loading from the image
// and storing back into it. As a model it shows rows 1..128 with row 0 as the header.
class ChannelTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ChannelColumn,
        RxFreqColumn,
        TxFreqColumn,
        DecodeColumn,
        EncodeColumn,
        PowerColumn,
        BandwidthColumn,
        ScanAddColumn,
        BeatShiftColumn,
        BclColumn,
        VoxColumn,
        OptionColumn,
        NameColumn,
        ColumnCount
    };

    explicit ChannelTable(int channelCount = 128, QObject *parent = nullptr);

    int channelCount() const { return m_channelCount; }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    bool isRowEmpty(int row) const { return cell(row, RxFreqColumn).isEmpty(); }

    // The language the texts are loaded and compared in.
    int languageIndex() const { return m_languageIndex; }
    void setLanguageIndex(int languageIndex);

    // The 13 header texts in the current language.
    void LoadChannelCaptions();
    // Rows 1..128 from records 0..127.
    void LoadChannelTable(const MemoryImage &image);
    // Rows 1..128 into records 0..127.
    void SaveCHData(MemoryImage &image) const;

    // The signalling texts in the current language.
    const QStringList &toneList() const;

    // Header width of each column in 1/1440 inch (0: hidden).
    static int columnWidthTwips(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString text(int base) const;
    QString &at(int row, int column) { return m_cells[std::size_t(row * ColumnCount + column)]; }
    void loadChannel(const MemoryImage &image, int channel);
    void storeChannel(MemoryImage &image, int channel) const;

    int m_channelCount;
    int m_languageIndex = 0;
    std::vector<QString> m_cells;
    mutable std::array<QStringList, 2> m_toneLists;
};

} // namespace vx48
