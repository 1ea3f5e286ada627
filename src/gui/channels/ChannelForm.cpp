#include "channels/ChannelForm.h"

#include "app/AppState.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace vx48 {

namespace {

// Window measures are given in 1/1440 inch; 15 of them make a pixel at 96 dots per inch.
int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

constexpr int ScrollBarTwips = 320;
constexpr int WindowHeightTwips = 9000;
constexpr int WindowExtraWidthTwips = 300;
constexpr int VisibleRowsWithoutScroll = 16;

// Paints the channel numbers in the colour of the header, as a fixed column.
class FixedColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = option->palette.button();
    }
};

} // namespace

ChannelForm::ChannelForm(MemoryImage &image, AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_state(state)
    , m_table(state.ChannelCount, this)
    , m_grid(new QTableView(this))
    , m_chUp(new QPushButton(this))
    , m_chDown(new QPushButton(this))
    , m_chDel(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("ChannelForm"));
    m_grid->setObjectName(QStringLiteral("ChannelGrid"));
    m_chUp->setObjectName(QStringLiteral("CmdCHUp"));
    m_chDown->setObjectName(QStringLiteral("CmdCHDown"));
    m_chDel->setObjectName(QStringLiteral("CmdCHDel"));
    m_close->setObjectName(QStringLiteral("Command1"));

    m_grid->setModel(&m_table);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setItemDelegateForColumn(ChannelTable::ChannelColumn, new FixedColumnDelegate(m_grid));
    layOutGrid();

    // Moving and deleting channels come with cell editing; until then the buttons are inert.
    for (QPushButton *button : {m_chUp, m_chDown, m_chDel})
        button->setEnabled(false);
    m_close->hide();
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_chUp);
    buttons->addWidget(m_chDown);
    buttons->addWidget(m_chDel);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    m_grid->setCurrentIndex(m_table.index(0, ChannelTable::RxFreqColumn));
    RefreshChannel();
}

void ChannelForm::layOutGrid()
{
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    const int rowHeight = m_grid->fontMetrics().height() + 3;
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    header->setFixedHeight(rowHeight);

    int widthTwips = 0;
    for (int column = 0; column < ChannelTable::ColumnCount; ++column) {
        const int twips = ChannelTable::columnWidthTwips(column);
        m_grid->setColumnHidden(column, twips == 0);
        if (twips > 0)
            m_grid->setColumnWidth(column, twipsToPixels(twips));
        widthTwips += twips;
    }
    if (m_state.ChannelCount > VisibleRowsWithoutScroll)
        widthTwips += ScrollBarTwips;
    m_grid->setFixedSize(twipsToPixels(widthTwips), 28 * rowHeight + twipsToPixels(80));
}

QSize ChannelForm::preferredWindowSize() const
{
    return {m_grid->width() + twipsToPixels(WindowExtraWidthTwips), twipsToPixels(WindowHeightTwips)};
}

void ChannelForm::LoadChannelCaptions()
{
    m_table.setLanguageIndex(m_state.LanguageIndex);
    m_table.LoadChannelCaptions();
    setWindowTitle(m_state.text(1100));
    m_close->setText(m_state.text(1135));
    m_chUp->setText(m_state.text(1400));
    m_chDown->setText(m_state.text(1401));
    m_chDel->setText(m_state.text(1402));
}

void ChannelForm::RefreshChannel()
{
    const QModelIndex current = m_grid->currentIndex();
    LoadChannelCaptions();
    m_table.LoadChannelTable(m_image);
    m_grid->setCurrentIndex(current.isValid() ? m_table.index(current.row(), current.column())
                                              : m_table.index(0, ChannelTable::RxFreqColumn));
}

void ChannelForm::SaveCHData()
{
    m_table.SaveCHData(m_image);
}

QPoint ChannelForm::CurrentCell() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? QPoint(current.row() + 1, current.column()) : QPoint(1, 1);
}

} // namespace vx48
