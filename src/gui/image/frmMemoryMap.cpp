#include "gui/image/frmMemoryMap.h"

#include "core/image/MemoryImage.h"
#include "core/image/MemoryMapModel.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace vx48 {

namespace {

// The grid is planned in nineteenths of its width: two for the header column, one for each of the
// 16 data columns, and one left for the vertical scroll bar. It is then narrowed a little, and is
// as high as the header row and 16 data rows with a few pixels to spare for its frame.
constexpr int GridWidthInColumns = 19;
constexpr int HeaderColumnInColumns = 2;
constexpr int GridNarrowing = 2;
constexpr int VisibleRows = 17;
constexpr int GridExtraHeight = 7;

// A data column is wide enough for this text, so that its two digits stand apart from their
// neighbours.
constexpr QStringView DataColumnText = u"0000";
// The labels under the grid are wide enough for their longest text.
constexpr QStringView AddressDesignText = u"0000";
constexpr QStringView ValueDesignText = u"000";

QPushButton *createButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QLabel *createValueLabel(const QString &objectName, QStringView designText, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics = label->fontMetrics();
    label->setMinimumWidth(
        metrics.horizontalAdvance(designText.toString()) + 2 * label->frameWidth() + 2 * metrics.averageCharWidth());
    return label;
}

// A key without Ctrl, Alt or Meta: those keep their meaning as shortcuts.
bool isPlainKey(const QKeyEvent &event)
{
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnterKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool isKeypadSeparator(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Comma || event.key() == Qt::Key_Period) && (event.modifiers() & Qt::KeypadModifier);
}

// The digit of the keys 0..9 (typed or on the keypad) and A..F, whatever the case they type; a
// null QChar for any other key.
QChar hexDigitOfKey(const QKeyEvent &event)
{
    const int key = event.key();
    if (key < Qt::Key_0 || key > Qt::Key_F)
        return {};
    return MemoryMapModel::typedHexDigit(QChar(char16_t(key)));
}

// Focus lost to another window or to a popup comes back to the box with its window: the edit stays open.
bool leavesTheWindow(const QFocusEvent &event)
{
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

} // namespace

frmMemoryMap::frmMemoryMap(MemoryImage &image, int languageIndex, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_image(image)
    , m_loaded(image)
    , m_model(new MemoryMapModel(image, this))
    , m_grid(createGrid())
    , m_edit(createEditBox())
{
    setObjectName(QStringLiteral("frmMemoryMap"));
    setWindowTitle(QStringLiteral("Memory Map"));

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_grid);
    layout->addLayout(createBottomRow());
    sizeGrid();
    showTexts(languageIndex);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmMemoryMap::showCurrentCell);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &frmMemoryMap::showCurrentCell);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmMemoryMap::cancelEdit);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frmMemoryMap::cancelEdit);

    m_grid->setCurrentIndex(m_model->index(0, 0));
    showCurrentCell();
    m_grid->setFocus();
}

void frmMemoryMap::showTexts(int languageIndex)
{
    const auto text = [languageIndex](TextId id) { return TextTable::builtIn().text(id, languageIndex); };
    m_grid->setAccessibleName(text(TextId::MemoryMapName));
    m_edit->setAccessibleName(text(TextId::ByteValueName));
    m_address->setAccessibleName(text(TextId::AddressName));
    m_value->setAccessibleName(text(TextId::DecimalValueName));
    findChild<QPushButton *>(QStringLiteral("cmdOK"))->setText(text(TextId::Ok));
    findChild<QPushButton *>(QStringLiteral("cmdCancel"))->setText(text(TextId::Cancel));
}

QTableView *frmMemoryMap::createGrid()
{
    auto *grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("msgMemory"));
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the buttons.
    grid->setTabKeyNavigation(false);
    grid->setCornerButtonEnabled(false);
    grid->setWordWrap(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(true);
    }
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    return grid;
}

// The edit box lives in the grid's viewport, so that it stays over its cell.
QLineEdit *frmMemoryMap::createEditBox()
{
    auto *edit = new QLineEdit(m_grid->viewport());
    edit->setObjectName(QStringLiteral("txtMemory"));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(MemoryMapModel::CellTextLength);
    // Reached only by starting an edit, never by Tab.
    edit->setFocusPolicy(Qt::ClickFocus);
    // Text arrives only through the keys filtered below.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->hide();
    edit->installEventFilter(this);
    return edit;
}

