#pragma once

#include "core/protocol/FrameExchange.h"
#include "core/protocol/TestModeSession.h"
#include "core/text/TextId.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx48 {

class AppState;
class Prompter;

// The test mode window: aligns one of the radio's factory tuning values live. A front on
// TestModeSession, which talks to the radio.
//
// Left ("PicTree"): the tree "TreeTest" of tuning items, root "Root" and items "A1".."A6" (the
// key is each item's Qt::UserRole data); a click on the root selects A1. Right ("PicTest"): the
// frame "FraDev", captioned with the item, holding the test frequency "fraDev1" (options
// "Optdev1_0" Low, "Optdev1_1" High), the bandwidth "fraDev2" ("Optdev2_0" 25 kHz, "Optdev2_1"
// 12.5 kHz), the slider "SldDev" between "LblDev0" (Min) and "LblDev1" (Max), and "LblDev2"
// (Data) with the text box "TxtDev" and the up-down control "UpDown". The splitter "ImgSplit"
// between the panes shows a bar while it is dragged and moves the panes when it is let go.
//
// "CmdDev0" is Run (Idle) or OK (Live); "CmdDev1" Close (Idle) or Cancel (Live). Run reads the
// value; every change of the slider, the up-down control or the text box is then sent at once;
// OK stores the value and leaves test mode, Cancel leaves without storing. While the session
// is not Idle the tree and the two option frames are disabled. Escape and the close button
// act as the second button: they close the window only while Idle.
//
// The text box takes digits and Backspace; Enter (or leaving it, or a click on "FraDev") takes
// the number, limited to the slider's maximum; Escape puts back the value last read.
//
// A value the radio never stored (FF FF) shows as an empty text box saying "not set", with the
// slider at its minimum, until a value is chosen.
//
// devicePath gives the serial device at the start of each exchange chain. A port that does not
// open is reported in a message box with the system's description; a chain the radio did not
// acknowledge, in a message naming the frame and what came instead (for a store, that the radio
// may not hold the value) and where the serial trace is.
class frmTestMode : public QDialog
{
    Q_OBJECT

public:
    frmTestMode(AppState &state, std::function<QString()> devicePath, const QByteArray &ident, Prompter &prompter,
        const TestModeTiming &timing = {}, QWidget *parent = nullptr);
    ~frmTestMode() override;

    TestModeSession &session() { return m_session; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createTreePane();
    QWidget *createTestPane();
    QGroupBox *createOptionFrame(const char *name, TextId title, const QStringList &options, QButtonGroup *&group);
    QWidget *createValueControls();
    QLayout *createButtons();
    void selectNode(QTreeWidgetItem *node);
    void showValue(int value);
    void showMaximum(int maximum);
    void showState(TestModeSession::State state);
    void takeTypedValue();
    bool filterTextKey(QKeyEvent *event);
    void reportPortError(const QString &reason);
    void reportFailedChain(TestModeSession::State chain);

    AppState &m_state;
    Prompter &m_prompter;
    SerialPortOpener m_port;
    TestModeSession m_session;

    QSplitter *m_splitter = nullptr;
    QTreeWidget *m_tree = nullptr;
    QGroupBox *m_frame = nullptr;
    QGroupBox *m_frequencyFrame = nullptr;
    QGroupBox *m_bandwidthFrame = nullptr;
    QButtonGroup *m_frequency = nullptr;
    QButtonGroup *m_bandwidth = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_text = nullptr;
    QScrollBar *m_upDown = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace vx48
