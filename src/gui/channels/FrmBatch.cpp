/*
 * Lets the user fill many channels at once: the window collects a channel range, frequencies,
 * tones and common settings, and hands the computed batch to its owner through applyRequested. The
 * rules live in ChannelBatch; the code here moves data between them and the controls. values()
 * reads the controls into a BatchValues, the rules of a choice change it, and showValues() writes
 * it back and updates what is enabled. Text is checked twice, by BoxValidator while it is typed
 * and by leaveBox when the focus goes. m_showing holds back choiceChanged while values are
 * written, and m_closing holds back leaveBox while the window closes.
 */
#include "gui/channels/FrmBatch.h"

#include "core/channels/ChannelRowsEdit.h"
#include "core/channels/ChannelTable.h"
#include "core/image/ToneCodes.h"
#include "core/state/AppState.h"
#include "core/text/Mnemonic.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"
#include "gui/widgets/AccessKeys.h"
#include "gui/widgets/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace vx48 {

namespace Batch = ChannelBatch;
using Batch::BatchValues;
using Batch::Box;
using Batch::Direction;

namespace {

// Serves both as the first size and as the lower bound of the size hint.
constexpr QSize WindowSize(649, 409);
constexpr int ToneListLength = 6; // "DT016N"
constexpr int CommonListLength = 5;
constexpr QMargins WindowMargins(8, 8, 8, 8);
constexpr QMargins GroupMargins(6, 4, 6, 4);
constexpr int RowGap = 3;
constexpr int ColumnGap = 4;
constexpr int WideGap = 8;
// The unit suffixes are the same in every language.
const QString MegahertzSuffix = QStringLiteral("(Mhz)");
const QString KilohertzSuffix = QStringLiteral("(KHz)");
const QString StepHint = QStringLiteral("(5 - 1000)");

// The common lists stand four to a line, each after its label.
constexpr int CommonListsPerLine = 4;

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isLatinLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Captions made of several texts: English words get a blank between them ("All Channel"),
// Chinese ones are written together ("全部信道").
QString joined(std::initializer_list<QString> parts)
{
    // A suffix such as "(Mhz)" begins with a bracket, not a letter, so it follows its word without
    // a blank. Empty parts add nothing, and the emptiness tests must come first because back() and
    // front() need a character to return.
    QString text;
    for (const QString &part : parts) {
        if (!text.isEmpty() && !part.isEmpty() && isLatinLetter(text.back()) && isLatinLetter(part.front()))
            text += u' ';
        text += part;
    }
    return text;
}

void makeHeading(QLabel &label)
{
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
}

// The characters a box takes, and what its text becomes while it is typed.
class BoxValidator : public QValidator
{
public:
    BoxValidator(Box box, int channelCount, QObject *parent)
        : QValidator(parent)
        , m_box(box)
        , m_channelCount(channelCount)
    {
    }

    // Never answers Intermediate: unfinished text counts as acceptable, and range checks wait
    // until leaveBox. Invalid makes the line edit refuse the whole change, so pasted text with one
    // unacceptable character is dropped entirely.
    State validate(QString &input, int &position) const override
    {
        for (QChar c : std::as_const(input)) {
            if (!Batch::accepts(m_box, c))
                return Invalid;
        }
        input = Batch::whileTyping(m_box, input, m_channelCount);
        // whileTyping may return a shorter text, and the cursor must not stand beyond its end.
        position = std::min(position, int(input.size()));
        return Acceptable;
    }

private:
    Box m_box;
    int m_channelCount;
};

Direction directionOf(const std::array<QRadioButton *, 2> &options)
{
    // Index 1 is Down or Minus, index 0 is Up or Plus. With neither option checked, the answer is
    // Up.
    return options[1]->isChecked() ? Direction::Down : Direction::Up;
}

void showDirection(const std::array<QRadioButton *, 2> &options, Direction direction)
{
    options[direction == Direction::Down ? 1 : 0]->setChecked(true);
}

QString numberText(double value)
{
    // Ten significant digits without trailing zeros: 12.5 gives "12.5" and 25.0 gives "25".
    return QString::number(value, 'g', 10);
}

void enableAll(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

} // namespace

FrmBatch::FrmBatch(
    ChannelTable &cells, const MemoryImage &image, const AppState &state, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_cells(cells)
    , m_image(image)
    , m_state(state)
    , m_prompter(prompter)
    , m_random(QRandomGenerator::global()->generate())
    , m_language(state.LanguageIndex)
{
    setObjectName(QStringLiteral("FrmBatch"));
    // The order matters: the captions need the controls, and showing the captions also fills the
    // lists. showValues selects list entries by index or by text, which would find nothing in
    // lists that are still empty.
    createControls();
    RefreshBatchFace();
    showValues(Batch::startValues(m_language, m_state.limits(), m_cells.channelCount()));
    resize(WindowSize);
}

QSize FrmBatch::sizeHint() const
{
    // Captions can need more room than the fixed size. A minimum of 700 by 380 would give 700 by
    // 409, since each dimension takes the larger value.
    return WindowSize.expandedTo(minimumSizeHint());
}

QString FrmBatch::text(TextId id) const
{
    // Reads m_language rather than the application state, which lets RefreshBatchFace fetch
    // English texts for a moment while another language is in use.
    return TextTable::builtIn().text(id, m_language);
}

void FrmBatch::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(WindowMargins);
    layout->setSpacing(RowGap * 2);
    layout->addWidget(createRangeGroup());
    auto *middle = new QGridLayout;
    middle->setSpacing(RowGap * 2);
    // Created in the order Tab visits them: the frequencies, then the signalling.
    middle->addWidget(createReceiveGroup(), 0, 0);
    middle->addWidget(createTransmitGroup(), 1, 0);
    middle->addWidget(createSignallingGroup(0), 0, 1);
    middle->addWidget(createSignallingGroup(1), 1, 1);
    layout->addLayout(middle);
    layout->addWidget(createCommonGroup());

    // The buttons are created after the groups, so they come last in the Tab order and last among
    // the captions that receive access keys.
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("Command1_0"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Command1_1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_apply, m_close}) {
        // Enter on a button presses it, as Space does.
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &FrmBatch::ApplyBatch);
    connect(m_close, &QPushButton::clicked, this, &FrmBatch::closeWindow);

