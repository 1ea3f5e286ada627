/*
 * Puts a tuning window around a TestModeSession: the tree picks the item, two option groups pick
 * frequency and bandwidth, and a slider, an up-down control and a text field share one value. User
 * input goes to the session, and the session's signals bring value, maximum, state and errors back
 * to the widgets. The session therefore holds the value, and the widgets are set from it with
 * their own signals blocked, so that no update loops back. Item and options can be changed in the
 * Idle state alone, while the value controls stay enabled throughout. Leaving the window is put to
 * the session first, through pressClose.
 */
#include "gui/link/frmTestMode.h"

#include "core/serial/SerialTrace.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/widgets/Prompter.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx48 {

namespace {

const QString RootKey = QStringLiteral("Root");
// The validator of the text field repeats this limit as a literal in its pattern, so the two must
// change together.
constexpr int ValueDigits = 3;
// The splitter's limits, in 1/1440 inch: the tree pane keeps this much, and so does the right pane.
constexpr int TreePaneMinimum = 1500;
constexpr int TestPaneMinimum = 120;
// Pane widths are value * dpi / 1440: at 96 dpi the tree pane keeps 1500 * 96 / 1440 = 100 pixels
// and the test pane 8.
constexpr int TwipsPerInch = 1440;

using State = TestModeSession::State;
using TestFrequency = TestModeFrames::TestFrequency;
using Bandwidth = TestModeFrames::Bandwidth;

// A null node gives an empty key, which differs from RootKey.
QString keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

} // namespace

// Members are constructed in the order of their declaration, and m_port has to come before
// m_session, which receives its opener. The panes are built before the session's signals are
// connected, because the slots write to their widgets.
frmTestMode::frmTestMode(AppState &state, std::function<QString()> devicePath, const QByteArray &ident,
    Prompter &prompter, const TestModeTiming &timing, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_prompter(prompter)
    , m_port(std::move(devicePath), timing.exchange.line.settings)
    , m_session(m_port.opener(), ident, timing)
{
    setObjectName(QStringLiteral("frmTestMode"));
    setWindowTitle(m_state.text(TextId::TestMode));
    setModal(true);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    // The bar follows the mouse; the panes move when it is let go.
    m_splitter->setOpaqueResize(false);
    // Keeps a pane from being dragged shut; it stops at its minimum width instead.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(createTreePane());
    m_splitter->addWidget(createTestPane());
    // Handle 1 is the bar between the two panes; handle 0 belongs to the first pane and is not
    // shown.
    m_splitter->handle(1)->setObjectName(QStringLiteral("ImgSplit"));
    // Extra width goes to the test pane when the window grows.
    m_splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(createButtons());

    connect(&m_session, &TestModeSession::valueChanged, this, &frmTestMode::showValue);
    connect(&m_session, &TestModeSession::maximumChanged, this, &frmTestMode::showMaximum);
    connect(&m_session, &TestModeSession::stateChanged, this, &frmTestMode::showState);
    // The text field shows a number or its placeholder depending on whether a value is set, so it
    // must be redrawn for that change even if the number stays the same.
    connect(&m_session, &TestModeSession::valueSetChanged, this, [this] { showValue(m_session.value()); });
    connect(&m_session, &TestModeSession::portError, this, &frmTestMode::reportPortError);
    connect(&m_session, &TestModeSession::chainEnded, this, [this](State chain, bool ok) {
        if (!ok)
            reportFailedChain(chain);
    });

    // Making the first item current runs selectNode, which sets the session's item and the frame's
    // title. It needs the frame and the slider, so it waits until both panes exist.
    m_tree->setCurrentItem(m_tree->topLevelItem(0)->child(0));
    // The maximum goes first: a slider cuts a value to its range, which ends at 99 by default, so
    // a higher value shown earlier would be displayed too low.
    showMaximum(m_session.maximum());
    showValue(m_session.value());
    showState(m_session.state());
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

frmTestMode::~frmTestMode()
{
    // The children outlive the session: a focus change while they go must not reach it.
    m_text->removeEventFilter(this);
    m_frame->removeEventFilter(this);
}

QWidget *frmTestMode::createTreePane()
{
    auto *pane = new QWidget(m_splitter);
    pane->setObjectName(QStringLiteral("PicTree"));
    pane->setMinimumWidth(TreePaneMinimum * logicalDpiX() / TwipsPerInch);
    m_tree = new QTreeWidget(pane);
    m_tree->setObjectName(QStringLiteral("TreeTest"));
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(m_state.text(TextId::TuningItems));

    auto *root = new QTreeWidgetItem(m_tree, {m_state.text(TextId::TuningItems)});
    // Nodes are recognised by this key and not by their text, which depends on the language.
    root->setData(0, Qt::UserRole, RootKey);
    const QString deviation = m_state.text(TextId::Deviation);
    const QStringList texts{m_state.text(TextId::RfHighPower), m_state.text(TextId::RfMidPower),
        m_state.text(TextId::RfLowPower), m_state.text(TextId::MaxDeviation), QStringLiteral("QT") + deviation,
        QStringLiteral("DQT") + deviation};
    // The texts stand in the order of the item numbers, item 1 taking the first. A further item
    // needs a text at the matching place, or at() runs past the list.
    for (int item = TestModeFrames::FirstItem; item <= TestModeFrames::LastItem; ++item) {
        auto *node = new QTreeWidgetItem(root, {texts.at(item - 1)});
        node->setData(0, Qt::UserRole, TestModeFrames::itemKey(item));
    }
    m_tree->expandAll();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { selectNode(node); });
    // A click on the node that is already current changes nothing for currentItemChanged, so
    // clicks are handled as well; a click on another node runs selectNode through both.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { selectNode(node); });

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    return pane;
}

QWidget *frmTestMode::createTestPane()
{
    auto *pane = new QWidget(m_splitter);
    pane->setObjectName(QStringLiteral("PicTest"));
    pane->setMinimumWidth(TestPaneMinimum * logicalDpiX() / TwipsPerInch);
    m_frame = new QGroupBox(pane);
    m_frame->setObjectName(QStringLiteral("FraDev"));
    // Lets a press on the frame itself take the typed number; see eventFilter.
    m_frame->installEventFilter(this);

    m_frequencyFrame = createOptionFrame(
        "fraDev1", TextId::TestFrequency, {m_state.text(TextId::Low), m_state.text(TextId::High)}, m_frequency);
    m_bandwidthFrame = createOptionFrame(
        "fraDev2", TextId::WideNarrow, {QStringLiteral("25KHz"), QStringLiteral("12.5KHz")}, m_bandwidth);
    // Connected after createOptionFrame has filled in the group and checked option 0. The session
    // is not told of that first check, so its own starting values have to agree with Low and Wide.
    connect(m_frequency, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_session.setTestFrequency(id == 1 ? TestFrequency::High : TestFrequency::Low);
    });
    connect(m_bandwidth, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_session.setBandwidth(id == 1 ? Bandwidth::Narrow : Bandwidth::Wide);
    });

    auto *options = new QHBoxLayout;
    options->addWidget(m_frequencyFrame);
    options->addWidget(m_bandwidthFrame);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addLayout(options);
    frameLayout->addWidget(createValueControls());
    frameLayout->addStretch();

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    return pane;
}

