#include "settings/frmSet.h"

#include "app/DialogParts.h"

#include "app/AppState.h"
#include "app/ProductName.h"
#include "app/Prompter.h"
#include "app/TextId.h"
#include "image/ImageMap.h"
#include "image/MemoryImage.h"
#include "image/ToneCodes.h"
#include "settings/MessageCharset.h"
#include "settings/ToneChoiceBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <utility>

namespace vx48 {

namespace {

using FunctionSettings::List;

constexpr QSize WindowSize(660, 480);
constexpr int FrequencyLength = 9;
constexpr int GeneralListLength = 9;
constexpr int VfoListLength = 6; // "DT016N"
constexpr int VoxListLength = 5; // "2.0 s"
constexpr int PowerOnDisplayLength = 8;

// A general list's label: one text, or two joined ("Scan" and "Mode" make one label).
struct GeneralLabel
{
    TextId text;
    std::optional<TextId> continued;
};
// Labels of the general lists 1..10; index 0 is not used.
constexpr std::array<GeneralLabel, 11> GeneralLabels{{
    {TextId::BatterySave, {}},
    {TextId::BatterySave, {}},
    {TextId::TimeOutTimer, {}},
    {TextId::Scan, TextId::Mode},
    {TextId::Beep, {}},
    {TextId::VoiceAnnounce, {}},
    {TextId::AutoPowerOffHours, {}},
    {TextId::WorkMode, {}},
    {TextId::VoxGainLevel, {}},
    {TextId::VoxDelayTime, {}},
    {TextId::ChannelDisplay, {}},
}};
constexpr std::array<List, 11> GeneralLists{
    List::BatterySave,
    List::BatterySave,
    List::TimeOutTimer,
    List::ScanMode,
    List::Beep,
    List::VoiceAnnounce,
    List::AutoPowerOff,
    List::DisplayMode,
    List::VoxGain,
    List::VoxDelay,
    List::ChannelDisplay,
};
// Labels of a VFO group: frequency, power, TX tone, RX tone, bandwidth, step, squelch; the
// numbers of the labels in the window.
constexpr std::array<TextId, 7> VfoLabels{TextId::CurrentFrequency, TextId::TxPower, TextId::TxCtcss, TextId::RxCtcss,
    TextId::WideNarrow, TextId::Step, TextId::SquelchLevel};
constexpr std::array<int, 7> VfoLabelNumbers{0, 1, 2, 3, 4, 7, 8};

// The message field takes what the message characters hold; letters become capitals.
class MessageValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return std::all_of(input.cbegin(), input.cend(), MessageCharset::isTypable) ? Acceptable : Invalid;
    }
};

QLineEdit *centredField(QWidget *parent, const QString &name, int maxLength, QValidator *validator)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setAlignment(Qt::AlignCenter);
    validator->setParent(field);
    field->setValidator(validator);
    return field;
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

frmSet::frmSet(MemoryImage &image, const AppState &state, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_image(image)
    , m_state(state)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmSet"));
    setFixedSize(WindowSize);
    createControls();
    RefreshSetFace();
    LoadSetData();
}

void frmSet::createControls()
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_general = createGeneralGroup(), 0, 0);
    grid->addWidget(createVfoGroup(0), 0, 1);
    grid->addWidget(createVfoGroup(1), 0, 2);
    grid->addWidget(m_vox = createVoxGroup(), 1, 0);
    grid->addWidget(m_powerOn = createPowerOnGroup(), 1, 1, 1, 2);

    const auto buttons = DialogParts::okCancelRow(*this, QStringLiteral("Command1_0"), QStringLiteral("Command1_1"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &frmSet::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addLayout(buttons.layout, 2, 0, 1, 3);
    grid->setRowStretch(0, 1);

    // Enter moves on as Tab does in every field and on the show button; the fields' own rules run
    // when they are left.
    for (QWidget *field : findChildren<QWidget *>()) {
        if (qobject_cast<QComboBox *>(field) || qobject_cast<QCheckBox *>(field) || qobject_cast<QLineEdit *>(field)
            || qobject_cast<QToolButton *>(field))
            field->installEventFilter(this);
    }
}

QComboBox *frmSet::addList(const QString &name)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    // Room for the longest entry of the general lists, "Channel-No.+Name".
    combo->setMinimumContentsLength(GeneralListLength);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QGroupBox *frmSet::createGeneralGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("Frame4"));
    auto *form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    for (int k = 1; k <= 10; ++k) {
        m_cboSet[std::size_t(k)] = addList(QStringLiteral("CboSet%1").arg(k));
        m_lblSet[std::size_t(k)] = new QLabel(group);
        m_lblSet[std::size_t(k)]->setObjectName(QStringLiteral("LblSet%1").arg(k));
        m_lblSet[std::size_t(k)]->setBuddy(m_cboSet[std::size_t(k)]);
        if (k <= 7)
            form->addRow(m_lblSet[std::size_t(k)], m_cboSet[std::size_t(k)]);
    }
    // The channel display and the VOX inhibit are loaded and stored, but not shown.
    m_cboSet[10]->hide();
    m_lblSet[10]->hide();
    m_voxInhibit = new QCheckBox(this);
    m_voxInhibit->setObjectName(QStringLiteral("ChkSet1"));
    m_voxInhibit->hide();
    return group;
}

