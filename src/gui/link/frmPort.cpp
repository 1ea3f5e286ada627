/*
 * Builds a modal dialog of numbered port options from a PortMap and a set of probe results, and
 * writes the picked number to AppState. The position of an option in the grid, its id in the
 * button group and its place in the probe results are one and the same index, with the port number
 * one higher. The probe results decide which options are enabled, and that state later steers the
 * arrow keys and the explanation under the options. A change of choice updates that explanation,
 * but AppState is left alone until OK is pressed.
 */
#include "gui/link/frmPort.h"

#include "core/serial/PortDiagnosis.h"
#include "core/serial/PortProbe.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vx48 {

namespace {

// Both the grid layout and the Up and Down step use this number, so the keys keep matching the
// rows when it changes.
constexpr int OptionsPerRow = 4;
// The device line under an option is elided to this many average characters.
constexpr int DeviceLineChars = 20;
constexpr qreal DeviceLineScale = 0.85;

// Shrinks a font in the unit it was defined in: Qt reports -1 for the size in the other unit. 10
// points become 8.5; 12 pixels become 10.2, rounded to 10 and kept at 1 or more.
QFont smallerFont(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * DeviceLineScale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * DeviceLineScale)));
    return font;
}

QPushButton *createButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // An auto-default button becomes the default while it has the focus, so the Enter that
    // keyPressEvent hands to QDialog presses the focused button.
    button->setAutoDefault(true);
    return button;
}

} // namespace

// The probe is an argument of the delegated constructor, so it has finished before the first
// widget is created.
frmPort::frmPort(AppState &state, const PortMap &map, QWidget *parent)
    : frmPort(state, map, probePorts(map), parent)
{
}

frmPort::frmPort(AppState &state, const PortMap &map, const ProbeResults &usable, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_map(map)
    , m_options(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmPort"));
    setWindowTitle(m_state.text(TextId::CommunicationPort));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // The window keeps to its size hint, so it grows and shrinks as the problem label is shown and
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(createOptionFrame(usable));
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblPortProblem"));
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);
    layout->addLayout(createButtons());

    // The stored port is checked before the signal is connected, hence the direct call that
    // follows. That call is also what hides the label when no option matches the stored number and
    // nothing is toggled.
    selectCurrentPort();
    showProblemOfSelectedPort();
    connect(m_options, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change of choice toggles two options, the old one off and the new one on; the text is
        // worked out once, for the new one.
        if (checked)
            showProblemOfSelectedPort();
    });
}

bool frmPort::CheckPort(int port) const
{
    const QString path = m_map.devicePath(port);
    // The qualifier is needed: inside the class the plain name finds this member, which takes a
    // port number, and hides the function that takes a path.
    return !path.isEmpty() && vx48::CheckPort(path);
}

QGroupBox *frmPort::createOptionFrame(const ProbeResults &usable)
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    // Fills the grid row by row: index 5 lands in row 1, column 1.
    for (int index = 0; index < PortMap::PortCount; ++index)
        grid->addLayout(createOption(frame, index, usable[index]), index / OptionsPerRow, index % OptionsPerRow);
    return frame;
}

// The option of port index + 1 with the device line below its caption.
QLayout *frmPort::createOption(QWidget *frame, int index, bool usable)
{
    const int port = index + 1;
    const QString path = m_map.devicePath(port);

    auto *option = new QRadioButton(m_state.text(TextId::PortPrefix) + QString::number(port), frame);
    option->setObjectName(QStringLiteral("OptComPort%1").arg(index));
    option->setEnabled(usable);
    option->setToolTip(deviceToolTip(path, usable));
    // The filter sees the arrow keys before the radio button can apply its own way of moving
    // through a group.
    option->installEventFilter(this);
    m_options->addButton(option, index);

    auto *cell = new QVBoxLayout;
    cell->setSpacing(0);
    cell->addWidget(option);
    // The device line copies the enabled state and tooltip of the option, so it is created after
    // both have been set.
    cell->addWidget(createDeviceLine(*option, index, path));
    return cell;
}

// Small grey text under the option's caption: the device path, shortened in the middle to fit.
QLabel *frmPort::createDeviceLine(const QRadioButton &option, int index, const QString &path) const
{
    auto *line = new QLabel(option.parentWidget());
    line->setObjectName(QStringLiteral("lblComPort%1").arg(index));
    // Set before the width is measured below, since the elision must use the metrics of the
    // smaller font.
    line->setFont(smallerFont(line->font()));
    line->setForegroundRole(QPalette::PlaceholderText);
    line->setEnabled(option.isEnabled());
    line->setToolTip(option.toolTip());

    // The indent is the space the style takes for the round indicator and its gap, so the path
    // starts under the caption's text.
    const QStyle *style = option.style();
    const int indent = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &option)
        + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &option);
    line->setContentsMargins(indent, 0, 0, 0);
    const int textWidth = line->fontMetrics().averageCharWidth() * DeviceLineChars;
    // Gives short and long paths the same minimum width, which keeps the columns even. With an
    // average character of 6 pixels the text gets 120, plus the indent.
    line->setMinimumWidth(indent + textWidth);
    line->setText(line->fontMetrics().elidedText(deviceLine(path), Qt::ElideMiddle, textWidth));
    return line;
}