// Creates a titled frame of exclusive options and hands the new group back through the reference.
// Each option's id is its place in the list, which the toggle handlers rely on; the list must not
// be empty, as option 0 gets checked.
QGroupBox *frmTestMode::createOptionFrame(
    const char *name, TextId title, const QStringList &options, QButtonGroup *&group)
{
    auto *frame = new QGroupBox(m_state.text(title), m_frame);
    frame->setObjectName(QString::fromLatin1(name));
    group = new QButtonGroup(frame);
    auto *layout = new QVBoxLayout(frame);
    // The last character of the frame's name goes into the option names: "fraDev1" gives
    // "Optdev1_0" and "Optdev1_1".
    const QString prefix = QStringLiteral("Optdev%1_").arg(QLatin1StringView(name).back());
    for (int index = 0; index < options.size(); ++index) {
        auto *option = new QRadioButton(options.at(index), frame);
        option->setObjectName(prefix + QString::number(index));
        group->addButton(option, index);
        layout->addWidget(option);
    }
    group->button(0)->setChecked(true);
    return frame;
}

QWidget *frmTestMode::createValueControls()
{
    auto *frame = new QWidget(m_frame);
    frame->setObjectName(QStringLiteral("fraDev3"));

    auto *minimum = new QLabel(m_state.text(TextId::Min), frame);
    minimum->setObjectName(QStringLiteral("LblDev0"));
    auto *maximum = new QLabel(m_state.text(TextId::Max), frame);
    maximum->setObjectName(QStringLiteral("LblDev1"));
    m_slider = new QSlider(Qt::Horizontal, frame);
    m_slider->setObjectName(QStringLiteral("SldDev"));
    m_slider->setAccessibleName(m_state.text(TextId::Data));
    m_slider->setPageStep(10);

    auto *data = new QLabel(m_state.text(TextId::Data) + QStringLiteral("  :"), frame);
    data->setObjectName(QStringLiteral("LblDev2"));
    m_text = new QLineEdit(frame);
    m_text->setObjectName(QStringLiteral("TxtDev"));
    m_text->setMaxLength(ValueDigits);
    m_text->setPlaceholderText(m_state.text(TextId::TuneValueNotSet));
    // Typed keys are filtered below; the validator keeps pasted text to digits too.
    m_text->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_text));
    m_text->setFixedWidth(m_text->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    m_text->installEventFilter(this);
    data->setBuddy(m_text);
    // The up-down control: its up arrow and the Up key raise the value.
    m_upDown = new QScrollBar(Qt::Vertical, frame);
    m_upDown->setObjectName(QStringLiteral("UpDown"));
    m_upDown->setAccessibleName(m_state.text(TextId::Data));
    // A vertical scroll bar has its minimum at the top; inverted, the maximum is there and the up
    // arrow raises the value.
    m_upDown->setInvertedAppearance(true);
    // QScrollBar starts with inverted controls, where the Up key lowers the value, so this has to
    // be switched off explicitly.
    m_upDown->setInvertedControls(false);
    m_upDown->setPageStep(1);
    m_upDown->setFixedHeight(m_text->sizeHint().height());

    // Neither control sets the other directly: each passes its number to the session, and
    // showValue then brings all three displays into line.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { m_session.setValue(value); });
    connect(m_upDown, &QScrollBar::valueChanged, this, [this](int value) { m_session.setValue(value); });

    auto *layout = new QGridLayout(frame);
    layout->addWidget(minimum, 0, 0);
    layout->addWidget(m_slider, 0, 1);
    layout->addWidget(maximum, 0, 2);
    auto *value = new QHBoxLayout;
    value->addWidget(data);
    value->addWidget(m_text);
    value->addWidget(m_upDown);
    value->addStretch();
    layout->addLayout(value, 1, 0, 1, 3);
    return frame;
}