QGroupBox *frmSet::createVoxGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("Frame2"));
    auto *form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    for (int k : {8, 9}) {
        m_cboSet[std::size_t(k)]->setMinimumContentsLength(VoxListLength);
        form->addRow(m_lblSet[std::size_t(k)], m_cboSet[std::size_t(k)]);
    }
    return group;
}

QGroupBox *frmSet::createVfoGroup(int k)
{
    VfoControls &vfo = m_vfo[std::size_t(k)];
    const QString suffix = QString::number(k == 0 ? 6 : 7);
    vfo.group = new QGroupBox(k == 0 ? QStringLiteral("VFO-A") : QStringLiteral("VFO-B"), this);
    vfo.group->setObjectName(QStringLiteral("FraSet") + suffix);
    vfo.frequency = centredField(vfo.group, QStringLiteral("TxtSet") + suffix, FrequencyLength,
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*"))));
    const auto setUpList = [&](QComboBox *combo, int number) {
        combo->setObjectName(QStringLiteral("CboSet%1_%2").arg(suffix).arg(number));
        combo->setMinimumContentsLength(VfoListLength);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    };
    const auto list = [&](int number) {
        auto *combo = new QComboBox(vfo.group);
        setUpList(combo, number);
        return combo;
    };
    const auto toneList = [&](int number) {
        auto *tones = new ToneChoiceBox(vfo.group);
        setUpList(tones, number);
        tones->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        tones->setMaxVisibleItems(20);
        connect(tones, &ToneChoiceBox::picked, this, [this, tones] {
            m_uncheckedTones.erase(tones);
            checkNonstandardTone(*tones);
        });
        connect(tones, &ToneChoiceBox::browsed, this, [this, tones] { m_uncheckedTones.insert(tones); });
        return tones;
    };
    vfo.power = list(1);
    vfo.transmitTone = toneList(2);
    vfo.receiveTone = toneList(3);
    vfo.bandwidth = list(4);
    vfo.step = list(7);
    vfo.squelch = list(8);
    // What the field shows is what the step stores.
    connect(vfo.step, &QComboBox::activated, this, [this, &vfo] { leaveField(vfo.frequency); });

    auto *form = new QFormLayout(vfo.group);
    const std::array<QWidget *, 7> fields{
        vfo.frequency, vfo.power, vfo.transmitTone, vfo.receiveTone, vfo.bandwidth, vfo.step, vfo.squelch};
    for (std::size_t n = 0; n < fields.size(); ++n) {
        vfo.labels[n] = new QLabel(vfo.group);
        vfo.labels[n]->setObjectName(QStringLiteral("LblSet%1_%2").arg(suffix).arg(VfoLabelNumbers[n]));
        vfo.labels[n]->setBuddy(fields[n]);
        form->addRow(vfo.labels[n], fields[n]);
    }
    return vfo.group;
}

QGroupBox *frmSet::createPowerOnGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("Frame5"));
    m_passwordOn = new QCheckBox(group);
    m_passwordOn->setObjectName(QStringLiteral("Check1"));
    m_password = centredField(group, QStringLiteral("Text2"), ImageMap::PasswordLength,
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(m_password->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    m_showPassword = new QToolButton(group);
    m_showPassword->setObjectName(QStringLiteral("ShowPassword"));
    // The digits show only while the button is held down.
    connect(m_showPassword, &QToolButton::pressed, m_password, [this] { m_password->setEchoMode(QLineEdit::Normal); });
    connect(
        m_showPassword, &QToolButton::released, m_password, [this] { m_password->setEchoMode(QLineEdit::Password); });
    m_passwordLabel = new QLabel(group);
    m_passwordLabel->setBuddy(m_password);
    m_powerOnDisplay = new QComboBox(group);
    m_powerOnDisplay->setObjectName(QStringLiteral("Combo1"));
    m_powerOnDisplay->setMinimumContentsLength(PowerOnDisplayLength);
    m_powerOnDisplay->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_powerOnDisplayLabel = new QLabel(group);
    m_powerOnDisplayLabel->setBuddy(m_powerOnDisplay);
    m_message = centredField(group, QStringLiteral("Text1"), ImageMap::MessageLength, new MessageValidator);
    m_message->setMinimumWidth(m_message->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    m_messageLabel = new QLabel(group);
    m_messageLabel->setBuddy(m_message);

    auto *password = new QHBoxLayout;
    password->addWidget(m_password);
    password->addWidget(m_showPassword);
    password->addStretch();
    auto *form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->addRow(m_passwordOn);
    form->addRow(m_passwordLabel, password);
    form->addRow(m_powerOnDisplayLabel, m_powerOnDisplay);
    form->addRow(m_messageLabel, m_message);
    return group;
}

void frmSet::fillList(QComboBox &combo, const QStringList &items)
{
    if (combo.count() != items.size()) {
        const int chosen = combo.currentIndex();
        combo.clear();
        combo.addItems(items);
        combo.setCurrentIndex(chosen);
        return;
    }
    for (int k = 0; k < items.size(); ++k)
        combo.setItemText(k, items[k]);
}

void frmSet::RefreshSetFace()
{
    const int language = m_state.LanguageIndex;
    setWindowTitle(m_state.text(TextId::OptionalFeatures));
    m_ok->setText(m_state.text(TextId::Ok));
    m_cancel->setText(m_state.text(TextId::Cancel));
    for (int k = 1; k <= 10; ++k) {
        const GeneralLabel &label = GeneralLabels[std::size_t(k)];
        m_lblSet[std::size_t(k)]->setText(
            m_state.text(label.text) + (label.continued ? m_state.text(*label.continued) : QString()));
        fillList(*m_cboSet[std::size_t(k)], FunctionSettings::items(GeneralLists[std::size_t(k)], language));
    }
    m_vox->setTitle(m_state.text(TextId::VoxGroup));
    m_voxInhibit->setText(m_state.text(TextId::VoxInhibitOnReceive));
    const QStringList tones = ToneList(m_state.text(TextId::None));
    for (VfoControls &vfo : m_vfo) {
        for (std::size_t n = 0; n < vfo.labels.size(); ++n)
            vfo.labels[n]->setText(m_state.text(VfoLabels[n]));
        fillList(*vfo.power, FunctionSettings::items(List::Power, language));
        fillList(*vfo.transmitTone, tones);
        fillList(*vfo.receiveTone, tones);
        fillList(*vfo.bandwidth, FunctionSettings::items(List::Bandwidth, language));
        fillList(*vfo.step, FunctionSettings::items(List::Step, language));
        fillList(*vfo.squelch, FunctionSettings::items(List::Squelch, language));
    }
    m_passwordOn->setText(m_state.text(TextId::PowerOnPassword));
    m_passwordLabel->setText(m_state.text(TextId::PasswordLabel));
    m_showPassword->setText(m_state.text(TextId::Show));
    m_showPassword->setAccessibleName(m_state.text(TextId::Show));
    m_powerOnDisplayLabel->setText(m_state.text(TextId::PowerOnDisplay));
    fillList(*m_powerOnDisplay, FunctionSettings::items(List::PowerOnDisplay, language));
    m_messageLabel->setText(m_state.text(TextId::DisplayInformation));
}

void frmSet::LoadSetData()
{
    const FunctionSettings::Settings settings = FunctionSettings::LoadSetData(m_image);
    const std::array<int, 11> general{0, settings.batterySave, settings.timeOutTimer, settings.scanMode, settings.beep,
        settings.voiceAnnounce, settings.autoPowerOff, settings.displayMode, settings.voxGain, settings.voxDelay,
        settings.channelDisplay};
    for (int k = 1; k <= 10; ++k)
        m_cboSet[std::size_t(k)]->setCurrentIndex(general[std::size_t(k)]);
    m_voxInhibit->setChecked(settings.voxInhibitOnReceive);
    for (std::size_t k = 0; k < m_vfo.size(); ++k) {
        const FunctionSettings::Vfo &stored = settings.vfo[k];
        VfoControls &vfo = m_vfo[k];
        vfo.step->setCurrentIndex(stored.step);
        vfo.frequency->setMaxLength(std::max(FrequencyLength, int(stored.frequency.size())));
        vfo.frequency->setText(stored.frequency);
        vfo.transmitTone->setCurrentIndex(stored.transmitTone);
        vfo.receiveTone->setCurrentIndex(stored.receiveTone);
        vfo.power->setCurrentIndex(stored.power);
        vfo.bandwidth->setCurrentIndex(stored.bandwidth);
        vfo.squelch->setCurrentIndex(stored.squelch);
    }
    // Stored bits that name no power-on display choose nothing; OK then keeps them.
    m_powerOnDisplay->setCurrentIndex(settings.powerOnDisplay.value_or(-1));
    m_message->setText(settings.message);
    m_passwordOn->setChecked(settings.passwordOn);
    m_password->setText(settings.password);
}

FunctionSettings::Settings frmSet::settings() const
{
    FunctionSettings::Settings settings;
    settings.batterySave = m_cboSet[1]->currentIndex();
    settings.timeOutTimer = m_cboSet[2]->currentIndex();
    settings.scanMode = m_cboSet[3]->currentIndex();
    settings.beep = m_cboSet[4]->currentIndex();
    settings.voiceAnnounce = m_cboSet[5]->currentIndex();
    settings.autoPowerOff = m_cboSet[6]->currentIndex();
    settings.displayMode = m_cboSet[7]->currentIndex();
    settings.voxGain = m_cboSet[8]->currentIndex();
    settings.voxDelay = m_cboSet[9]->currentIndex();
    settings.channelDisplay = m_cboSet[10]->currentIndex();
    settings.voxInhibitOnReceive = m_voxInhibit->isChecked();
    for (std::size_t k = 0; k < m_vfo.size(); ++k) {
        const VfoControls &vfo = m_vfo[k];
        settings.vfo[k] = {vfo.frequency->text(), vfo.step->currentIndex(), vfo.power->currentIndex(),
            vfo.receiveTone->currentIndex(), vfo.transmitTone->currentIndex(), vfo.bandwidth->currentIndex(),
            vfo.squelch->currentIndex()};
    }
    if (m_powerOnDisplay->currentIndex() >= 0)
        settings.powerOnDisplay = m_powerOnDisplay->currentIndex();
    settings.passwordOn = m_passwordOn->isChecked();
    settings.message = m_message->text();
    settings.password = m_password->text();
    return settings;
}

bool frmSet::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isEnter(*static_cast<QKeyEvent *>(event))) {
            focusNextChild();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveField(field);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSet::leaveField(QWidget *field)
{
    for (VfoControls &vfo : m_vfo) {
        if (field == vfo.frequency)
            vfo.frequency->setText(FunctionSettings::settledFrequency(vfo.frequency->text(), vfo.step->currentIndex()));
        if (field == vfo.transmitTone || field == vfo.receiveTone)
            leaveToneList(*qobject_cast<QComboBox *>(field));
    }
    if (field == m_message) {
        FunctionSettings::saveMessage(m_image, m_message->text());
    } else if (field == m_password) {
        m_password->setText(FunctionSettings::paddedPassword(m_password->text()));
        FunctionSettings::savePassword(m_image, m_password->text());
    }
}

// An entry reached by keys is chosen when its list is left: typing "QT005" passes QT001 on the way,
// and the arrow keys pass every entry. A message box that opened while OK or Cancel is being
// pressed would take the release, and the click with it: OK checks such a list itself.
void frmSet::leaveToneList(QComboBox &tones)
{
    const QWidget *next = QApplication::focusWidget();
    if (next == m_ok || next == m_cancel || !m_uncheckedTones.erase(&tones))
        return;
    checkNonstandardTone(tones);
}

// Entries of the nonstandard tone table are usable once they have a value, whether or not the
// table is switched on.
void frmSet::checkNonstandardTone(QComboBox &tones)
{
    if (isNonstandardEntrySet(m_image, tones.currentText()))
        return;
    tones.setCurrentIndex(0);
    m_prompter.ask(this, {QMessageBox::Warning, ProductName, m_state.text(TextId::NonstandardTonesInvalid)});
}

void frmSet::accept()
{
    // Alt+O leaves no field: the field with the focus is left here, so its rules run first.
    leaveField(focusWidget());
    for (QComboBox *tones : std::exchange(m_uncheckedTones, {}))
        checkNonstandardTone(*tones);
    FunctionSettings::SaveSetData(m_image, settings());
    QDialog::accept();
}

} // namespace vx48