    // Enter moves on as Tab does in every option, check box, list and box.
    for (QWidget *control : findChildren<QWidget *>()) {
        // This loop has to run after the groups are built, since it finds the controls by walking
        // the children. Apply and Close are left out of the filter, so Enter presses them instead
        // of moving on.
        if (qobject_cast<QRadioButton *>(control) || qobject_cast<QCheckBox *>(control)
            || qobject_cast<QComboBox *>(control) || qobject_cast<QLineEdit *>(control))
            control->installEventFilter(this);
        // Switching between two options of a group toggles both buttons, one off and one on, so
        // choiceChanged runs for each of them.
        if (qobject_cast<QRadioButton *>(control) || qobject_cast<QCheckBox *>(control))
            connect(static_cast<QAbstractButton *>(control), &QAbstractButton::toggled, this, &FrmBatch::choiceChanged);
    }
}

QLineEdit *FrmBatch::addBox(Box kind, const QString &name)
{
    // The box starts as a child of the window and moves to its group box when that group's layout
    // takes it. Creation order still decides the Tab order, which is why the create functions make
    // controls in reading order.
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(Batch::maxLength(kind));
    box->setValidator(new BoxValidator(kind, m_cells.channelCount(), box));
    // Room for the longest text the box takes.
    const int characters = std::max(Batch::maxLength(kind), 3);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(characters, u'0')) + 14);
    // This map is what makes a line edit one of the window's boxes: eventFilter, boxKeyPressed,
    // leaveBox and ApplyBatch look up the kind here to choose the rules.
    m_boxes.insert(box, kind);
    return box;
}

QRadioButton *FrmBatch::addOption(const QString &name, QButtonGroup *group)
{
    auto *option = new QRadioButton(this);
    option->setObjectName(name);
    // Radio buttons with the same parent exclude each other by default. An explicit button group
    // limits that to its own options, so that several independent choices can share one group box.
    group->addButton(option);
    return option;
}

std::array<QRadioButton *, 2> FrmBatch::addDirection(const QString &name)
{
    auto *group = new QButtonGroup(this);
    // A braced list is evaluated from left to right, so the option ending in _0 is made first and
    // comes first in the Tab order. directionOf and showDirection rely on these positions.
    return {addOption(name + QStringLiteral("_0"), group), addOption(name + QStringLiteral("_1"), group)};
}

QComboBox *FrmBatch::addList(const QString &name, int contentsLength)
{
    auto *list = new QComboBox(this);
    list->setObjectName(name);
    list->setMinimumContentsLength(contentsLength);
    // The width follows the given number of characters instead of the entries, so refilling a list
    // in another language does not shift the layout.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

QGroupBox *FrmBatch::createRangeGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("FraBatch1"));
    m_areaLabel = new QLabel(group);
    m_areaLabel->setObjectName(QStringLiteral("lblBatch1_0"));
    makeHeading(*m_areaLabel);
    auto *options = new QButtonGroup(this);
    m_range = {addOption(QStringLiteral("OptBatch1_0"), options), addOption(QStringLiteral("OptBatch1_1"), options)};
    // The first channel box has no label of its own: the "From" option before it acts as its
    // caption, and showCaptions gives it an accessible name for that reason.
    m_channel[0] = addBox(Box::Channel, QStringLiteral("TxtBatch0_0"));
    m_toLabel = new QLabel(group);
    m_toLabel->setObjectName(QStringLiteral("lblBatch1_1"));
    m_channel[1] = addBox(Box::Channel, QStringLiteral("TxtBatch0_1"));
    m_toLabel->setBuddy(m_channel[1]);

    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(GroupMargins);
    row->addWidget(m_areaLabel);
    row->addSpacing(WideGap);
    row->addWidget(m_range[0]);
    row->addSpacing(WideGap);
    row->addWidget(m_range[1]);
    row->addWidget(m_channel[0]);
    row->addSpacing(WideGap);
    row->addWidget(m_toLabel);
    row->addWidget(m_channel[1]);
    row->addStretch();
    return group;
}

