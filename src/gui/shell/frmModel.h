#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vx48 {

class AppState;
class Prompter;

// The model and band dialog. OK with the band the radio already has closes it as Cancel does.
// OK with another band asks whether all data may be cleared (Cancel preselected): Cancel keeps
// the dialog open and BandCode as it was; OK sets BandCode to the new band and accepts, and the
// caller then makes a fresh image for it.
class frmModel : public QDialog
{
    Q_OBJECT

public:
    frmModel(AppState &state, Prompter &prompter, QWidget *parent = nullptr);

    void RefreshModelFace();
    // Whether OK chose another band than the radio had.
    bool bandChanged() const { return m_changed; }

private:
    void fillBands();
    void accept() override;

    AppState &m_state;
    Prompter &m_prompter;
    QLabel *m_modelLabel;
    QComboBox *m_model;
    QLabel *m_bandLabel;
    QComboBox *m_band;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_startingCode = 0;
    bool m_changed = false;
};

} // namespace vx48
