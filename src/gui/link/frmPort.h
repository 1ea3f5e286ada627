#pragma once

#include "core/serial/PortMap.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;

namespace vx48 {

class AppState;

// The port dialog: chooses which of COM1..COM20 the clone and test-mode windows open.
//
// The dialog probes the devices of all port numbers while it is built, before it can be shown
// (all at once, about 200 ms plus opening time), and disables the options whose device did not
// take the probe. Each option "OptComPort<i>" (index i is port i + 1) shows below its caption
// the device its number stands for ("lblComPort<i>"); the tooltip names the full path and, for a
// disabled option, why it cannot be used, or says that the number stands for no device. The
// option of AppState::PortNumber starts selected, whether enabled or not; when it is disabled,
// "lblPortProblem" under the options says why it cannot be used.
//
// OK ("CmdOk") stores the lowest selected index + 1 in AppState::PortNumber, emits
// portChosen(PortNumber) and accepts. The caller shows TextId::PortPrefix ("COM") followed by the number in its
// status bar, from the signal or from state.PortNumber after exec() returned Accepted.
// Cancel ("CmdCancel"), Escape and the close button reject; nothing changes.
//
// The arrow keys on an option choose the next usable option that way as they move the focus to it
// (Left and Right in port order, Up and Down a row of options up or down), as option buttons do:
// the option that has the focus is the one chosen. Enter on an option moves the focus on, as Tab
// does; on a button it presses the button.
class frmPort : public QDialog
{
    Q_OBJECT

public:
    using ProbeResults = std::array<bool, PortMap::PortCount>; // index 0 is port 1

    // Probes every port of map.
    frmPort(AppState &state, const PortMap &map, QWidget *parent = nullptr);
    // Takes the probe results as given instead of probing.
    frmPort(AppState &state, const PortMap &map, const ProbeResults &usable, QWidget *parent = nullptr);

    // Probes port 1..20 of this dialog's map: true when its device opens at 19200,N,8,1, takes
    // "ATI1" and a carriage return and closes again.
    bool CheckPort(int port) const;

signals:
    // OK was pressed; PortNumber has been set to port.
    void portChosen(int port);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QGroupBox *createOptionFrame(const ProbeResults &usable);
    QLayout *createOption(QWidget *frame, int index, bool usable);
    QLabel *createDeviceLine(const QRadioButton &option, int index, const QString &path) const;
    QHBoxLayout *createButtons();
    QString deviceLine(const QString &path) const;
    QString deviceToolTip(const QString &path, bool usable) const;
    QString problemOf(const QString &path) const;
    void showProblemOfSelectedPort();
    void selectCurrentPort();
    int selectedPort() const;
    void chooseSelectedPort();
    bool moveChoice(int index, int key);

    AppState &m_state;
    const PortMap m_map;
    QButtonGroup *m_options = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace vx48
