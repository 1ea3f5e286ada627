#pragma once

#include "core/image/NonstandardTable.h"

#include <QString>
#include <QTableWidget>

#include <array>

class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace vx48 {

// One grid of the nonstandard tone window: the 16 entries of one kind, the entry names
// ("QT001".., "DT001"..) in the fixed column at the left (the vertical header) and the value
// texts in the one cell column, with a floating box laid exactly over the current cell to edit it.
//
// While editing is allowed (setEditingAllowed), the box opens over the current cell on releasing
// the left mouse button over the grid (or over an entry name), on Enter, and on typing a character
// the box takes (the box then holds just that character). The box takes only the characters of
// its kind (acceptsEditorCharacter) up to editorMaxLength, and Backspace; every other key is
// dropped. Enter commits and makes the next entry current (after the 16th, the first); Esc closes
// the box and the cell keeps its text; the box losing the focus inside the window commits.
// Committing puts committedText() of the box's text into the cell the box was opened on; a text
// left unchanged stays as it is, so a stored value the box would not take survives a look at it.
class NonstandardGrid : public QTableWidget
{
    Q_OBJECT

public:
    using Texts = std::array<QString, NonstandardCount>;

    NonstandardGrid(NonstandardKind kind, QWidget *parent = nullptr);

    QLineEdit &editor() const { return *m_editor; }

    void setTexts(const Texts &texts);
    Texts texts() const;

    void setEditingAllowed(bool allowed) { m_editingAllowed = allowed; }
    // The colour of the cells.
    void setCellColour(const QColor &colour);

    // Opens the box over the current cell with the cell's text, all of it selected (EditCtsCell,
    // EditDcsCell); does nothing while editing is not allowed.
    void EditCell();
    bool isEditing() const { return m_editRow >= 0; }
    // Commits an open box, as Enter does but without moving on, and gives the grid the focus.
    void TransferFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createRows();
    QLineEdit *createEditor();
    void sizeToRows();

    bool editorKeyPress(const QKeyEvent &event);
    void nameMouseEvent(const QEvent &event);
    void commitAndMoveOn();
    void commitEdit();
    void cancelEdit();
    void endEdit(const QString &cellText);

    const NonstandardKind m_kind;
    QLineEdit *m_editor;
    bool m_editingAllowed = false;
    // The row the box was opened on; -1 while browsing.
    int m_editRow = -1;
};

} // namespace vx48
