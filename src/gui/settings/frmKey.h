#pragma once

#include "core/settings/KeyAssignment.h"

#include <QDialog>

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;

namespace vx48 {

class AppState;
class MemoryImage;

// The key assignment dialog: one list per programmable key, "Combo1_0".."Combo1_3" for P1..P4
// top to bottom, each labelled ("Label1_0".."Label1_3"), filled with the six key functions in the
// current language and showing the function stored in the image (a stored code of 6..15 shows
// the first function).
//
// OK ("Command1") stores the four choices into the image and accepts; nothing else is refreshed.
// Cancel ("Command2"), Escape and the close button reject and store nothing. Enter in a list
// moves the focus on, as Tab does; on a button it presses the button.
//
// Meant to be run modally (exec()) and discarded: each opening builds and loads a new one. The
// image must outlive the dialog.
class frmKey : public QDialog
{
    Q_OBJECT

public:
    frmKey(MemoryImage &image, const AppState &state, QWidget *parent = nullptr);

    // Captions and lists in the current language, then the choices from the image.
    void RefreshKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *createLists();
    QLayout *createButtons();
    void SetKeyFace();
    void LoadKeyData();
    void SaveKeyData();
    void storeAndClose();

    MemoryImage &m_image;
    const AppState &m_state;
    std::array<QLabel *, ProgrammableKeyCount> m_labels{};
    std::array<QComboBox *, ProgrammableKeyCount> m_lists{};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace vx48