QHBoxLayout *frmPort::createButtons()
{
    QPushButton *ok = createButton(QStringLiteral("CmdOk"), m_state.text(TextId::Ok), this);
    QPushButton *cancel = createButton(QStringLiteral("CmdCancel"), m_state.text(TextId::Cancel), this);
    connect(ok, &QPushButton::clicked, this, &frmPort::chooseSelectedPort);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QString frmPort::deviceLine(const QString &path) const
{
    return path.isEmpty() ? m_state.text(TextId::NoDevice) : path;
}

QString frmPort::deviceToolTip(const QString &path, bool usable) const
{
    if (path.isEmpty())
        return m_state.text(TextId::NoDevice);
    if (usable)
        return path;
    // Reached just for a device that exists but did not take the probe; with no particular reason
    // found, the tooltip keeps to the general sentence.
    const QString problem = problemOf(path);
    const QString doesNotOpen = m_state.text(TextId::CannotBeOpened);
    return path + u'\n'
        + (problem.isEmpty() ? doesNotOpen : m_state.text(TextId::LabelledReason).arg(doesNotOpen, problem));
}

// What the system tells about a device that did not take the probe; empty when it shows nothing
// wrong with it.
QString frmPort::problemOf(const QString &path) const
{
    PortReportRow row;
    row.path = path;
    // The device is examined anew at each call, so the reason can differ from one selection to the
    // next, while the enabled state stays as it was at the probe.
    row.verdict = judgeDevice(deviceFacts(path));
    return portProblem(row, m_state.LanguageIndex);
}

// Under the options: why the selected port cannot be used, when it is one that did not take the
// probe (the port chosen before, which stays the choice).
void frmPort::showProblemOfSelectedPort()
{
    const int port = selectedPort();
    // With nothing selected the port is 0, and looking up id -1 gives null, which hides the label
    // like a usable option does.
    const QAbstractButton *option = m_options->button(port - 1);
    if (!option || option->isEnabled()) {
        m_problem->hide();
        return;
    }
    const QString path = m_map.devicePath(port);
    QString problem = path.isEmpty() ? m_state.text(TextId::NoDevice) : problemOf(path);
    if (problem.isEmpty())
        problem = m_state.text(TextId::CannotBeOpened);
    m_problem->setText(m_state.text(TextId::LabelledReason).arg(option->text(), problem));
    m_problem->show();
}

void frmPort::selectCurrentPort()
{
    // A stored number without an option gives null here, and the dialog opens with nothing
    // selected.
    QAbstractButton *current = m_options->button(m_state.PortNumber - 1);
    if (!current)
        return;
    current->setChecked(true);
    if (current->isEnabled())
        current->setFocus();
}

// The lowest selected index + 1; 0 when no option is selected.
int frmPort::selectedPort() const
{
    for (int index = 0; index < PortMap::PortCount; ++index) {
        if (m_options->button(index)->isChecked())
            return index + 1;
    }
    return 0;
}

// OK: the selected port becomes the program's port.
void frmPort::chooseSelectedPort()
{
    // With nothing selected the stored number stays as it is, and it is still announced and
    // accepted below.
    if (const int port = selectedPort())
        m_state.PortNumber = quint8(port);
    emit portChosen(m_state.PortNumber);
    accept();
}

bool frmPort::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // A watched object that is no button of the group gives -1 and goes on to QDialog.
        const int index = m_options->id(qobject_cast<QAbstractButton *>(watched));
        // Arrow keys of the number pad carry the keypad modifier, so it is masked out; with Ctrl,
        // Shift or Alt the key is not treated as a move.
        if (index >= 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            return moveChoice(index, key->key());
    }
    return QDialog::eventFilter(watched, event);
}

// An arrow key on the option of index: chooses and focuses the next usable option that way, if
// there is one. False for any other key.
bool frmPort::moveChoice(int index, int key)
{
    int step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -OptionsPerRow;
        break;
    case Qt::Key_Down:
        step = OptionsPerRow;
        break;
    default:
        return false;
    }
    // Passes over disabled options and stops at the ends without wrapping. Down from index 2 tries
    // 6, 10, 14 and 18; Left from index 4 goes to 3, the end of the row above.
    for (int next = index + step; next >= 0 && next < PortMap::PortCount; next += step) {
        QAbstractButton *option = m_options->button(next);
        if (option->isEnabled()) {
            // Checking the option fires idToggled, which refreshes the problem label.
            option->setChecked(true);
            option->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    // An arrow key counts as handled even when no usable option was found, so the radio button
    // does not move the choice itself.
    return true;
}

void frmPort::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !qobject_cast<QPushButton *>(focusWidget())) {
        // Returning here keeps QDialog from pressing its default button, so Enter on an option
        // does not accept the dialog.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx48