// The frequency groups share four columns: a caption, a box, then Plus/ASC or the step's
// range, and Minus/DESC.
QGridLayout *FrmBatch::groupGrid(QGroupBox *group, QLabel *heading)
{
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(GroupMargins);
    grid->setVerticalSpacing(RowGap);
    grid->setHorizontalSpacing(ColumnGap);
    makeHeading(*heading);
    // The heading takes row 0 across all columns, so callers place their controls from row 1 on.
    grid->addWidget(heading, 0, 0, 1, -1);
    return grid;
}

QGroupBox *FrmBatch::createReceiveGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("FraBatch2"));
    m_receiveHeading = new QLabel(group);
    m_receiveHeading->setObjectName(QStringLiteral("lblBatch2_0"));
    m_receiveStartLabel = new QLabel(group);
    m_receiveStartLabel->setObjectName(QStringLiteral("lblBatch2_1"));
    m_receiveStart = addBox(Box::Frequency, QStringLiteral("TxtBatch1_1"));
    m_receiveStartLabel->setBuddy(m_receiveStart);
    m_receiveDirection = addDirection(QStringLiteral("OptBatch2A"));
    m_receiveStepLabel = new QLabel(group);
    m_receiveStepLabel->setObjectName(QStringLiteral("lblBatch2_2"));
    m_receiveStep = addBox(Box::Step, QStringLiteral("TxtBatch2_1"));
    m_receiveStepLabel->setBuddy(m_receiveStep);
    m_stepHints[0] = new QLabel(StepHint, group);
    m_stepHints[0]->setObjectName(QStringLiteral("lblBatchHint_0"));

    QGridLayout *grid = groupGrid(group, m_receiveHeading);
    grid->addWidget(m_receiveStartLabel, 1, 0);
    grid->addWidget(m_receiveStart, 1, 1);
    grid->addWidget(m_receiveDirection[0], 1, 2);
    grid->addWidget(m_receiveDirection[1], 1, 3);
    grid->addWidget(m_receiveStepLabel, 2, 0);
    grid->addWidget(m_receiveStep, 2, 1);
    grid->addWidget(m_stepHints[0], 2, 2, 1, 2);
    // The empty column and row after the last controls take up the spare room, which keeps the
    // boxes next to their captions at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);
    return group;
}

QGroupBox *FrmBatch::createTransmitGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("FraBatch3"));
    m_transmitHeading = new QLabel(group);
    m_transmitHeading->setObjectName(QStringLiteral("lblBatch3_0"));
    // Three independent choices share this group box: the kind of transmit frequency, the offset's
    // direction and the direction of the transmit start. Each has its own button group, or
    // choosing Minus would clear the kind.
    auto *choices = new QButtonGroup(this);
    // The positions carry meaning: 0 is the default, 1 the offset and 2 a start frequency of its
    // own. values() tests them by index, and showValues() uses the enum's value as the index.
    m_transmitChoice[0] = addOption(QStringLiteral("OptBatch3_0"), choices);
    m_transmitChoice[1] = addOption(QStringLiteral("OptBatch3_1"), choices);
    m_offset = addBox(Box::Offset, QStringLiteral("TxtBatch1_2"));
    m_offsetDirection = addDirection(QStringLiteral("OptBatch3A"));
    m_transmitChoice[2] = addOption(QStringLiteral("OptBatch3_2"), choices);
    m_transmitStart = addBox(Box::Frequency, QStringLiteral("TxtBatch1_3"));
    m_transmitDirection = addDirection(QStringLiteral("OptBatch3B"));
    m_transmitStepLabel = new QLabel(group);
    m_transmitStepLabel->setObjectName(QStringLiteral("lblBatch3_3"));
    m_transmitStep = addBox(Box::Step, QStringLiteral("TxtBatch2_2"));
    m_transmitStepLabel->setBuddy(m_transmitStep);
    m_stepHints[1] = new QLabel(StepHint, group);
    m_stepHints[1]->setObjectName(QStringLiteral("lblBatchHint_1"));

    QGridLayout *grid = groupGrid(group, m_transmitHeading);
    grid->addWidget(m_transmitChoice[0], 1, 0);
    grid->addWidget(m_transmitChoice[1], 2, 0);
    grid->addWidget(m_offset, 2, 1);
    grid->addWidget(m_offsetDirection[0], 2, 2);
    grid->addWidget(m_offsetDirection[1], 2, 3);
    grid->addWidget(m_transmitChoice[2], 3, 0);
    grid->addWidget(m_transmitStart, 3, 1);
    grid->addWidget(m_transmitDirection[0], 3, 2);
    grid->addWidget(m_transmitDirection[1], 3, 3);
    // The step belongs to the transmit start: indented under its option.
    auto *stepCaption = new QHBoxLayout;
    // A temporary radio button's height serves as the indent, so the indent follows the style and
    // font.
    stepCaption->addSpacing(QRadioButton().sizeHint().height());
    stepCaption->addWidget(m_transmitStepLabel);
    grid->addLayout(stepCaption, 4, 0);
    grid->addWidget(m_transmitStep, 4, 1);
    grid->addWidget(m_stepHints[1], 4, 2, 1, 2);
    grid->setColumnStretch(4, 1);
    return group;
}

