/*
 * Serves a working copy of the image to a Qt table view and takes hexadecimal edits back into it.
 * An edit runs from setData through setCellText, which completes and converts the text, to
 * setByte, which changes the copy and emits dataChanged. Reads go through data and cellText to a
 * shared table of ready-made texts. Edits stay in the copy until storeInto hands it to an image.
 */
#include "core/image/MemoryMapModel.h"

#include <array>

namespace vx48 {

namespace {

constexpr int ByteValues = 256;
constexpr int Hex = 16;

// The cell text of every byte value, built once: painting the table asks for it for every cell.
const QString &byteText(quint8 value)
{
    // Built on the first call and then kept, so the returned reference stays valid between calls.
    static const std::array<QString, ByteValues> texts = [] {
        std::array<QString, ByteValues> built;
        for (int v = 0; v < ByteValues; ++v)
            built[v] = QStringLiteral("%1").arg(v, MemoryMapModel::CellTextLength, Hex, QChar(u'0')).toUpper();
        return built;
    }();
    return texts[value];
}

QString upperHex(int value)
{
    return QString::number(value, Hex).toUpper();
}

} // namespace

MemoryMapModel::MemoryMapModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

MemoryMapModel::MemoryMapModel(const MemoryImage &image, QObject *parent)
    : QAbstractTableModel(parent)
    , m_bytes(image)
{
}

void MemoryMapModel::load(const MemoryImage &image)
{
    // The reset pair tells attached views to drop their indexes and read the cells again; the copy
    // must change between the two calls.
    beginResetModel();
    m_bytes = image;
    endResetModel();
}

void MemoryMapModel::storeInto(MemoryImage &image) const
{
    image = m_bytes;
}

int MemoryMapModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : RowCount;
}

int MemoryMapModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags MemoryMapModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant MemoryMapModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !contains(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Both roles give the same text, so an editor opens with what the cell shows.
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

bool MemoryMapModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !value.canConvert<QString>())
        return false;
    return setCellText(index.row(), index.column(), value.toString());
}

QVariant MemoryMapModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QString text = orientation == Qt::Horizontal ? columnHeader(section) : rowHeader(section);
    // A section outside the table fails contains(), its header text is then empty and no role gets
    // a value.
    if (text.isEmpty())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

bool MemoryMapModel::contains(int row, int column)
{
    return row >= 0 && row < RowCount && column >= 0 && column < ColumnCount;
}

quint8 MemoryMapModel::byte(int row, int column) const
{
    return contains(row, column) ? m_bytes.byte(row, column) : MemoryImage::Erased;
}

bool MemoryMapModel::setByte(int row, int column, quint8 value)
{
    if (!contains(row, column))
        return false;
    // Storing the value already there counts as success but emits nothing, which spares views a
    // needless update.
    if (m_bytes.byte(row, column) != value) {
        m_bytes.setByte(row, column, value);
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

QString MemoryMapModel::cellText(int row, int column) const
{
    return contains(row, column) ? byteText(m_bytes.byte(row, column)) : QString();
}

bool MemoryMapModel::setCellText(int row, int column, const QString &text)
{
    const QString completed = completedCellText(text);
    if (completed.isEmpty())
        return false;
    // completed holds exactly two hexadecimal digits here, so the conversion cannot fail and the
    // result fits a byte: "ff" becomes "FF", then 255.
    return setByte(row, column, quint8(completed.toUInt(nullptr, Hex)));
}

QString MemoryMapModel::valueText(int row, int column) const
{
    return contains(row, column) ? QString::number(m_bytes.byte(row, column)) : QString();
}

QString MemoryMapModel::rowHeader(int row)
{
    return contains(row, 0) ? upperHex(row) : QString();
}

QString MemoryMapModel::columnHeader(int column)
{
    return contains(0, column) ? upperHex(column) : QString();
}

QString MemoryMapModel::addressText(int row, int column)
{
    if (!contains(row, column))
        return {};
    // Row 18 has the header "12" and column 3 has "3", giving "123", which is 18 * 16 + 3 = 291 in
    // hexadecimal.
    return rowHeader(row).left(3) + columnHeader(column).right(1);
}

QString MemoryMapModel::completedCellText(const QString &text)
{
    if (text.size() > CellTextLength)
        return {};
    QString completed;
    for (const QChar typed : text) {
        const QChar digit = typedHexDigit(typed);
        if (digit.isNull())
            return {};
        completed.append(digit);
    }
    // Clearing a cell thus stores the erased value 0xFF and not zero.
    if (completed.isEmpty())
        return byteText(MemoryImage::Erased);
    if (completed.size() == 1)
        completed.prepend(u'0');
    return completed;
}

QChar MemoryMapModel::typedHexDigit(QChar typed)
{
    const char16_t c = typed.unicode();
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))
        return typed;
    if (c >= u'a' && c <= u'f')
        return QChar(char16_t(c - u'a' + u'A'));
    return {};
}

bool MemoryMapModel::acceptsTypedDigit(int textLength, bool hasSelection)
{
    return textLength < CellTextLength || hasSelection;
}

QModelIndex MemoryMapModel::cellAfter(const QModelIndex &current) const
{
    // An index of another model could carry a row and column that fit here yet mean a different
    // cell.
    if (!current.isValid() || current.model() != this)
        return {};
    if (current.column() + 1 < ColumnCount)
        return index(current.row(), current.column() + 1);
    if (current.row() + 1 < RowCount)
        return index(current.row() + 1, 0);
    return current;
}

} // namespace vx48