QHBoxLayout *frmMemoryMap::createBottomRow()
{
    m_address = createValueLabel(QStringLiteral("lblAddr"), AddressDesignText, this);
    auto *equals = new QLabel(QStringLiteral("="), this);
    equals->setObjectName(QStringLiteral("lblEquals"));
    m_value = createValueLabel(QStringLiteral("LblValue"), ValueDesignText, this);

    QPushButton *ok = createButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"), this);
    QPushButton *cancel = createButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &frmMemoryMap::storeAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_grid, ok);
    setTabOrder(ok, cancel);

    auto *row = new QHBoxLayout;
    row->addWidget(m_address);
    row->addWidget(equals);
    row->addWidget(m_value);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void frmMemoryMap::sizeGrid()
{
    QHeaderView *columns = m_grid->horizontalHeader();
    QHeaderView *rows = m_grid->verticalHeader();
    // The smallest row the headers draw their text in.
    const int rowHeight = rows->minimumSectionSize();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    // The spare nineteenth must hold the scroll bar, the frame and the narrowing.
    const int plannedColumn = qMax(m_grid->fontMetrics().horizontalAdvance(DataColumnText.toString()),
        scrollBar + 2 * m_grid->frameWidth() + GridNarrowing);
    const int plannedWidth = GridWidthInColumns * plannedColumn;

    const int dataColumn = plannedWidth / GridWidthInColumns;
    columns->setMinimumSectionSize(dataColumn);
    columns->setDefaultSectionSize(dataColumn);
    columns->setFixedHeight(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
    rows->setFixedWidth(HeaderColumnInColumns * dataColumn);
    m_grid->setFixedSize(plannedWidth - GridNarrowing, VisibleRows * rowHeight + GridExtraHeight);
}

bool frmMemoryMap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return gridKeyPress(static_cast<const QKeyEvent &>(*event));
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<const QMouseEvent &>(*event).button() == Qt::LeftButton && !isEditing()) {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            BeginCellEdit(current.row(), current.column());
        return false;
    }
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress)
            return editKeyPress(static_cast<const QKeyEvent &>(*event));
        if (event->type() == QEvent::FocusOut && !leavesTheWindow(static_cast<const QFocusEvent &>(*event)))
            commitEdit();
    }
    return QDialog::eventFilter(watched, event);
}

// Keys that start an edit; every other key keeps its meaning in the grid.
bool frmMemoryMap::gridKeyPress(const QKeyEvent &event)
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !isPlainKey(event))
        return false;
    if (isEnterKey(event) || isKeypadSeparator(event)) {
        BeginCellEdit(current.row(), current.column());
        return true;
    }
    const QChar digit = hexDigitOfKey(event);
    if (digit.isNull())
        return false;
    BeginCellEdit(current.row(), current.column());
    m_edit->setText(digit);
    return true;
}

// The box takes hexadecimal digits, Backspace, Enter and Esc; every other key is dropped.
bool frmMemoryMap::editKeyPress(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Backspace)
        return false;
    if (!isPlainKey(event))
        return true;
    if (isEnterKey(event)) {
        enterEdit();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        cancelEdit();
        return true;
    }
    if (event.text().size() == 1)
        typeDigit(MemoryMapModel::typedHexDigit(event.text().front()));
    return true;
}

void frmMemoryMap::typeDigit(QChar digit)
{
    if (!digit.isNull() && MemoryMapModel::acceptsTypedDigit(int(m_edit->text().size()), m_edit->hasSelectedText()))
        m_edit->insert(digit);
}

void frmMemoryMap::BeginCellEdit(int row, int column)
{
    const QModelIndex cell = m_model->index(row, column);
    if (!cell.isValid())
        return;
    // Bring the cell into view before the edit starts: a scroll during the edit ends it.
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);

    m_editCell = cell;
    m_savedCellText = m_model->cellText(row, column);
    m_edit->setGeometry(m_grid->visualRect(cell));
    m_edit->setText(m_savedCellText);
    m_edit->show();
    m_edit->selectAll();
    m_edit->setFocus();
}

// Focus left the box: the cell takes its text.
void frmMemoryMap::commitEdit()
{
    if (isEditing())
        endEdit(m_edit->text());
}

// Esc or a scroll: the cell keeps its text from before the edit.
void frmMemoryMap::cancelEdit()
{
    if (isEditing())
        endEdit(m_savedCellText);
}

// Enter: the cell takes the box's text and the next cell becomes current.
void frmMemoryMap::enterEdit()
{
    const QModelIndex cell = m_editCell;
    endEdit(m_edit->text());
    m_grid->setCurrentIndex(m_model->cellAfter(cell));
}

void frmMemoryMap::endEdit(const QString &cellText)
{
    const QModelIndex cell = m_editCell;
    // Browsing again before the focus moves, so that the box's focus-out does not store a second time.
    m_editCell = QPersistentModelIndex();
    m_model->setCellText(cell.row(), cell.column(), cellText);
    if (m_edit->hasFocus())
        m_grid->setFocus();
    m_edit->hide();
}

void frmMemoryMap::showCurrentCell()
{
    const QModelIndex current = m_grid->currentIndex();
    m_address->setText(MemoryMapModel::addressText(current.row(), current.column()));
    m_value->setText(m_model->valueText(current.row(), current.column()));
}

bool frmMemoryMap::hasUnappliedEdits() const
{
    if (isEditing()
        && MemoryMapModel::completedCellText(m_edit->text())
            != m_model->cellText(m_editCell.row(), m_editCell.column()))
        return true;
    MemoryImage table;
    m_model->storeInto(table);
    return !(table == m_loaded);
}

void frmMemoryMap::storeAndClose()
{
    commitEdit();
    m_model->storeInto(m_image);
    accept();
}

} // namespace vx48