// k = 0: the receive signalling (DECODE); k = 1: the transmit signalling (ENCODE).
QGroupBox *FrmBatch::createSignallingGroup(int k)
{
    SignallingControls &controls = m_signalling[std::size_t(k)];
    // The object names are numbered from 4: k = 0 yields FraBatch4 and ChkBatch4, k = 1 yields
    // FraBatch5 and ChkBatch5.
    const QString number = QString::number(k + 4);
    controls.group = new QGroupBox(this);
    controls.group->setObjectName(QStringLiteral("FraBatch") + number);
    controls.heading = new QLabel(controls.group);
    controls.heading->setObjectName(QStringLiteral("lblBatch%1_0").arg(number));
    QGridLayout *grid = groupGrid(controls.group, controls.heading);

    // The caption of the tone list differs by side. Receiving has a plain label, while
    // transmitting uses its second option as the caption, so that choosing the option and naming
    // the list are one control.
    QWidget *listCaption = nullptr;
    if (k == 0) {
        m_receiveListLabel = new QLabel(controls.group);
        m_receiveListLabel->setObjectName(QStringLiteral("lblBatch4_1"));
        listCaption = m_receiveListLabel;
    } else {
        auto *choices = new QButtonGroup(this);
        m_transmitSignallingChoice[0] = addOption(QStringLiteral("OptBatch5_0"), choices);
        m_transmitSignallingChoice[1] = addOption(QStringLiteral("OptBatch5_1"), choices);
        grid->addWidget(m_transmitSignallingChoice[0], 1, 0, 1, -1);
        listCaption = m_transmitSignallingChoice[1];
    }
    controls.list = addList(QStringLiteral("CboBatch_%1").arg(k), ToneListLength);
    // A scrolled popup of a screenful, rather than one as tall as the 313 tones.
    controls.list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The limit works together with the style sheet above: styles that open a list like a menu
    // ignore it.
    controls.list->setMaxVisibleItems(20);
    if (k == 0)
        m_receiveListLabel->setBuddy(controls.list);
    controls.random = new QCheckBox(this);
    controls.random->setObjectName(QStringLiteral("ChkBatch") + number);
    controls.intervalLabel = new QLabel(controls.group);
    controls.intervalLabel->setObjectName(QStringLiteral("lblBatch%1_2").arg(number));
    controls.interval = addBox(Box::Interval, QStringLiteral("TxtBatch3_%1").arg(k + 1));
    controls.intervalLabel->setBuddy(controls.interval);
    controls.direction = addDirection(QStringLiteral("OptBatch%1A").arg(number));

    // On the transmit side the Default option occupies row 1, which moves the list to row 2 and
    // the interval to row 3. On the receive side they stand in rows 1 and 2.
    const int listRow = k == 0 ? 1 : 2;
    grid->addWidget(listCaption, listRow, 0);
    grid->addWidget(controls.list, listRow, 1, 1, 2);
    grid->addWidget(controls.random, listRow, 3, 1, 2);
    grid->addWidget(controls.intervalLabel, listRow + 1, 0);
    grid->addWidget(controls.interval, listRow + 1, 1);
    grid->addWidget(controls.direction[0], listRow + 1, 3);
    grid->addWidget(controls.direction[1], listRow + 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(listRow + 2, 1);
    return controls.group;
}

QGroupBox *FrmBatch::createCommonGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("FraBatch6"));
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(GroupMargins);
    grid->setVerticalSpacing(RowGap);
    grid->setHorizontalSpacing(ColumnGap);
    const auto place = [](std::size_t k) {
        return std::pair{int(k) / CommonListsPerLine, int(k) % CommonListsPerLine * 2};
    };
    const auto fields = Batch::commonFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // The control number serves only the object names. The vectors keep the order of
        // commonFields(), and showCaptions, values and showValues pair list k with field k, so
        // both vectors must be filled for each field in this loop.
        const int number = fields[k].control;
        auto *label = new QLabel(group);
        label->setObjectName(QStringLiteral("lblBatch6_%1").arg(number));
        QComboBox *list = addList(QStringLiteral("CboBatch6_%1").arg(number), CommonListLength);
        label->setBuddy(list);
        m_commonLabels.push_back(label);
        m_common.push_back(list);
        const auto [line, column] = place(k);
        grid->addWidget(label, line, column);
        grid->addWidget(list, line, column + 1);
    }
    m_nameLabel = new QLabel(group);
    m_nameLabel->setObjectName(QStringLiteral("lblBatch7"));
    m_name = addBox(Box::Name, QStringLiteral("TxtBatch7"));
    m_nameLabel->setBuddy(m_name);
    // The name box takes the next free place after the last list, so it moves along when the
    // number of common fields changes.
    const auto [nameLine, nameColumn] = place(fields.size());
    grid->addWidget(m_nameLabel, nameLine, nameColumn);
    grid->addWidget(m_name, nameLine, nameColumn + 1, Qt::AlignLeft);
    // The odd columns hold the lists and share the spare width; the label columns keep their
    // natural width.
    for (int column = 1; column < 2 * CommonListsPerLine; column += 2)
        grid->setColumnStretch(column, 1);
    return group;
}