QLayout *frmTestMode::createButtons()
{
    m_run = new QPushButton(this);
    m_run->setObjectName(QStringLiteral("CmdDev0"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("CmdDev1"));
    for (QPushButton *button : {m_run, m_close}) {
        // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
        // press Run from another field. keyPressEvent takes care of Enter on a focused button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_run, &QPushButton::clicked, this, [this] { m_session.pressRun(); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Calls the base class directly, because this class's own reject would press the session's
        // close a second time.
        if (m_session.pressClose())
            QDialog::reject();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_run);
    buttons->addWidget(m_close);
    return buttons;
}

// The root stands for A1. The item changes only while Idle (the tree is disabled otherwise).
void frmTestMode::selectNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (keyOf(node) == RootKey) {
        // Changing the current item re-enters selectNode with the child, which does the actual
        // work, so this call just returns.
        m_tree->setCurrentItem(node->child(0));
        return;
    }
    const auto item = TestModeFrames::itemOfKey(keyOf(node));
    // Title and accessible name follow the node after the session has accepted the item, so a
    // refused item leaves both as they were.
    if (!item || !m_session.setItem(*item))
        return;
    m_frame->setTitle(node->text(0));
    m_slider->setAccessibleName(node->text(0));
}

void frmTestMode::showValue(int value)
{
    // Without the blockers, setting the controls would send their numbers back to the session as
    // if the user had moved them.
    const QSignalBlocker sliderBlock(m_slider);
    const QSignalBlocker upDownBlock(m_upDown);
    m_slider->setValue(value);
    m_upDown->setValue(value);
    // An empty text brings up the placeholder, which tells a value that is not set apart from a
    // real 0.
    m_text->setText(m_session.valueIsSet() ? QString::number(value) : QString());
}

void frmTestMode::showMaximum(int maximum)
{
    // Lowering the maximum can pull a control's value down with it; blocked, that cut number does
    // not reach the session as user input.
    const QSignalBlocker sliderBlock(m_slider);
    const QSignalBlocker upDownBlock(m_upDown);
    m_slider->setMaximum(maximum);
    m_upDown->setMaximum(maximum);
}

