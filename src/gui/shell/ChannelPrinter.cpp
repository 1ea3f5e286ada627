/*
 * Lays out the programmed channels as a table and paints it on any paged device. print() measures
 * the font on the device, turns the page height into a number of rows, lets pages() split the
 * channels, and paints each page with its own header and footer. Vertical positions are multiples
 * of one row height, and column widths are shares of the page width, so the layout follows the
 * resolution and paper size.
 */
#include "gui/shell/ChannelPrinter.h"
#include "core/text/ProductName.h"

#include "core/channels/ChannelTable.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace vx48 {

namespace {

// Printed widths of the columns, in parts of the page width.
constexpr std::array<int, ChannelTable::ColumnCount> ColumnWeights{5, 10, 10, 9, 9, 9, 8, 8, 10, 7, 7, 9, 8};

// The columns the grid shows, and OPTION, which the grid hides but the channel stores. The beat
// shift is stored nowhere, so a printout leaves it out.
bool isPrinted(int column)
{
    return ChannelTable::columnWidthTwips(column) > 0 || column == ChannelTable::OptionColumn;
}

int printedWeightSum()
{
    // The divisor for the column widths. All thirteen weights add up to 109; with a column of
    // weight 7 left out the sum is 102, and the others still fill the page width.
    int sum = 0;
    for (int column = 0; column < ChannelTable::ColumnCount; ++column) {
        if (isPrinted(column))
            sum += ColumnWeights[std::size_t(column)];
    }
    return sum;
}
constexpr int FontPoints = 9;
constexpr int HeaderLines = 3; // title, blank, column headers
constexpr int FooterLines = 2;

} // namespace

ChannelPrinter::ChannelPrinter(const ChannelTable &cells, const AppState &state, const QString &date)
    : m_cells(cells)
    , m_state(state)
    , m_date(date)
{
}

QList<QList<int>> ChannelPrinter::pages(int rowsPerPage) const
{
    QList<QList<int>> pages;
    // print() can arrive at zero or a negative count on a very low page; one row a page is the
    // least.
    rowsPerPage = std::max(rowsPerPage, 1);
    for (int row = 1; row <= m_cells.channelCount(); ++row) {
        if (m_cells.isRowEmpty(row))
            continue;
        // A page is opened only when a channel needs it: 45 programmed channels at 20 rows a page
        // give pages of 20, 20 and 5.
        if (pages.isEmpty() || pages.last().size() >= rowsPerPage)
            pages.append(QList<int>());
        pages.last().append(row);
    }
    if (pages.isEmpty())
        pages.append(QList<int>()); // a table without channels still prints its headers
    return pages;
}

void ChannelPrinter::print(QPagedPaintDevice &device) const
{
    QPainter painter(&device);
    QFont font = painter.font();
    font.setPointSize(FontPoints);
    painter.setFont(font);
    const double rowHeight = painter.fontMetrics().height() * 1.5;
    // A device 1000 units high with rows of 40 has 25 lines; five go to header and footer, which
    // leaves 20 channels.
    const int usableRows = int(device.height() / rowHeight) - HeaderLines - FooterLines;
    const QList<QList<int>> allPages = pages(usableRows);
    for (int page = 0; page < allPages.size(); ++page) {
        // The painter starts on the first page, so a new one is asked for only between pages.
        if (page > 0)
            device.newPage();
        paintPage(painter, allPages[page], page + 1, int(allPages.size()), rowHeight);
    }
}

void ChannelPrinter::paintPage(
    QPainter &painter, const QList<int> &rows, int page, int pageCount, double rowHeight) const
{
    const double width = painter.device()->width();
    const double height = painter.device()->height();
    const auto line = [&](int index) { return QRectF(0, index * rowHeight, width, rowHeight); };

    painter.drawText(line(0), Qt::AlignLeft | Qt::AlignVCenter, ProductName + QStringLiteral("   ") + m_state.FileName);
    painter.drawText(line(0), Qt::AlignRight | Qt::AlignVCenter, m_date);

    const int weightSum = printedWeightSum();
    const auto drawRow = [&](int lineIndex, int tableRow, bool header) {
        double x = 0;
        // The painter keeps its font between calls, so each row sets bold or regular itself.
        QFont font = painter.font();
        font.setBold(header);
        painter.setFont(font);
        for (int column = 0; column < ChannelTable::ColumnCount; ++column) {
            if (!isPrinted(column))
                continue;
            const double columnWidth = width * ColumnWeights[std::size_t(column)] / weightSum;
            const QRectF cell(x, lineIndex * rowHeight, columnWidth, rowHeight);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, m_cells.cell(tableRow, column));
            x += columnWidth;
        }
    };
    drawRow(2, 0, true);
    for (int k = 0; k < rows.size(); ++k)
        drawRow(HeaderLines + k, rows[k], false);

    const QRectF footer(0, height - rowHeight, width, rowHeight);
    painter.drawText(footer, Qt::AlignCenter, m_state.text(TextId::PageOfPages).arg(page).arg(pageCount));
}

} // namespace vx48
