/*
 * Shows the channel table in a grid and edits it through a text box or a list laid over the
 * current cell. Key and mouse events come in through eventFilter(), and ShowCellEditor() records
 * the edited cell and which kind of editor is open. Committing closes the editor and pushes the
 * changed row to the undo stack, which applies it to the table. The image is touched only by
 * RefreshChannel(), which loads the table from it, and SaveCHData(), which writes it back. Grid
 * model rows count from 0, table rows from 1, with row 0 holding the captions.
 */
#include "gui/channels/ChannelForm.h"

#include "core/channels/ChannelEditRules.h"
#include "core/channels/ChannelRowsEdit.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelCellDelegate.h"
#include "gui/channels/ChannelEditCommand.h"
#include "gui/channels/ChannelGridModel.h"
#include "gui/widgets/GestureFilter.h"
#include "gui/widgets/Prompter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QUndoStack>
#include <QValidator>

#include <algorithm>
#include <set>

namespace vx48 {

namespace Rules = ChannelEditRules;

namespace {

// Window measures are given in 1/1440 inch; 15 of them make a pixel at 96 dots per inch.
int twipsToPixels(int twips)
{
    // Adding 7 rounds to the nearest pixel: 320 gives 327 / 15 = 21, and 200 gives 207 / 15 = 13.
    return (twips + 7) / 15;
}

constexpr int ScrollBarTwips = 320;
constexpr int WindowHeightTwips = 9000;
constexpr int WindowExtraWidthTwips = 300;
constexpr int VisibleRowsWithoutScroll = 16;
constexpr int Margin = 4;
constexpr int ListRowsShown = 20;

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The index into m_cboChannel for an editor kind. The default stands for the three-item list;
// ShowCellEditor() returns before asking for the kinds that have no list.
int listNumberOf(Rules::Editor editor)
{
    switch (editor) {
    case Rules::Editor::ToneList:
        return 0;
    case Rules::Editor::TwoItems:
        return 1;
    default:
        return 2;
    }
}

} // namespace

// The characters a cell's text editor takes; letters of a name become capitals.
class CellTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    void setColumn(int column) { m_column = column; }

    // Refuses a wrong character at once: there is no Intermediate result, so the line edit never
    // holds text that breaks the column's rules. An empty text is acceptable.
    State validate(QString &input, int &) const override
    {
        if (input.size() > Rules::maxTextLength(m_column))
            return Invalid;
        if (m_column != ChannelTable::NameColumn)
            return std::all_of(input.cbegin(), input.cend(), Rules::isFrequencyCharacter) ? Acceptable : Invalid;
        // Done before the character checks, so a typed small letter is judged, and kept, as its
        // capital.
        input = input.toUpper();
        if (!input.isEmpty() && !Rules::isNameStartCharacter(input.front()))
            return Invalid;
        // The first character has been checked above by its own rule; an empty text has none to
        // skip.
        return std::all_of(input.cbegin() + (input.isEmpty() ? 0 : 1), input.cend(), Rules::isNameCharacter)
            ? Acceptable
            : Invalid;
    }

private:
    int m_column = ChannelTable::RxFreqColumn;
};

ChannelForm::ChannelForm(MemoryImage &image, AppState &state, ChannelTable &table, QUndoStack &undoStack,
    Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_state(state)
    , m_table(table)
    , m_undoStack(undoStack)
    , m_prompter(prompter)
    , m_model(new ChannelGridModel(table, this))
    , m_grid(new QTableView(this))
    , m_txtChannel(new QLineEdit(m_grid->viewport()))
    , m_textValidator(new CellTextValidator(m_txtChannel))
    , m_editorLabel(new QLabel(m_grid->viewport()))
    , m_buttonRow(new QWidget(this))
    , m_chUp(new QPushButton(m_buttonRow))
    , m_chDown(new QPushButton(m_buttonRow))
    , m_chDel(new QPushButton(m_buttonRow))
    , m_close(new QPushButton(m_buttonRow))
{
    setObjectName(QStringLiteral("ChannelForm"));
    m_grid->setObjectName(QStringLiteral("ChannelGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the buttons; the arrow keys move between cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setItemDelegate(new ChannelCellDelegate(m_grid));
    // Key presses arrive at the grid itself but mouse events at its viewport, so both are watched.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    layOutGrid();

    createEditors();
    createButtonRow();

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!current.isValid())
            return;
        // The channel numbers are a fixed column: the arrow keys stop at the receive frequency.
        if (current.column() == ChannelTable::ChannelColumn) {
            // This calls the handler again with the new column, and that call records the cell;
            // hence the return without recording column 0.
            m_grid->setCurrentIndex(current.siblingAtColumn(ChannelTable::RxFreqColumn));
            return;
        }
        m_table.setCurrentCell({current.row() + 1, current.column()});
    });
    // The open editor stays over its own cell when the grid scrolls or its columns change.
    for (QScrollBar *bar : {m_grid->horizontalScrollBar(), m_grid->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &ChannelForm::placeEditor);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &ChannelForm::placeEditor);

    setCurrentCell({1, ChannelTable::RxFreqColumn});
    RefreshChannel();
    layOutWindow();
}

