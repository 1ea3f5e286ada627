#pragma once

#include "settings/FunctionSettings.h"

#include <QDialog>

#include <array>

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

// The function settings window ("Optional Features"): the general settings, VOX, both VFOs and
// the power-on group, loaded from the image when it opens.
//
// OK ("Command1_0") leaves the field that has the focus (so its rules run), stores every field
// and accepts. Cancel ("Command1_1"), Escape and the close box reject. The power-on message
// ("Text1") and password ("Text2") are stored as soon as their field is left, so Cancel does
// not take them back. A frequency field ("TxtSet6", "TxtSet7") that is left shows the limit
// when it lies outside 100..550 MHz and otherwise the frequency on the grid its step stores;
// changing the step puts the shown frequency on the new grid. A nonstandard tone without a
// value is refused with a message when its list is left, and "None" is chosen instead.
//
// The password shows as dots; holding the "show" button ("ShowPassword") shows its digits.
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
    struct VfoControls
    {
        QGroupBox *group = nullptr;
        QLineEdit *frequency = nullptr;
        QComboBox *power = nullptr;
        QComboBox *transmitTone = nullptr;
        QComboBox *receiveTone = nullptr;
        QComboBox *bandwidth = nullptr;
        QComboBox *step = nullptr;
        QComboBox *squelch = nullptr;
        std::array<QLabel *, 7> labels{};
    };

    void createControls();
    QGroupBox *createGeneralGroup();
    QGroupBox *createVoxGroup();
    QGroupBox *createVfoGroup(int k);
    QGroupBox *createPowerOnGroup();
    QComboBox *addList(const QString &name);
    void fillList(QComboBox &combo, const QStringList &items);
    void LoadSetData();
    void leaveField(QWidget *field);
    void checkNonstandardTone(QComboBox &tones);
    void accept() override;

    MemoryImage &m_image;
    const AppState &m_state;
    Prompter &m_prompter;
    std::array<QComboBox *, 11> m_cboSet{}; // 1..10 as in the window; 0 unused
    std::array<QLabel *, 11> m_lblSet{};
    QGroupBox *m_general = nullptr;
    QGroupBox *m_vox = nullptr;
    QGroupBox *m_powerOn = nullptr;
    std::array<VfoControls, 2> m_vfo;
    QCheckBox *m_voxInhibit = nullptr;
    QCheckBox *m_passwordOn = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_showPassword = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QComboBox *m_powerOnDisplay = nullptr;
    QLabel *m_powerOnDisplayLabel = nullptr;
    QLineEdit *m_message = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace vx48
