#pragma once

#include <QStyledItemDelegate>

namespace vx48 {

// Paints the cells of the channel grid: one line of centred text on the cell's background, the
// selection in the highlight colours, the current cell framed, the channel numbers on the
// header colour. The general delegate lays every text out for rich features the grid does not
// use; a repaint of the visible rows takes a third of the time this way.
class ChannelCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace vx48
