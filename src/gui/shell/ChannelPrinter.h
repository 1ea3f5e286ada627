#pragma once

#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace vx48 {

class AppState;
class ChannelTable;

// Prints the programmed channels of the table: the columns the grid shows and OPTION, in the
// table's language, a page header with the file name and the date, and page numbers.
class ChannelPrinter
{
public:
    ChannelPrinter(const ChannelTable &cells, const AppState &state, const QString &date);

    // The channels each page holds, for pages of rowsPerPage rows.
    QList<QList<int>> pages(int rowsPerPage) const;

    // Paints every page on the device (a printer, a PDF writer or a preview).
    void print(QPagedPaintDevice &device) const;

private:
    void paintPage(QPainter &painter, const QList<int> &rows, int page, int pageCount, double rowHeight) const;

    const ChannelTable &m_cells;
    const AppState &m_state;
    QString m_date;
};

} // namespace vx48
