/*
 * Draws a grid cell directly with the painter in three layers: background, text, focus frame. An
 * ordinary unselected cell gets no fill, so the view's own background shows through.
 */
#include "gui/channels/ChannelCellDelegate.h"

#include "core/channels/ChannelTable.h"

#include <QApplication>
#include <QPainter>

namespace vx48 {

void ChannelCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // A selection in a window that is not active takes the palette's inactive colours.
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    else if (index.column() == ChannelTable::ChannelColumn)
        painter->fillRect(option.rect, option.palette.button());

    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the base part is assigned, which brings the rectangle, state and palette into the
        // focus option.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        // An option without a widget falls back to the application's style.
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace vx48