void ChannelForm::createEditors()
{
    m_editorLabel->setObjectName(QStringLiteral("lblEditor"));
    m_editorLabel->setTextFormat(Qt::PlainText);
    m_editorLabel->hide();
    m_txtChannel->setObjectName(QStringLiteral("txtChannel"));
    m_txtChannel->setValidator(m_textValidator);
    m_txtChannel->setAlignment(Qt::AlignCenter);
    m_txtChannel->setFrame(false);
    m_txtChannel->hide();
    // The filter sees Enter, Escape and the loss of focus before the editor does.
    m_txtChannel->installEventFilter(this);
    for (int k = 0; k < int(m_cboChannel.size()); ++k) {
        auto *list = new QComboBox(m_grid->viewport());
        list->setObjectName(QStringLiteral("CboChannel%1").arg(k));
        // A scrolled popup of a screenful, rather than one as tall as the 313 tones.
        list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        list->setMaxVisibleItems(ListRowsShown);
        list->hide();
        list->installEventFilter(this);
        m_cboChannel[std::size_t(k)] = list;
    }
}

void ChannelForm::createButtonRow()
{
    m_buttonRow->setObjectName(QStringLiteral("ButtonRow"));
    m_chUp->setObjectName(QStringLiteral("CmdCHUp"));
    m_chDown->setObjectName(QStringLiteral("CmdCHDown"));
    m_chDel->setObjectName(QStringLiteral("CmdCHDel"));
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->hide();
    connect(m_chUp, &QPushButton::clicked, this, &ChannelForm::CmdCHUp);
    connect(m_chDown, &QPushButton::clicked, this, &ChannelForm::CmdCHDown);
    connect(m_chDel, &QPushButton::clicked, this, &ChannelForm::CmdCHDel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    for (QPushButton *button : {m_chUp, m_chDown, m_chDel, m_close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
}

void ChannelForm::setMemoryMapGesture(const AccessGesture &gesture)
{
    // A second call replaces the earlier gesture. On the first call nothing is found, and deleting
    // a null pointer does nothing.
    delete m_buttonRow->findChild<GestureFilter *>(QString(), Qt::FindDirectChildrenOnly);
    auto *filter = new GestureFilter(*m_buttonRow, gesture);
    connect(filter, &GestureFilter::performed, this, [this] {
        // Commits an open editor and writes the table to the image first, so that whoever shows
        // the memory map finds the latest edits in it.
        SaveCHData();
        emit memoryMapRequested();
    });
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
        // A width of 0 marks a column that is not shown; it adds nothing to the grid's width.
        m_grid->setColumnHidden(column, twips == 0);
        if (twips > 0)
            m_grid->setColumnWidth(column, twipsToPixels(twips));
        widthTwips += twips;
    }
    if (m_table.channelCount() > VisibleRowsWithoutScroll)
        widthTwips += ScrollBarTwips;
    // The 28 row heights include the header, which is as tall as a row. With rows of 20 pixels the
    // height is 28 * 20 + 5 = 565.
    m_naturalGridSize = QSize(twipsToPixels(widthTwips), 28 * rowHeight + twipsToPixels(80));
}

// The grid keeps its natural size while the window holds it, and otherwise shrinks with the window.
void ChannelForm::layOutWindow()
{
    const QPoint origin(Margin, Margin);
    int width = m_naturalGridSize.width();
    // A window 600 pixels wide holds a grid of up to 583 (600 - 4 - 13). For a wider grid the
    // width becomes (600 - 23) * 0.97, cut to 559.
    if (width + origin.x() + twipsToPixels(200) > this->width())
        width = int((this->width() - twipsToPixels(350)) * 0.97);
    int height = m_naturalGridSize.height();
    // The same for the height, with more left over for the buttons: a window 500 high that is too
    // low gives (500 - 23) * 0.8, cut to 381.
    if (height + origin.y() + twipsToPixels(500) > this->height())
        height = int((this->height() - twipsToPixels(350)) * 0.8);
    // In a very small window the subtraction goes below zero, so both sizes stop at 0.
    m_grid->setGeometry(QRect(origin, QSize(std::max(width, 0), std::max(height, 0))));
    const int buttonHeight = m_buttonRow->sizeHint().height();
    // QRect::bottom() is the last row of pixels inside the grid, hence the 1 before the margin.
    m_buttonRow->setGeometry(origin.x(), m_grid->geometry().bottom() + 1 + Margin, std::max(width, 0), buttonHeight);
    placeEditor();
}

void ChannelForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutWindow();
}

void ChannelForm::mousePressEvent(QMouseEvent *event)
{
    // A click on the window's background ends the edit in progress.
    TransferFocus();
    QWidget::mousePressEvent(event);
}

// The natural grid width plus 20 pixels, by a fixed 600 pixels.
QSize ChannelForm::preferredWindowSize() const
{
    return {m_naturalGridSize.width() + twipsToPixels(WindowExtraWidthTwips), twipsToPixels(WindowHeightTwips)};
}

void ChannelForm::LoadChannelCaptions()
{
    // The table needs the language before it loads its captions, and the tone list is taken from
    // it after that.
    m_table.setLanguageIndex(m_state.LanguageIndex);
    m_table.LoadChannelCaptions();
    setWindowTitle(m_state.text(TextId::ChannelInformation));
    m_grid->setAccessibleName(m_state.text(TextId::ChannelInformation));
    m_close->setText(m_state.text(TextId::Close));
    m_chUp->setText(m_state.text(TextId::ChannelUp));
    m_chDown->setText(m_state.text(TextId::ChannelDown));
    m_chDel->setText(m_state.text(TextId::ChannelDelete));
    QComboBox &tones = list(0);
    // The long list is filled again only when its length differs. Its first entry, which depends
    // on the language, is renewed each time the list opens.
    if (tones.count() != m_table.toneList().size()) {
        tones.clear();
        tones.addItems(m_table.toneList());
    }
}

void ChannelForm::RefreshChannel()
{
    // The image is replaced: an edit still open belongs to what was there before.
    closeEditorWithoutCommit();
    LoadChannelCaptions();
    m_table.LoadChannelTable(m_image);
}

void ChannelForm::SaveCHData()
{
    // An edit still open is committed to the table first; otherwise the image would be saved
    // without it.
    TransferFocus();
    m_table.SaveCHData(m_image);
}

// Ends an open edit by taking it, as Enter does, but leaves the current cell where it is. Without
// an open editor it does nothing, so it can be called at any time.
void ChannelForm::TransferFocus()
{
    if (m_open == OpenEditor::Text)
        commitTextEditor(false);
    else if (m_open == OpenEditor::List)
        commitList(false);
}

void ChannelForm::setCurrentCell(Cell cell)
{
    // The table is told directly as well, because the grid reports no change when the index is
    // already current.
    m_table.setCurrentCell(cell);
    const QModelIndex index = m_model->cellIndex(cell.row, cell.column);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

QList<int> ChannelForm::selectedRows() const
{
    // The set puts the rows in ascending order, whatever order they were selected in.
    std::set<int> rows;
    // Only rows selected across all their columns count here. With channels 3 to 5 selected by
    // number the result is 3, 4, 5; with a few cells selected in row 7 it is the current row
    // alone.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows.insert(index.row() + 1);
    if (rows.empty() && CurrentCell().row >= 1 && CurrentCell().row <= m_table.channelCount())
        rows.insert(CurrentCell().row);
    return {rows.cbegin(), rows.cend()};
}

void ChannelForm::pushEdit(const ChannelRowsEdit &edit)
{
    // An edit that changes nothing leaves no step to undo.
    if (edit.isEmpty())
        return;
    // Pushing runs redo() at once, so the table already holds the change when this returns; the
    // callers that then choose the next cell rely on it. The command keeps a pointer to this form
    // and a reference to the table, so both must outlive the step.
    m_undoStack.push(new ChannelEditCommand(m_table, edit, [this](int row) { revealRow(row); }));
}

void ChannelForm::revealRow(int row)
{
    // There is no channel row below 1 to show.
    if (row < 1)
        return;
    // The undo or redo has already changed the table; committing an open editor now would push a
    // new edit in the middle of it.
    closeEditorWithoutCommit();
    setCurrentCell({row, std::max(CurrentCell().column, int(ChannelTable::RxFreqColumn))});
}

bool ChannelForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_grid && type == QEvent::KeyPress)
        return gridKeyPressed(*static_cast<QKeyEvent *>(event));
    if (watched == m_grid->viewport()) {
        if (type == QEvent::MouseButtonPress)
            return gridMousePressed(*static_cast<QMouseEvent *>(event));
        if (type == QEvent::MouseButtonRelease)
            gridMouseReleased(*static_cast<QMouseEvent *>(event));
        // Releases are only observed: the grid still handles them itself.
        return false;
    }
    // Only the editor in use is heard. With none open the pointer is null and matches no object,
    // so events of the hidden editors pass through.
    if (watched == openEditorWidget()) {
        if (type == QEvent::FocusOut)
            editorFocusLost(*static_cast<QFocusEvent *>(event));
        else if (type == QEvent::KeyPress && m_open == OpenEditor::Text)
            return textEditorKeyPressed(*static_cast<QKeyEvent *>(event));
        else if (type == QEvent::KeyPress && m_open == OpenEditor::List)
            return listKeyPressed(*static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool ChannelForm::gridKeyPressed(const QKeyEvent &key)
{
    // A key an open editor did not take (an arrow key in the text box, say) comes on to the grid:
    // it must not move the current cell away from the cell being edited.
    if (m_open != OpenEditor::None)
        return true;
    if (isEnter(key)) {
        editCurrentCell();
        return true;
    }
    // Must come before the typing below: Shift+Space also carries a printable text and would
    // otherwise be typed into the cell.
    if (key.modifiers() == Qt::ShiftModifier && selectRowsByKey(key.key()))
        return true;
    const QString text = key.text();
    // With Ctrl, Alt or Meta the key is a command and not typing, so it goes on to the grid.
    const bool command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (text.size() == 1 && text.front().isPrint() && !command) {
        typeOnGrid(text.front());
        return true; // keys the cell does not take are ignored, not used to search the grid
    }
    return false;
}

bool ChannelForm::gridMousePressed(const QMouseEvent &press)
{
    // Remembered for the release, which opens an editor only over the cell where the press began.
    m_pressedIndex = m_grid->indexAt(press.position().toPoint());
    // The channel numbers select whole rows, for the Edit commands.
    if (press.button() == Qt::LeftButton && m_pressedIndex.isValid()
        && m_pressedIndex.column() == ChannelTable::ChannelColumn) {
        selectChannelRows(m_pressedIndex.row() + 1, press.modifiers());
        // Forgotten, so that the release of this click does not open an editor.
        m_pressedIndex = {};
        // The press is consumed, or the grid would replace the row selection with its own.
        return true;
    }
    return false;
}

void ChannelForm::gridMouseReleased(const QMouseEvent &release)
{
    const QModelIndex released = m_grid->indexAt(release.position().toPoint());
    const bool extendsSelection = release.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Dragging from one cell to another selects cells and must not open an editor, nor must a
    // click with Shift or Ctrl, which extends the selection.
    const bool plainClick = released.isValid() && released == m_pressedIndex && !extendsSelection;
    m_pressedIndex = {};
    if (release.button() == Qt::LeftButton && plainClick)
        editCurrentCell();
}

// Shift+Space selects the current cell's channel as a whole row, as a click on its number does;
// while whole rows are selected, Shift and an arrow, Page Up or Page Down extend them, the current
// cell moving along. False for the other keys, which select cells.
bool ChannelForm::selectRowsByKey(int key)
{
    const int row = CurrentCell().row;
    if (key == Qt::Key_Space) {
        selectChannelRows(row, Qt::NoModifier);
        return true;
    }
    // Extending needs a row to start from, and the current row still selected as a whole;
    // otherwise the grid handles the key as usual.
    if (m_rowAnchor < 1 || !m_grid->selectionModel()->isRowSelected(row - 1))
        return false;
    // One row less than fits, so that a row stays in sight: a viewport 300 high with rows of 20
    // gives 15 - 1 = 14. The inner max() avoids a division by zero, the outer one keeps the step
    // at 1 or more.
    const int page = std::max(1, m_grid->viewport()->height() / std::max(1, m_grid->rowHeight(0)) - 1);
    int target = row;
    switch (key) {
    case Qt::Key_Up:
        target = row - 1;
        break;
    case Qt::Key_Down:
        target = row + 1;
        break;
    case Qt::Key_PageUp:
        target = row - page;
        break;
    case Qt::Key_PageDown:
        target = row + page;
        break;
    default:
        return false;
    }
    // Page Up from row 3 with a page of 14 gives -11 and stops at row 1.
    target = std::clamp(target, 1, m_table.channelCount());
    selectChannelRows(target, Qt::ShiftModifier);
    m_grid->scrollTo(m_model->cellIndex(target, CurrentCell().column));
    return true;
}

void ChannelForm::selectChannelRows(int row, Qt::KeyboardModifiers modifiers)
{
    TransferFocus();
    QItemSelectionModel &selection = *m_grid->selectionModel();
    // Shift selects from the anchor to the row in either direction, and the anchor stays. With the
    // anchor at 5, Shift and row 2 select 2 to 5, and Shift and row 8 then select 5 to 8. Without
    // an anchor, Shift selects just the row.
    const int first = modifiers & Qt::ShiftModifier && m_rowAnchor > 0 ? std::min(m_rowAnchor, row) : row;
    const int last = modifiers & Qt::ShiftModifier && m_rowAnchor > 0 ? std::max(m_rowAnchor, row) : row;
    if (!(modifiers & Qt::ShiftModifier))
        m_rowAnchor = row;
    const QItemSelection rows(m_model->cellIndex(first, 0), m_model->cellIndex(last, ChannelTable::LastColumn));
    // Ctrl adds or removes the rows and keeps the rest of the selection; otherwise they replace
    // it.
    const auto command
        = modifiers & Qt::ControlModifier ? QItemSelectionModel::Toggle : QItemSelectionModel::ClearAndSelect;
    // Column 0 as the current cell would be redirected by the currentChanged handler, which would
    // disturb the selection.
    const int column = std::max(CurrentCell().column, int(ChannelTable::RxFreqColumn));
    // NoUpdate moves the current cell without selecting anything; the next line alone decides what
    // is selected.
    selection.setCurrentIndex(m_model->cellIndex(row, column), QItemSelectionModel::NoUpdate);
    selection.select(rows, command);
}

void ChannelForm::editCurrentCell()
{
    const Cell cell = CurrentCell();
    // The rules may name another column to edit than the one clicked; the current cell then moves
    // there first, since ShowCellEditor() works on the current cell.
    const int column = Rules::editorColumn(m_table, cell.row, cell.column);
    if (column != cell.column)
        setCurrentCell({cell.row, column});
    ShowCellEditor();
}

void ChannelForm::typeOnGrid(QChar c)
{
    const Cell cell = CurrentCell();
    const auto start = Rules::startByTyping(m_table, cell.row, cell.column, c);
    // The rules do not let this character start an edit here, so it is ignored.
    if (!start)
        return;
    if (start->column != cell.column)
        setCurrentCell({cell.row, start->column});
    ShowCellEditor(start->text);
}

// Opens the editor that suits the current cell's column. typedText is what typing on the grid has
// produced so far; it is used only by the text box, while a list opens on the cell's present
// entry.
void ChannelForm::ShowCellEditor(std::optional<QString> typedText)
{
    const Cell cell = CurrentCell();
    const int column = cell.column;
    const QString text = m_table.cell(cell.row, column);
    const Rules::Editor editor = Rules::editorFor(column);
    m_editorCell = cell;
    switch (editor) {
    case Rules::Editor::None:
        return;
    case Rules::Editor::Text:
        m_textValidator->setColumn(column);
        // Set before the text, since a limit left from another column would cut the text short.
        m_txtChannel->setMaxLength(Rules::maxTextLength(column));
        m_txtChannel->setText(typedText.value_or(text));
        // Typed text gets the cursor behind it, so the next key continues it. The cell's own text
        // is selected whole, so the next key replaces it.
        if (typedText)
            m_txtChannel->setCursorPosition(int(typedText->size()));
        else
            m_txtChannel->selectAll();
        showEditor(*m_txtChannel, OpenEditor::Text);
        return;
    case Rules::Editor::ToneList:
        // An empty cell in a tone column opens no list.
        if (text.isEmpty())
            return;
        list(0).setItemText(0, m_table.text(TextId::None));
        list(0).setCurrentIndex(Rules::openingIndex(m_table, column, text, 0));
        break;
    case Rules::Editor::TwoItems:
    case Rules::Editor::ThreeItems: {
        QComboBox &choices = list(listNumberOf(editor));
        // Read before clear(), which resets the index. It is -1 for a list that has never been
        // filled, so 0 is passed on instead.
        const int previous = choices.currentIndex();
        choices.clear();
        choices.addItems(Rules::listItems(m_table, column));
        choices.setCurrentIndex(Rules::openingIndex(m_table, column, text, std::max(previous, 0)));
        break;
    }
    }
    // Set before showEditor(), whose call to placeEditor() finds the open list through this
    // pointer.
    m_openList = &list(listNumberOf(editor));
    // Typing picks an item by its first characters; a list that opens starts a new search.
    m_openList->view()->keyboardSearch(QString());
    showEditor(*m_openList, OpenEditor::List);
}

void ChannelForm::showEditor(QWidget &editor, OpenEditor kind)
{
    // Set first, because placeEditor() and eventFilter() go by it to find the editor.
    m_open = kind;
    // A screen reader on Linux names a list by the label it has, and its own name is its entry: the
    // editor gets a hidden label as well as the name.
    const QString name
        = m_state.text(TextId::GridCellName).arg(m_editorCell.row).arg(m_table.cell(0, m_editorCell.column));
    editor.setAccessibleName(name);
    m_editorLabel->setText(name);
    m_editorLabel->setBuddy(&editor);
    placeEditor();
    editor.show();
    editor.raise();
    editor.setFocus(Qt::OtherFocusReason);
}

QWidget *ChannelForm::openEditorWidget() const
{
    switch (m_open) {
    case OpenEditor::Text:
        return m_txtChannel;
    case OpenEditor::List:
        return m_openList;
    default:
        return nullptr;
    }
}

// Lays the open editor over its own cell, which need not be the current one. Both the editors and
// visualRect() use the viewport's coordinates, so nothing is converted; without an open editor it
// does nothing.
void ChannelForm::placeEditor()
{
    if (QWidget *editor = openEditorWidget())
        editor->setGeometry(m_grid->visualRect(m_model->cellIndex(m_editorCell.row, m_editorCell.column)));
}

bool ChannelForm::textEditorKeyPressed(const QKeyEvent &key)
{
    if (isEnter(key)) {
        commitTextEditor(true);
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        cancelTextEditor();
        return true;
    }
    // Typing goes into the editor's own cell: bring it back into view first.
    m_grid->scrollTo(m_model->cellIndex(m_editorCell.row, m_editorCell.column));
    // Not consumed: the text box still has to receive the key.
    return false;
}

bool ChannelForm::listKeyPressed(const QKeyEvent &key)
{
    if (isEnter(key)) {
        commitList(true);
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        cancelList();
        return true;
    }
    // Letters and arrow keys stay with the list, which uses them to choose an entry.
    return false;
}

void ChannelForm::editorFocusLost(const QFocusEvent &focus)
{
    // The list's own popup and another application taking the focus do not end the edit.
    if (focus.reason() == Qt::PopupFocusReason || focus.reason() == Qt::ActiveWindowFocusReason)
        return;
    TransferFocus();
}

// Takes the text box's content into the table as one undo step. byEnter says whether the current
// cell then moves on, as it does after Enter, or stays, as it does when the focus is lost.
void ChannelForm::commitTextEditor(bool byEnter)
{
    if (m_open != OpenEditor::Text)
        return;
    // Cleared before the focus moves: the FocusOut this causes would otherwise reach
    // TransferFocus() and commit the same edit again.
    m_open = OpenEditor::None;
    const Cell cell = m_editorCell;
    closeIntoGrid(*m_txtChannel);
    const Rules::TextCommit commit
        = Rules::commitText(m_table, cell.row, cell.column, m_txtChannel->text(), m_state.limits());
    ChannelRowsEdit edit;
    edit.change(m_table, cell.row, commit.row);
    pushEdit(edit);
    // The warning comes after the editor is closed and the row pushed, so the message box takes no
    // focus from an open edit.
    if (commit.outOfRange)
        warn(TextId::FrequencyOutOfRange);
    if (byEnter)
        setCurrentCell(Rules::cellAfterTextEnter(m_table, cell));
}

void ChannelForm::cancelTextEditor()
{
    // Cleared first, as in commitTextEditor(); here the FocusOut would commit the very text being
    // abandoned.
    m_open = OpenEditor::None;
    closeIntoGrid(*m_txtChannel);
}

// The grid takes the focus before the editor hides: an editor hidden with the focus would pass it
// on to the next control first (CH Up), which a screen reader would announce.
void ChannelForm::closeIntoGrid(QWidget &editor)
{
    m_grid->setFocus(Qt::OtherFocusReason);
    editor.hide();
}

void ChannelForm::commitList(bool byEnter)
{
    if (m_open != OpenEditor::List)
        return;
    // Cleared before the focus moves, so that the loss of focus does not commit a second time.
    m_open = OpenEditor::None;
    const Cell cell = m_editorCell;
    closeIntoGrid(*m_openList);
    // The entry is checked against the image as well as the table. A refused nonstandard tone
    // still yields a text for the row, and the warning follows once the row is pushed.
    const Rules::ChoiceCommit commit = Rules::commitChoice(m_table, m_image, cell.column, m_openList->currentText());
    ChannelRowsEdit edit;
    edit.change(m_table, cell.row, Rules::rowWithChoice(m_table, cell.row, cell.column, commit.text));
    pushEdit(edit);
    if (commit.refusedNonstandard)
        warn(TextId::NonstandardTonesInvalid);
    if (byEnter)
        setCurrentCell(Rules::cellAfterListEnter(m_table, cell));
}

// The entry the list shows is not taken: the cell keeps its text.
void ChannelForm::cancelList()
{
    m_open = OpenEditor::None;
    closeIntoGrid(*m_openList);
}

void ChannelForm::closeEditorWithoutCommit()
{
    if (QWidget *editor = openEditorWidget()) {
        // Cleared before hiding, since hiding a focused editor takes its focus away and would
        // commit it.
        m_open = OpenEditor::None;
        editor->hide();
    }
}

void ChannelForm::warn(TextId text)
{
    m_prompter.ask(this, {QMessageBox::Warning, ProductName, m_state.text(text)});
}

// The same rows as Edit > Delete and the Del key.
void ChannelForm::CmdCHDel()
{
    // Takes the channels selected as whole rows, or the current one when there are none, and
    // clears them in a single undo step.
    pushEdit(ChannelRowsEdit::clear(m_table, selectedRows()));
}

void ChannelForm::CmdCHDown()
{
    const int row = CurrentCell().row;
    // The last channel has no row below it to change places with.
    if (row < 1 || row >= m_table.channelCount())
        return;
    moveChannel(row, row + 1);
}

void ChannelForm::CmdCHUp()
{
    const int row = CurrentCell().row;
    // The first channel has no row above it, so moving up starts at row 2.
    if (row < 2 || row > m_table.channelCount())
        return;
    moveChannel(row, row - 1);
}

// The current cell and the highlight go with the moved channel, so that pressing the same button
// again moves it one step further and what is highlighted is what the next command acts on. A
// channel selected by its number stays selected by its number.
void ChannelForm::moveChannel(int from, int to)
{
    // Asked before the current cell moves, because that replaces the selection.
    const bool wholeRow = m_grid->selectionModel()->isRowSelected(from - 1);
    // Moving channel 5 down swaps rows 5 and 6, so the neighbour takes the place left free and no
    // other row changes.
    pushEdit(ChannelRowsEdit::swap(m_table, from, to));
    setCurrentCell({to, CurrentCell().column});
    if (wholeRow)
        m_grid->selectionModel()->select(
            QItemSelection(m_model->cellIndex(to, 0), m_model->cellIndex(to, ChannelTable::LastColumn)),
            QItemSelectionModel::ClearAndSelect);
}

} // namespace vx48