// The access keys are chosen from the English captions, so that a field keeps its key in both
// languages: the captions are shown in English first.
void FrmBatch::RefreshBatchFace()
{
    // text() and the list entries follow m_language, so index 0 puts the whole window into
    // English. The English captions must be collected before the second showCaptions call
    // overwrites them. If English is the current language, the first pass already shows the right
    // texts.
    m_language = 0;
    showCaptions();
    const QList<std::pair<QWidget *, QString>> english = captions();
    m_language = m_state.LanguageIndex;
    if (m_language != 0)
        showCaptions();
    // Comes last because showCaptions sets each caption anew and would wipe out the marks.
    markAccessKeys(english);
}

void FrmBatch::showCaptions()
{
    const QString channel = text(TextId::Channel);
    // Both frequency groups use this caption; the accessible names below add the group's heading
    // to tell them apart.
    const QString inceptFreq = joined({text(TextId::Incept), text(TextId::Freq), MegahertzSuffix});
    setWindowTitle(text(TextId::BatchChannelEdit));

    m_areaLabel->setText(text(TextId::Area));
    m_range[0]->setText(joined({text(TextId::All), channel}));
    m_range[1]->setText(joined({text(TextId::From), channel}));
    m_toLabel->setText(joined({text(TextId::To), channel}));

    m_receiveHeading->setText(text(TextId::RxFreq) + u':');
    m_receiveStartLabel->setText(inceptFreq);
    m_receiveStepLabel->setText(joined({text(TextId::Rx), text(TextId::Step), KilohertzSuffix}));
    m_transmitHeading->setText(text(TextId::TxFreq) + u':');
    m_transmitChoice[0]->setText(text(TextId::Default));
    m_transmitChoice[1]->setText(joined({text(TextId::OffsetFreq), MegahertzSuffix}));
    m_offsetDirection[0]->setText(text(TextId::Plus));
    m_offsetDirection[1]->setText(text(TextId::Minus));
    m_transmitChoice[2]->setText(inceptFreq);
    m_transmitStepLabel->setText(joined({text(TextId::Tx), text(TextId::Step), KilohertzSuffix}));
    for (const auto &options :
        {m_receiveDirection, m_transmitDirection, m_signalling[0].direction, m_signalling[1].direction}) {
        options[0]->setText(text(TextId::Ascending));
        options[1]->setText(text(TextId::Descending));
    }

    const QStringList tones = ToneList(text(TextId::None));
    for (std::size_t k = 0; k < m_signalling.size(); ++k) {
        SignallingControls &controls = m_signalling[k];
        controls.heading->setText(text(k == 0 ? TextId::DecodeSignalling : TextId::EncodeSignalling) + u':');
        controls.intervalLabel->setText(text(TextId::Interval));
        controls.random->setText(text(TextId::Random));
        // clear() drops the selection, so the index is saved and set again. This keeps the choice
        // across languages because the same tone has the same position in each list. On the first
        // fill there is no selection, and -1 becomes 0, the first entry.
        const int chosen = std::max(controls.list->currentIndex(), 0);
        controls.list->clear();
        controls.list->addItems(tones);
        controls.list->setCurrentIndex(chosen);
    }
    m_receiveListLabel->setText(text(TextId::Incept));
    m_transmitSignallingChoice[0]->setText(text(TextId::Default));
    m_transmitSignallingChoice[1]->setText(text(TextId::Incept));

    const auto fields = Batch::commonFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        QComboBox &list = *m_common[k];
        // As with the tones, the position is kept and not the text, because the text differs
        // between languages.
        const int chosen = std::max(list.currentIndex(), 0);
        list.clear();
        list.addItems(fields[k].choices.texts(m_language));
        list.setCurrentIndex(chosen);
        m_commonLabels[k]->setText(fields[k].caption.text(m_language));
    }
    m_nameLabel->setText(text(TextId::Alias) + u':');
    m_apply->setText(text(TextId::Apply));
    m_close->setText(text(TextId::CloseExit));

    // Names for the screen reader where a caption alone would be ambiguous or missing.
    const auto name = [](QWidget *control, const QString &context, const QString &caption) {
        // The result reads as heading, blank, caption, which distinguishes the ascending and
        // descending options that appear in several groups.
        control->setAccessibleName(context + u' ' + caption);
    };
    m_channel[0]->setAccessibleName(m_range[1]->text());
    name(m_receiveStart, m_receiveHeading->text(), inceptFreq);
    name(m_offset, m_transmitHeading->text(), m_transmitChoice[1]->text());
    name(m_transmitStart, m_transmitHeading->text(), inceptFreq);
    const std::array<std::pair<QLabel *, std::array<QRadioButton *, 2>>, 5> directions{{
        {m_receiveHeading, m_receiveDirection},
        {m_transmitHeading, m_offsetDirection},
        {m_transmitHeading, m_transmitDirection},
        {m_signalling[0].heading, m_signalling[0].direction},
        {m_signalling[1].heading, m_signalling[1].direction},
    }};
    for (const auto &[heading, options] : directions) {
        for (QRadioButton *option : options)
            name(option, heading->text(), option->text());
    }
    for (SignallingControls &controls : m_signalling) {
        controls.group->setAccessibleName(controls.heading->text());
        name(controls.list, controls.heading->text(), text(TextId::Incept));
        name(controls.interval, controls.heading->text(), controls.intervalLabel->text());
        name(controls.random, controls.heading->text(), controls.random->text());
    }
    for (QAbstractButton *option : m_transmitChoice)
        name(option, m_transmitHeading->text(), option->text());
    for (QAbstractButton *option : m_transmitSignallingChoice)
        name(option, m_signalling[1].heading->text(), option->text());
}

