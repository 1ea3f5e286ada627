#pragma once

#include "core/settings/SettingFields.h"

#include <QDialog>

#include <array>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vx48 {

class AppState;
class MemoryImage;
class Prompter;
class ToneChoiceBox;

// The function settings window ("Optional Features"): the general settings, VOX, both VFOs and
// the power-on group, loaded from the image when it opens.
//
// OK ("Command1_0") leaves the field that has the focus (so its rules run), stores every field
// and accepts. Cancel ("Command1_1"), Escape and the close box reject. The power-on message
// ("Text1") and password ("Text2") are stored as soon as their field is left, so Cancel does
// not take them back. A frequency field ("TxtSet6", "TxtSet7") that is left shows the limit
// when it lies outside 100..550 MHz and otherwise the frequency on the grid its step stores;
// changing the step puts the shown frequency on the new grid. A nonstandard tone without a
// value is refused with a message when it is chosen, and "None" is chosen instead: at once when
// it is picked in the open list, and when the list is left for one reached by keys on the closed
// list (each key passes an entry). The message never comes between a press and a release of OK
// or Cancel: a list left for them is checked by OK, and Cancel stores nothing.
//
// The password shows as dots; holding the "show" button ("ShowPassword") shows its digits.
// Enter moves on from every control except OK and Cancel, the show button included.
class frmSet : public QDialog
{
    Q_OBJECT

public:
    frmSet(MemoryImage &image, const AppState &state, Prompter &prompter, QWidget *parent = nullptr);

    // Applies the current language to every caption and list entry; the choices stay.
    void RefreshSetFace();
    // The settings as the window shows them.
    FunctionSettings::Settings settings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The control and label of a field, in the order of its field table; a check box carries its
    // own caption and has no label.
    struct FieldControl
    {
        QWidget *control = nullptr;
        QLabel *label = nullptr;
    };
    struct VfoControls
    {
        QGroupBox *group = nullptr;
        QLineEdit *frequency = nullptr;
        QComboBox *step = nullptr;
        std::vector<FieldControl> fields;
    };

    void createControls();
    QGroupBox *createGroup(FunctionSettings::GeneralField::Group group);
    FieldControl createField(const FunctionSettings::GeneralField &field, QWidget *parent);
    QGroupBox *createVfoGroup(int k);
    QComboBox *addList(const QString &name, QWidget *parent, int contentsLength);
    void fillList(QComboBox &combo, const QStringList &items);
    void showCaptions(int language);
    void giveGeneralFrameItsWidth();
    void LoadSetData();
    void leaveField(QWidget *field);
    void leaveToneList(QComboBox &tones);
    void checkNonstandardTone(QComboBox &tones);
    void accept() override;

    MemoryImage &m_image;
    const AppState &m_state;
    Prompter &m_prompter;
    std::vector<FieldControl> m_fields; // one per general field
    QGroupBox *m_vox = nullptr;
    std::array<VfoControls, 2> m_vfo;
    QLineEdit *m_password = nullptr;
    QToolButton *m_showPassword = nullptr;
    QLineEdit *m_message = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    // Tone lists whose entry was reached by keys and not checked yet.
    std::set<QComboBox *> m_uncheckedTones;
};

} // namespace vx48
