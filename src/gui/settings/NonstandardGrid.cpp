#include "gui/settings/NonstandardGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>

namespace vx48 {

namespace {

constexpr int NameColumnWidth = 53;
constexpr int ValueColumnWidth = 103;
constexpr int RowHeight = 21;

// Text that reaches the box other than by a key (a middle-click paste) is held to the same
// characters as typing.
class EditorCharacters : public QValidator
{
public:
    EditorCharacters(NonstandardKind kind, QObject *parent)
        : QValidator(parent)
        , m_kind(kind)
    {
    }

    State validate(QString &input, int &) const override
    {
        for (QChar c : input) {
            if (!acceptsEditorCharacter(m_kind, c))
                return Invalid;
        }
        return Acceptable;
    }

private:
    const NonstandardKind m_kind;
};

// A key without Ctrl, Alt or Meta: those keep their meaning as shortcuts.
bool isPlainKey(const QKeyEvent &event)
{
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnterKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// The one printable character a key types; a null QChar for any other key.
QChar typedCharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    return text.size() == 1 && text.front().isPrint() ? text.front() : QChar();
}

// Focus lost to another window or to a popup comes back to the box with its window: the edit stays open.
bool leavesTheWindow(const QFocusEvent &event)
{
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

} // namespace

NonstandardGrid::NonstandardGrid(NonstandardKind kind, QWidget *parent)
    : QTableWidget(NonstandardCount, 1, parent)
    , m_kind(kind)
    , m_editor(createEditor())
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();

    createRows();
    sizeToRows();
    setCurrentCell(0, 0);
}

void NonstandardGrid::createRows()
{
    QHeaderView *names = verticalHeader();
    names->setSectionResizeMode(QHeaderView::Fixed);
    names->setDefaultAlignment(Qt::AlignCenter);
    names->setHighlightSections(false);
    names->setSectionsClickable(false);
    names->viewport()->installEventFilter(this);

    for (int row = 0; row < NonstandardCount; ++row) {
        setVerticalHeaderItem(row, new QTableWidgetItem(nonstandardEntryName(m_kind, row + 1)));
        auto *cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        cell->setTextAlignment(Qt::AlignCenter);
        setItem(row, 0, cell);
    }
}

// The box lives in the grid's viewport, so that it stays over its cell.
QLineEdit *NonstandardGrid::createEditor()
{
    auto *editor = new QLineEdit(viewport());
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignCenter);
    editor->setMaxLength(editorMaxLength(m_kind));
    editor->setValidator(new EditorCharacters(m_kind, editor));
    // Reached only by starting an edit, never by Tab.
    editor->setFocusPolicy(Qt::ClickFocus);
    // Text arrives only through the keys filtered below.
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setAcceptDrops(false);
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor->hide();
    editor->installEventFilter(this);
    return editor;
}

// Every row shows, so the grid never scrolls under an open box.
void NonstandardGrid::sizeToRows()
{
    QHeaderView *names = verticalHeader();
    names->setMinimumSectionSize(RowHeight);
    names->setDefaultSectionSize(RowHeight);
    names->setFixedWidth(NameColumnWidth);
    setColumnWidth(0, ValueColumnWidth);
    const int frame = 2 * frameWidth();
    setFixedSize(NameColumnWidth + ValueColumnWidth + frame, NonstandardCount * RowHeight + frame);
}

void NonstandardGrid::setTexts(const Texts &texts)
{
    for (int row = 0; row < NonstandardCount; ++row)
        item(row, 0)->setText(texts[std::size_t(row)]);
}

NonstandardGrid::Texts NonstandardGrid::texts() const
{
    Texts texts;
    for (int row = 0; row < NonstandardCount; ++row)
        texts[std::size_t(row)] = item(row, 0)->text();
    return texts;
}

void NonstandardGrid::setCellColour(const QColor &colour)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colour);
    setPalette(colours);
}

