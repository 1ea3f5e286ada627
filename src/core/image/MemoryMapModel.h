#pragma once

#include "core/image/MemoryImage.h"

#include <QAbstractTableModel>
#include <QChar>
#include <QString>

namespace vx48 {

// The memory map's table: a working copy of the image's 4096 bytes as 256 rows of 16 cells, the
// cell at (row, column) holding address row * 16 + column as two upper-case hexadecimal digits.
//
// The copy is taken on construction or load(); later changes of the image are not seen, and the
// table reaches the image only through storeInto(). Column headers are "0".."F", row headers the
// row in hexadecimal without leading zeros ("0".."FF"); cells and headers are centred.
//
// Every function that takes a row and a column accepts any pair: outside the table, reads give an
// empty text (byte() gives 0xFF) and writes change nothing.
class MemoryMapModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int RowCount = MemoryImage::RowCount;
    static constexpr int ColumnCount = MemoryImage::ColumnCount;
    // Digits a cell holds; typing stops there unless part of the text is selected.
    static constexpr int CellTextLength = 2;

    // A table of an erased image.
    explicit MemoryMapModel(QObject *parent = nullptr);
    explicit MemoryMapModel(const MemoryImage &image, QObject *parent = nullptr);

    // Replaces the working copy by the bytes of image.
    void load(const MemoryImage &image);
    // Writes all 4096 bytes of the working copy into image.
    void storeInto(MemoryImage &image) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // EditRole takes a text as setCellText() does.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static bool contains(int row, int column);

    quint8 byte(int row, int column) const;
    // False outside the table.
    bool setByte(int row, int column, quint8 value);

    // Two upper-case hexadecimal digits.
    QString cellText(int row, int column) const;
    // Stores typed text completed by completedCellText(); false (cell unchanged) when the text is
    // not zero to two hexadecimal digits or the cell is outside the table.
    bool setCellText(int row, int column, const QString &text);

    // The decimal value of the cell ("255" for FF).
    QString valueText(int row, int column) const;

    static QString rowHeader(int row);
    static QString columnHeader(int column);
    // The cell's address as the address label shows it: the row header (at most its first three
    // characters) and the last character of the column header, so at least two digits: "00" for
    // address 0, "123" for 0x123, "FFF" for the last byte.
    static QString addressText(int row, int column);

    // A typed cell text completed to two upper-case digits: "" gives "FF", one digit c gives "0c",
    // "ab" gives "AB". Empty when text is not zero to two hexadecimal digits.
    static QString completedCellText(const QString &text);
    // The upper-case form of a typed hexadecimal digit; a null QChar for any other character.
    static QChar typedHexDigit(QChar typed);
    // Whether a cell editor holding textLength characters takes one more digit.
    static bool acceptsTypedDigit(int textLength, bool hasSelection);

    // The cell after current in address order: the next column, or column 0 of the next row; the
    // last cell is followed by itself. Invalid for an index of another model.
    QModelIndex cellAfter(const QModelIndex &current) const;

private:
    MemoryImage m_bytes;
};

} // namespace vx48
