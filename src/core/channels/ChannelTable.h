#pragma once

#include "core/channels/Cell.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/MemoryImage.h"
#include "core/text/TextId.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <vector>

namespace vx48 {

// The cell texts of the channel table: row 0 holds the column headers, row n (1..128) holds
// channel n. It is the editing copy of the channel records between loading from the image
// and storing back into it. Views show it through a model; every change is announced.
class ChannelTable : public QObject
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
    static constexpr int FirstEditableColumn = RxFreqColumn;
    static constexpr int LastColumn = NameColumn;

    // The texts of one row; index 0 (the channel number) is not part of a row's content.
    using Row = std::array<QString, ColumnCount>;

    explicit ChannelTable(int channelCount = 128, QObject *parent = nullptr);

    int channelCount() const { return m_channelCount; }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    bool isRowEmpty(int row) const { return cell(row, RxFreqColumn).isEmpty(); }

    // Columns 1..12 of a row; setRow leaves the channel number as it is.
    Row row(int row) const;
    void setRow(int row, const Row &cells);

    // The cell the editing works on. It follows the
    // view's current cell, except where moving a channel leaves the view where it was.
    Cell currentCell() const { return m_currentCell; }
    void setCurrentCell(Cell cell) { m_currentCell = cell; }

    // The language the texts are loaded and compared in.
    int languageIndex() const { return m_languageIndex; }
    void setLanguageIndex(int languageIndex);
    // The text of base number n in the table's language.
    QString text(TextId id) const;

    // The 13 header texts in the current language.
    void LoadChannelCaptions();
    // Rows 1..128 from records 0..127.
    void LoadChannelTable(const MemoryImage &image);
    // Row n from record n - 1.
    void loadRow(const MemoryImage &image, int row);
    // Rows 1..128 into records 0..127.
    void SaveCHData(MemoryImage &image) const;
    // Row n into record n - 1, leaving the other records as they are.
    void storeRow(MemoryImage &image, int row) const;

    // The signalling texts in the current language.
    const QStringList &toneList() const;
    // The beat shift column's list in a language: "Off", "Beat Shift1", "Beat Shift2".
    static QStringList beatShiftItems(int languageIndex);

    // What the header of a column means, for its tooltip, in the current language.
    QString columnDescription(int column) const;

    // The frequency a frequency cell holds. The table writes every frequency as the exact text
    // of its value, so it is read as written, whatever the count of integer digits.
    static Frequency frequencyOfCell(QStringView text);

    // Header width of each column in 1/1440 inch (0: hidden).
    static int columnWidthTwips(int column);

signals:
    // Cells of rows first..last changed (row 0: the headers).
    void rowsChanged(int first, int last);
    // Every row was reloaded.
    void reloaded();

private:
    QString &at(int row, int column) { return m_cells[std::size_t(row * ColumnCount + column)]; }
    void loadChannel(const MemoryImage &image, int channel);
    void storeChannel(MemoryImage &image, int channel) const;
    QString beatShiftInTableLanguage(const QString &text) const;

    int m_channelCount;
    int m_languageIndex = 0;
    Cell m_currentCell;
    std::vector<QString> m_cells;
    mutable std::array<QStringList, 2> m_toneLists;
};

} // namespace vx48