void FrmBatch::keepKeysFree(const QString &keys)
{
    // The captions are rebuilt from scratch, since a field may already hold one of these keys and
    // must then be given another.
    m_keptKeys = keys;
    RefreshBatchFace();
}

// The caption of every field that can carry an access key, labels of a field and buttons, in the
// order they were made.
QList<std::pair<QWidget *, QString>> FrmBatch::captions() const
{
    // Headings and range hints have no buddy and are therefore left out. The order is that of the
    // child tree, so two calls with no control added in between give the same widgets at the same
    // positions, which markAccessKeys depends on.
    QList<std::pair<QWidget *, QString>> captions;
    for (QWidget *control : findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(control); label && label->buddy())
            captions.append({label, label->text()});
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            captions.append({button, button->text()});
    }
    return captions;
}

// Marks the access keys of the shown captions, chosen from their English ones.
void FrmBatch::markAccessKeys(const QList<std::pair<QWidget *, QString>> &english)
{
    // A caption whose text marks a key already (Apply's A) keeps it, unless the owner needs it.
    QString taken = m_keptKeys;
    AccessKeys keys;
    const QList<std::pair<QWidget *, QString>> shown = captions();
    // english[k] and shown[k] are the same widget in two languages. A key marked in the English
    // text is entered as taken and its caption is left alone. Otherwise both captions go to
    // AccessKeys without a mark, including those whose own key is in m_keptKeys.
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const QChar marked = mnemonicOf(english[k].second);
        if (!marked.isNull() && !m_keptKeys.contains(marked))
            taken += marked;
        else
            keys.add(shown[k].first, withoutMnemonic(english[k].second), withoutMnemonic(shown[k].second));
    }
    // Assigning waits until the loop has ended, because a caption late in the list can still claim
    // a key that an earlier one would otherwise receive.
    keys.apply(taken);
}

BatchValues FrmBatch::values() const
{
    // Reads the boxes as they stand, settled or not. An empty channel or interval box gives 0,
    // since toInt returns 0 for text that is no number.
    BatchValues values;
    values.range = m_range[1]->isChecked() ? Batch::Range::From : Batch::Range::All;
    values.first = m_channel[0]->text().toInt();
    values.last = m_channel[1]->text().toInt();
    values.receiveStart = m_receiveStart->text();
    values.receiveStepKHz = Batch::boxValue(m_receiveStep->text());
    values.receiveDirection = directionOf(m_receiveDirection);

    // With neither the offset nor the start option checked, the result is Default.
    values.transmitFrequency = m_transmitChoice[1]->isChecked() ? Batch::TransmitFrequency::Offset
        : m_transmitChoice[2]->isChecked()                      ? Batch::TransmitFrequency::Incept
                                                                : Batch::TransmitFrequency::Default;
    values.offsetMHz = Batch::boxValue(m_offset->text());
    values.offsetDirection = directionOf(m_offsetDirection);
    values.transmitStart = m_transmitStart->text();
    values.transmitStepKHz = Batch::boxValue(m_transmitStep->text());
    values.transmitDirection = directionOf(m_transmitDirection);

    // Pointers to both parts let one loop fill the receive side from controls 0 and the transmit
    // side from controls 1.
    std::array<Batch::Signalling *, 2> signalling{&values.receiveSignalling, &values.transmitSignalling};
    for (std::size_t k = 0; k < m_signalling.size(); ++k) {
        const SignallingControls &controls = m_signalling[k];
        *signalling[k] = {std::max(controls.list->currentIndex(), 0), controls.interval->text().toInt(),
            directionOf(controls.direction), controls.random->isChecked()};
    }
    values.transmitSignallingChoice = m_transmitSignallingChoice[1]->isChecked() ? Batch::TransmitSignalling::Incept
                                                                                 : Batch::TransmitSignalling::Default;

    const auto fields = Batch::commonFields();
    // Each field names the member it fills, so this reads as values.*(fields[k].member). The
    // stored value is the entry's text in the language shown, not its position.
    for (std::size_t k = 0; k < fields.size(); ++k)
        values.*fields[k].member = m_common[k]->currentText();
    values.name = m_name->text();
    return values;
}

