#pragma once

#include "core/image/MemoryImage.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;

namespace vx48 {

class MemoryMapModel;

// The memory map window: every byte of the image as a table of two hexadecimal digits, 256 rows
// of 16 ("msgMemory"), with the current cell's address ("lblAddr") and decimal value ("LblValue")
// under it.
//
// The table is a working copy taken when the window is built. OK ("cmdOK") writes all 4096 bytes
// of it into the image and closes, overwriting whatever the image holds by then; Cancel
// ("cmdCancel"), Esc while no cell is being edited, and the close button close the window and
// leave the image alone. No other window is refreshed.
//
// A cell is edited in a box ("txtMemory") laid over it: Enter (or the keypad separator) in the
// table edits the current cell with its text, a hexadecimal digit key starts the edit with that
// digit, and releasing the left mouse button over the table edits the current cell. The box takes
// hexadecimal digits (shown upper case) up to two, and Backspace; Enter stores the text and moves
// to the next cell, Esc or scrolling the table puts the old text back; leaving the box stores its
// text. A stored text is completed to two digits: empty gives FF, one digit gets a leading 0.
//
// The window is meant to be shown non-modally (show()) as a child of the main window. It does not
// delete itself when closed: a caller that shows it and lets it go sets Qt::WA_DeleteOnClose.
// The image must outlive the window.
class frmMemoryMap : public QDialog
{
    Q_OBJECT

public:
    // The buttons and the names a screen reader tells are in the language of languageIndex.
    frmMemoryMap(MemoryImage &image, int languageIndex, QWidget *parent = nullptr);

    // Whether the table, or the cell being edited, differs from the image it was taken from.
    bool hasUnappliedEdits() const;
    // OK: ends an open edit, writes the table into the image and closes.
    void storeAndClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *createGrid();
    QLineEdit *createEditBox();
    QHBoxLayout *createBottomRow();
    void sizeGrid();
    void showTexts(int languageIndex);

    bool gridKeyPress(const QKeyEvent &event);
    bool editKeyPress(const QKeyEvent &event);
    void BeginCellEdit(int row, int column);
    void typeDigit(QChar digit);
    void commitEdit();
    void cancelEdit();
    void enterEdit();
    void endEdit(const QString &cellText);
    bool isEditing() const { return m_editCell.isValid(); }

    void showCurrentCell();

    MemoryImage &m_image;
    // The bytes the table was taken from.
    const MemoryImage m_loaded;
    MemoryMapModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_edit;
    QLabel *m_address = nullptr;
    QLabel *m_value = nullptr;
    // The cell being edited; invalid while browsing.
    QPersistentModelIndex m_editCell;
    // SavedCellText: the edited cell's text when the edit began.
    QString m_savedCellText;
};

} // namespace vx48