void NonstandardGrid::EditCell()
{
    const QModelIndex cell = currentIndex();
    if (!m_editingAllowed || !cell.isValid())
        return;
    commitEdit();

    m_editRow = cell.row();
    m_editor->setAccessibleName(nonstandardEntryName(m_kind, m_editRow + 1));
    m_editor->setGeometry(visualRect(cell));
    // A stored value longer than what can be typed still opens whole, so that it can stay as it is.
    const QString text = item(m_editRow, 0)->text();
    m_editor->setMaxLength(std::max(editorMaxLength(m_kind), int(text.size())));
    m_editor->setText(text);
    m_editor->show();
    m_editor->selectAll();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void NonstandardGrid::TransferFocus()
{
    if (!isEditing())
        return;
    commitEdit();
    setFocus(Qt::OtherFocusReason);
}

void NonstandardGrid::keyPressEvent(QKeyEvent *event)
{
    if (!isPlainKey(*event))
        return QTableWidget::keyPressEvent(event);
    if (isEnterKey(*event)) {
        EditCell();
        return;
    }
    // Typed characters never search the grid; those the box takes start an edit with them.
    const QChar typed = typedCharacter(*event);
    if (typed.isNull())
        return QTableWidget::keyPressEvent(event);
    if (acceptsEditorCharacter(m_kind, typed) && m_editingAllowed) {
        EditCell();
        m_editor->setText(typed);
    }
}

void NonstandardGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        EditCell();
}

bool NonstandardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress)
            return editorKeyPress(static_cast<const QKeyEvent &>(*event));
        if (event->type() == QEvent::FocusOut && !leavesTheWindow(static_cast<const QFocusEvent &>(*event)))
            commitEdit();
    } else if (watched == verticalHeader()->viewport()) {
        nameMouseEvent(*event);
    }
    return QTableWidget::eventFilter(watched, event);
}

// The entry names act as part of their rows: a press on a name makes the entry's value cell
// current, as a press on the cell does, and releasing the button edits it.
void NonstandardGrid::nameMouseEvent(const QEvent &event)
{
    if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonRelease)
        return;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    if (mouse.button() != Qt::LeftButton)
        return;
    if (event.type() == QEvent::MouseButtonRelease) {
        EditCell();
        return;
    }
    const int row = verticalHeader()->logicalIndexAt(mouse.position().toPoint());
    if (row < 0)
        return;
    setFocus(Qt::MouseFocusReason);
    setCurrentCell(row, 0);
}

// The box takes its characters, Backspace, Enter and Esc; every other key is dropped.
bool NonstandardGrid::editorKeyPress(const QKeyEvent &event)
{
    if (!isPlainKey(event))
        return true;
    if (event.key() == Qt::Key_Backspace)
        return false;
    if (isEnterKey(event)) {
        commitAndMoveOn();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        cancelEdit();
        return true;
    }
    const QChar typed = typedCharacter(event);
    return typed.isNull() || !acceptsEditorCharacter(m_kind, typed);
}

void NonstandardGrid::commitAndMoveOn()
{
    const int row = m_editRow;
    commitEdit();
    setCurrentCell((row + 1) % NonstandardCount, 0);
}

// A text left as it was is not an edit: a stored value outside what can be typed stays.
void NonstandardGrid::commitEdit()
{
    if (!isEditing())
        return;
    const QString typed = m_editor->text();
    endEdit(typed == item(m_editRow, 0)->text() ? typed : committedText(m_kind, typed));
}

void NonstandardGrid::cancelEdit()
{
    if (isEditing())
        endEdit(item(m_editRow, 0)->text());
}

void NonstandardGrid::endEdit(const QString &cellText)
{
    const int row = m_editRow;
    // Browsing again before the focus moves, so that the box's focus-out does not commit a second time.
    m_editRow = -1;
    item(row, 0)->setText(cellText);
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
}

} // namespace vx48