void FrmBatch::showValues(const BatchValues &values, const BatchValues *shown)
{
    // A null shown writes everything. Otherwise shown is what the controls held before the rules
    // ran, and a text box is rewritten only if its value differs. A step typed as "12.50" thus
    // stays as typed when an unrelated option changes, instead of turning into "12.5".
    const bool all = shown == nullptr;
    // setChecked below raises toggled, which would call choiceChanged and read the controls while
    // they are half written.
    m_showing = true;
    m_range[values.range == Batch::Range::From ? 1 : 0]->setChecked(true);
    if (all || shown->first != values.first)
        m_channel[0]->setText(QString::number(values.first));
    if (all || shown->last != values.last)
        m_channel[1]->setText(QString::number(values.last));
    // The receive boxes, and further down the common lists and the name, are written only in a
    // full show. A rule in choiceChanged that altered them would not become visible.
    if (all) {
        m_receiveStart->setText(values.receiveStart);
        m_receiveStep->setText(numberText(values.receiveStepKHz));
        showDirection(m_receiveDirection, values.receiveDirection);
    }

    // The enum's value is the index, so its order must match the options: default, offset, start.
    m_transmitChoice[std::size_t(values.transmitFrequency)]->setChecked(true);
    if (all || shown->offsetMHz != values.offsetMHz)
        m_offset->setText(frequencyText(qRound64(values.offsetMHz * 100000)));
    showDirection(m_offsetDirection, values.offsetDirection);
    if (all || shown->transmitStart != values.transmitStart)
        m_transmitStart->setText(values.transmitStart);
    if (all || shown->transmitStepKHz != values.transmitStepKHz)
        m_transmitStep->setText(numberText(values.transmitStepKHz));
    showDirection(m_transmitDirection, values.transmitDirection);

    const bool signallingIncept = values.transmitSignallingChoice == Batch::TransmitSignalling::Incept;
    m_transmitSignallingChoice[signallingIncept ? 1 : 0]->setChecked(true);
    const std::array<const Batch::Signalling *, 2> signalling{&values.receiveSignalling, &values.transmitSignalling};
    // Both entries are null in a full show. They are not dereferenced then, because the test of
    // all comes first in the condition below.
    const std::array<const Batch::Signalling *, 2> before{
        shown ? &shown->receiveSignalling : nullptr, shown ? &shown->transmitSignalling : nullptr};
    for (std::size_t k = 0; k < m_signalling.size(); ++k) {
        SignallingControls &controls = m_signalling[k];
        controls.list->setCurrentIndex(signalling[k]->position);
        if (all || before[k]->interval != signalling[k]->interval)
            controls.interval->setText(QString::number(signalling[k]->interval));
        controls.random->setChecked(signalling[k]->random);
        showDirection(controls.direction, signalling[k]->direction);
    }

    if (all) {
        const auto fields = Batch::commonFields();
        // On a list that is not editable this selects the entry with that text and changes nothing
        // if there is none, so the values must be in the language the lists are filled with.
        for (std::size_t k = 0; k < fields.size(); ++k)
            m_common[k]->setCurrentText(values.*fields[k].member);
        m_name->setText(values.name);
    }
    m_showing = false;
    // With choiceChanged held back, nothing else updates the enabled state, so it is derived here
    // from the values just shown.
    showEnabling(values);
}

void FrmBatch::showEnabling(const BatchValues &values)
{
    // The receive frequency group does not appear below: its boxes and options stay enabled
    // whatever is chosen.
    const Batch::Enabled enabled = Batch::enabledControls(values);
    enableAll({m_channel[0], m_channel[1], m_toLabel}, enabled.channelBoxes);
    enableAll({m_offset, m_offsetDirection[0], m_offsetDirection[1]}, enabled.offset);
    // The range hint is greyed together with the step box it explains.
    enableAll({m_transmitStart, m_transmitStepLabel, m_transmitStep, m_stepHints[1], m_transmitDirection[0],
                  m_transmitDirection[1]},
        enabled.transmitStepping);
    const std::array<Batch::Enabled::SignallingControls, 2> signalling{
        enabled.receiveSignalling, enabled.transmitSignalling};
    for (std::size_t k = 0; k < m_signalling.size(); ++k) {
        SignallingControls &controls = m_signalling[k];
        controls.list->setEnabled(signalling[k].list);
        enableAll({controls.intervalLabel, controls.interval}, signalling[k].interval);
        controls.random->setEnabled(signalling[k].random);
        enableAll({controls.direction[0], controls.direction[1]}, signalling[k].direction);
    }
}

// An option or check box changed: the choice may reset values and changes what is enabled.
void FrmBatch::choiceChanged()
{
    // showValues is setting the buttons itself and updates the enabled state at its end.
    if (m_showing)
        return;
    const BatchValues shown = values();
    BatchValues chosen = shown;
    // The three rules all run, whichever button was toggled; each is given the choice its own
    // options show now. The untouched copy in shown then tells showValues which boxes the rules
    // changed.
    Batch::chooseRange(chosen, chosen.range, m_cells.channelCount());
    Batch::chooseTransmitFrequency(chosen, chosen.transmitFrequency, m_state.limits());
    Batch::chooseTransmitSignalling(chosen, chosen.transmitSignallingChoice);
    showValues(chosen, &shown);
}

