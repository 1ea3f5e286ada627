#pragma once

#include "core/channels/ChannelTable.h"
#include "core/state/AccessGesture.h"
#include "core/text/TextId.h"

#include <QModelIndex>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QUndoStack;

namespace vx48 {

class AppState;
class CellTextValidator;
class ChannelGridModel;
class ChannelRowsEdit;
class MemoryImage;
class Prompter;

// The channel information window: the 128 channels as a grid, edited cell by cell through a
// floating text box (frequencies, name) and three floating lists (tones; two-item and
// three-item choices), with buttons that move and delete channels. Every change of the cells
// is one step of the undo stack.
class ChannelForm : public QWidget
{
    Q_OBJECT

public:
    // The table (the cells) and the undo stack belong to the main window.
    ChannelForm(MemoryImage &image, AppState &state, ChannelTable &table, QUndoStack &undoStack, Prompter &prompter,
        QWidget *parent = nullptr);

    ChannelTable &table() { return m_table; }
    QTableView &grid() { return *m_grid; }
    QLineEdit &textEditor() { return *m_txtChannel; }
    // The lists: 0 the tones, 1 the two-item list, 2 the three-item list.
    QComboBox &list(int k) { return *m_cboChannel[std::size_t(k)]; }
    QWidget &buttonRow() { return *m_buttonRow; }

    // Reloads captions and cells from the image in the current language.
    void RefreshChannel();
    // Commits an open editor, then stores the cells into the image.
    void SaveCHData();
    // Commits whichever editor is open and gives the grid the focus.
    void TransferFocus();

    // The cell the editing works on.
    Cell CurrentCell() const { return m_table.currentCell(); }
    // Makes cell current in the grid and for the editing.
    void setCurrentCell(Cell cell);

    // The rows that CH Del and the Edit commands act on: the whole rows selected (by their
    // numbers, or Shift+Space and Shift with the arrows), or else the row of the current cell.
    QList<int> selectedRows() const;
    // Applies an edit of the cells as one step of the undo stack.
    void pushEdit(const ChannelRowsEdit &edit);

    // The press on the row of buttons that opens the memory map.
    void setMemoryMapGesture(const AccessGesture &gesture);

    void CmdCHUp();
    void CmdCHDown();
    void CmdCHDel();

    // The window's size for the table, as a child window's frame would hold it.
    QSize preferredWindowSize() const;
    QSize sizeHint() const override { return preferredWindowSize(); }

signals:
    // The memory map gesture was made; the cells are already stored.
    void memoryMapRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    enum class OpenEditor { None, Text, List };

    void createButtonRow();
    void createEditors();
    void LoadChannelCaptions();
    void layOutGrid();
    void layOutWindow();

    bool gridKeyPressed(const QKeyEvent &key);
    bool gridMousePressed(const QMouseEvent &press);
    void gridMouseReleased(const QMouseEvent &release);
    bool textEditorKeyPressed(const QKeyEvent &key);
    bool listKeyPressed(const QKeyEvent &key);
    void editorFocusLost(const QFocusEvent &focus);

    void editCurrentCell();
    void typeOnGrid(QChar c);
    void ShowCellEditor(std::optional<QString> typedText = std::nullopt);
    void showEditor(QWidget &editor, OpenEditor kind);
    void placeEditor();
    QWidget *openEditorWidget() const;
    void commitTextEditor(bool byEnter);
    void cancelTextEditor();
    void commitList(bool byEnter);
    void cancelList();
    void closeEditorWithoutCommit();
    void closeIntoGrid(QWidget &editor);
    void storeCell(int column, const QString &text);
    void selectChannelRows(int row, Qt::KeyboardModifiers modifiers);
    bool selectRowsByKey(int key);
    void moveChannel(int from, int to);
    void revealRow(int row);
    void warn(TextId text);

    MemoryImage &m_image;
    AppState &m_state;
    ChannelTable &m_table;
    QUndoStack &m_undoStack;
    Prompter &m_prompter;
    ChannelGridModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_txtChannel;
    CellTextValidator *m_textValidator;
    QLabel *m_editorLabel; // names the open editor for a screen reader
    std::array<QComboBox *, 3> m_cboChannel{};
    QWidget *m_buttonRow;
    QPushButton *m_chUp;
    QPushButton *m_chDown;
    QPushButton *m_chDel;
    QPushButton *m_close;
    QSize m_naturalGridSize;

    OpenEditor m_open = OpenEditor::None;
    QComboBox *m_openList = nullptr;
    Cell m_editorCell;
    QModelIndex m_pressedIndex;
    int m_rowAnchor = 0;
};

} // namespace vx48