// Captions change when a chain has ended (Idle or Live); the item and options stay fixed while
// the session is anything but Idle.
void frmTestMode::showState(State state)
{
    const bool idle = state == State::Idle;
    // While a chain runs, the buttons keep the captions they had before it started.
    if (idle || state == State::Live) {
        m_run->setText(m_state.text(idle ? TextId::Run : TextId::Ok));
        m_close->setText(m_state.text(idle ? TextId::CloseExit : TextId::Cancel));
    }
    // The slider, up-down control and text field are left out, so the value can still be adjusted
    // when the session is not Idle.
    for (QWidget *widget : {static_cast<QWidget *>(m_tree), static_cast<QWidget *>(m_frequencyFrame),
             static_cast<QWidget *>(m_bandwidthFrame)})
        widget->setEnabled(idle);
}

// The number typed (empty: 0, or nothing while no value is set), limited to the maximum; the
// text shows what was taken.
void frmTestMode::takeTypedValue()
{
    if (m_text->text().isEmpty() && !m_session.valueIsSet())
        return;
    // The field holds digits at most, so toInt yields 0 for an empty text and up to 999 otherwise.
    m_session.setValue(m_text->text().toInt());
    // Written here as well, because a number that leaves the session's value unchanged may bring
    // no signal: "007" must still turn into 7.
    m_text->setText(QString::number(m_session.value()));
}

// Digits and Backspace are typed; Enter takes the number; Escape puts back the value last read;
// Tab moves on; any other key is dropped.
bool frmTestMode::filterTextKey(QKeyEvent *event)
{
    // True means the key is used up and reaches neither the field nor the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stays in the field, with the text selected so that the next digit replaces it; the
        // dialog's own Enter handling does not run.
        takeTypedValue();
        m_text->selectAll();
        return true;
    case Qt::Key_Escape:
        // Changes the text alone; the session gets the number when Enter is pressed or the field
        // loses the focus. As the key is used up, Escape does not close the window from here.
        m_text->setText(m_session.lastReadIsSet() ? QString::number(m_session.lastReadValue()) : QString());
        m_text->selectAll();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Left to Qt: Backspace edits the text, and the Tab keys move the focus, upon which
        // FocusOut takes the number.
        return false;
    default:
        break;
    }
    // Keypad digits carry their own modifier, and some keyboard layouts need Shift for digits, so
    // both are let through. Ctrl and Alt combinations are dropped.
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    // isDigit also accepts digits of other scripts, so the code is limited to ASCII.
    const bool digit
        = event->text().size() == 1 && event->text().front().isDigit() && event->text().front().unicode() < 0x80;
    return !(plain && digit);
}

bool frmTestMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return filterTextKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_text, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            // Where a click on a button moves the focus, the number is taken before the button
            // acts, so Run works with what was typed.
            takeTypedValue();
            break;
        default:
            break;
        }
    } else if (watched == m_frame && event->type() == QEvent::MouseButtonPress) {
        // The frame takes no focus when pressed, so the text field gets no FocusOut and the number
        // has to be taken here.
        takeTypedValue();
    }
    return QDialog::eventFilter(watched, event);
}

void frmTestMode::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The buttons are not auto-default, so QDialog would not press the focused one; it is
        // clicked here. Elsewhere Enter moves the focus on, and in both cases the base class does
        // not see the key.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape: as the second button.
void frmTestMode::reject()
{
    // The window stays open unless the session agrees to the close.
    if (m_session.pressClose())
        QDialog::reject();
}

void frmTestMode::closeEvent(QCloseEvent *event)
{
    // When Idle, QDialog's handler calls reject for a visible window, so the session is asked
    // there and not here.
    if (m_session.state() == State::Idle) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // In any other state the close button counts as a press of the second button, but its result
    // is not used: the window stays open for this event.
    m_session.pressClose();
}

void frmTestMode::reportPortError(const QString &reason)
{
    m_prompter.ask(this, {QMessageBox::Critical, ProductName, reason, QMessageBox::Ok});
}

// Puts the message together from up to three paragraphs: what failed, a warning about the value,
// and where the trace is kept.
void frmTestMode::reportFailedChain(State chain)
{
    const TestModeFailure &failure = m_session.failure();
    QString text = failure.text(m_state.LanguageIndex);
    // Just a failed Storing chain leaves it open whether the value was kept, so the warning with
    // that value is added for this chain alone.
    if (chain == State::Storing)
        text += QStringLiteral("\n\n") + m_state.text(TextId::TuneMayNotBeStored).arg(failure.value);
    // Without a trace there is no path to name, and the paragraph is left out.
    if (const SerialTrace *trace = m_session.trace())
        text += QStringLiteral("\n\n") + m_state.text(TextId::TraceLocation).arg(trace->path());
    m_prompter.ask(this, {QMessageBox::Critical, ProductName, text, QMessageBox::Ok});
}

} // namespace vx48