bool FrmBatch::eventFilter(QObject *watched, QEvent *event)
{
    // The filter also watches options, check boxes and lists. box is set only for a registered
    // line edit, so the box rules below are skipped for the others.
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && !m_boxes.contains(box))
        box = nullptr;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Escape is tested first and consumed, so it closes the window from whichever watched
        // control has the focus.
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
            closeWindow();
            return true;
        }
        // The arrow keys act only in channel and interval boxes; elsewhere the key goes on to the
        // control, where it moves through a list or a set of options.
        if (box && boxKeyPressed(*box, key))
            return true;
        if (isEnter(key) && key.modifiers() == Qt::NoModifier) {
            // A box's rules run when it loses the focus.
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The selection waits for the event loop: a mouse click that gives the focus goes on to
        // place the cursor and would undo a selection made now. The box is the timer's context, so
        // nothing runs if it is destroyed first.
        if (box)
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        // The popup of a list and a switch to another program leave the box where it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tab, Enter through focusNextChild and a click on another control all arrive here, so the
        // rules for a finished text stand in one place.
        if (box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveBox(box);
        break;
    }
    default:
        break;
    }
    // Focus events are passed on, since the control still has to draw its cursor and focus frame.
    return QWidget::eventFilter(watched, event);
}

void FrmBatch::keyPressEvent(QKeyEvent *event)
{
    // Catches Escape from controls without the event filter, such as the Apply and Close buttons,
    // which pass an unused key on to their parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FrmBatch::boxKeyPressed(QLineEdit &box, const QKeyEvent &key)
{
    // Up passes -1 and Down passes 1, the direction of the rows in the channel grid.
    const int delta = key.key() == Qt::Key_Up ? -1 : key.key() == Qt::Key_Down ? 1 : 0;
    if (delta == 0)
        return false;
    switch (m_boxes.value(&box)) {
    case Box::Channel:
        box.setText(Batch::channelAfterArrow(box.text(), delta, m_cells.channelCount()));
        break;
    case Box::Interval:
        box.setText(Batch::intervalAfterArrow(box.text(), delta));
        break;
    // Frequencies, offsets, steps and names have no arrow rule; false leaves the key to the box.
    default:
        return false;
    }
    // With the whole text selected, the next digit typed replaces the number.
    box.selectAll();
    return true;
}

void FrmBatch::leaveBox(QLineEdit *box)
{
    // Closing takes the focus from the box. Without this test a half-typed frequency could raise
    // the out-of-range warning while the window disappears.
    if (m_closing)
        return;
    switch (m_boxes.value(box)) {
    case Box::Channel: {
        // The two channel boxes are settled as a pair, because a change in one can require a
        // change in the other. The flag tells the rule whether the first box was the one left.
        const Batch::ChannelBoxes settled = Batch::channelBoxesLeft(
            {m_channel[0]->text(), m_channel[1]->text()}, box == m_channel[0], m_cells.channelCount());
        m_channel[0]->setText(settled.first);
        m_channel[1]->setText(settled.last);
        break;
    }
    case Box::Frequency:
    case Box::Offset: {
        const bool offset = m_boxes.value(box) == Box::Offset;
        const Batch::BoxText settled
            = offset ? Batch::offsetLeft(box->text()) : Batch::startFrequencyLeft(box->text(), m_state.limits());
        // The settled text is written before the warning, so the box already shows its final value
        // while the message is open.
        box->setText(settled.text);
        if (settled.outOfRange)
            warnOutOfRange();
        break;
    }
    case Box::Step:
        // Steps and intervals are settled without a message; only frequencies and offsets report a
        // value out of range.
        box->setText(Batch::stepLeft(box->text()));
        break;
    case Box::Interval:
        box->setText(Batch::intervalLeft(box->text()));
        break;
    case Box::Name:
        break;
    }
}

void FrmBatch::warnOutOfRange()
{
    m_prompter.ask(this, {QMessageBox::Warning, ProductName, text(TextId::FrequencyOutOfRange)});
}

void FrmBatch::ApplyBatch()
{
    // A box still holding the focus (Apply pressed by its access key) settles first.
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()); box && m_boxes.contains(box))
        leaveBox(box);
    // Read only after the box has settled, so the batch uses the corrected text. This holds after
    // an out-of-range warning too: the run goes on with the settled value.
    const BatchValues batch = values();
    // Tested before the batch is computed: if the chosen start tones cannot be used, a warning
    // appears, no signal goes out and the window keeps its values for another try.
    if (!Batch::startTonesUsable(m_cells, m_image, batch)) {
        m_prompter.ask(this, {QMessageBox::Warning, ProductName, text(TextId::NonstandardTonesInvalid)});
        return;
    }
    // The result leaves through the signal. The qualified name is needed, since a plain ApplyBatch
    // would find this method. The window is not closed here, so another batch can follow.
    emit applyRequested(Batch::ApplyBatch(m_cells, m_image, batch, m_state.limits(), m_random));
}

// Closes at once: the window has nothing to save, and its values start afresh next time.
void FrmBatch::closeWindow()
{
    // Set before closing, because the focus can leave a box during the close.
    m_closing = true;
    // Inside an MDI area the surrounding frame has to go as well. Closing the frame closes this
    // widget too, so closeEvent runs and closed() is emitted either way.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void FrmBatch::showEvent(QShowEvent *event)
{
    // A window that is closed and shown again needs its box rules back; a flag left set would make
    // leaveBox return at once.
    m_closing = false;
    QWidget::showEvent(event);
}

void FrmBatch::closeEvent(QCloseEvent *event)
{
    // Repeated here for a close that does not come through closeWindow, such as the frame's own
    // close button.
    m_closing = true;
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace vx48
