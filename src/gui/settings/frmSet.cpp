/*
 * Edits the optional functions and the two VFO records, building its controls from the field
 * tables of FunctionSettings. The constructor creates the controls, fills captions and lists, then
 * selects the values read from the image. m_fields and the fields of each VFO run parallel to
 * those tables, so one index finds both a field's description and its control. An event filter
 * applies a field's own rule when the focus leaves it; the message and the password go to the
 * image at that moment. OK finishes any pending checks, gathers all controls through settings()
 * and saves the result.
 */
#include "gui/settings/frmSet.h"

#include "core/text/Mnemonic.h"
#include "gui/widgets/AccessKeys.h"
#include "gui/widgets/DialogParts.h"

#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"
#include "core/settings/MessageCharset.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"
#include "gui/settings/ToneChoiceBox.h"
#include "gui/widgets/Prompter.h"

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

#include <algorithm>
#include <utility>

namespace vx48 {

namespace {

constexpr QSize WindowSize(660, 480);
// Counts every character typed, separators included. LoadSetData raises the limit when the stored
// text is longer.
constexpr int FrequencyLength = 9;
constexpr int GeneralListLength = 9;
constexpr int VoxListLength = 5; // "2.0 s"
constexpr int PowerOnDisplayLength = 8;

using Field = FunctionSettings::GeneralField;
using Group = Field::Group;
using FunctionSettings::VfoField;

// Room in a frame's lists for its longest entry: "Channel-No.+Name" in the general frame, "2.0 s"
// in the VOX frame, "Dis. Information" in the power-on frame.
int listLength(Group group)
{
    // The default serves both the general and the hidden group.
    switch (group) {
    case Group::Vox:
        return VoxListLength;
    case Group::PowerOn:
        return PowerOnDisplayLength;
    default:
        return GeneralListLength;
    }
}

// The window shows a frequency-mode record's fields by the number of their controls.
std::vector<const VfoField *> vfoFieldsInWindowOrder()
{
    // The pointers are kept after the loop and later subtracted from vfoFields().data() to get a
    // table index, so each call of vfoFields() must refer to the same lasting array.
    std::vector<const VfoField *> fields;
    for (const VfoField &field : FunctionSettings::vfoFields())
        fields.push_back(&field);
    // The sort is stable, so fields with equal control numbers stay in table order.
    std::stable_sort(
        fields.begin(), fields.end(), [](const VfoField *a, const VfoField *b) { return a->control < b->control; });
    return fields;
}

// The message field takes what the message characters hold; letters become capitals.
class MessageValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        // The input is changed in place, so the capitals are what the field shows. An empty text
        // is acceptable, as all_of is true for an empty range.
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
    // The field becomes the owner of the validator and deletes it with itself; callers pass a new
    // one each time.
    validator->setParent(field);
    field->setValidator(validator);
    return field;
}

bool isEnter(const QKeyEvent &key)
{
    // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter.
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
    // The order is needed: captions and lists need existing controls, an index can be selected
    // only in a filled list, and the width is measured once the texts are in place.
    createControls();
    RefreshSetFace();
    LoadSetData();
    giveGeneralFrameItsWidth();
}

// The window keeps its size, so the general frame is given the width its longest choices need
// ("Channel-No.+Name") and the two frequency-mode frames, whose choices are short, share the rest.
void frmSet::giveGeneralFrameItsWidth()
{
    // The cast relies on createControls having installed a QGridLayout on the dialog. The wider of
    // the general and VOX frames sets column 0, since they stand above each other.
    auto *grid = static_cast<QGridLayout *>(layout());
    const QWidget *general = findChild<QGroupBox *>(QStringLiteral("Frame4"));
    grid->setColumnMinimumWidth(0, std::max(general->sizeHint().width(), m_vox->sizeHint().width()));
}

void frmSet::createControls()
{
    auto *grid = new QGridLayout(this);
    // The frames are made in the order the Tab key visits their controls.
    QGroupBox *general = createGroup(Group::General);
    m_vox = createGroup(Group::Vox);
    // The result is null and is not put in the grid; the call still has to be made, because it
    // creates the controls that loading and saving reach through m_fields.
    createGroup(Group::Hidden);
    grid->addWidget(general, 0, 0);
    grid->addWidget(createVfoGroup(0), 0, 1);
    grid->addWidget(createVfoGroup(1), 0, 2);
    grid->addWidget(m_vox, 1, 0);
    grid->addWidget(createGroup(Group::PowerOn), 1, 1, 1, 2);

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
        // This runs after all controls exist, as findChildren sees only those already made. OK and
        // Cancel are not among these types, so Enter on them still presses the button.
        if (qobject_cast<QComboBox *>(field) || qobject_cast<QCheckBox *>(field) || qobject_cast<QLineEdit *>(field)
            || qobject_cast<QToolButton *>(field))
            field->installEventFilter(this);
    }
}

QComboBox *frmSet::addList(const QString &name, QWidget *parent, int contentsLength)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    // This is a lower limit that holds even while the list is empty; the adjust policy can only
    // make it wider.
    combo->setMinimumContentsLength(contentsLength);
    // Wide enough for its longest entry, so no choice shows cut.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// The frame of a group with the fields of the group in their order; the hidden fields get no
// frame and stay hidden.
QGroupBox *frmSet::createGroup(Group group)
{
    const auto fields = FunctionSettings::generalFields();
    // Table indexes are collected rather than fields, so that sorting for display leaves the
    // position in m_fields unchanged.
    std::vector<std::size_t> members;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].group == group)
            members.push_back(k);
    }
    std::stable_sort(members.begin(), members.end(),
        [&](std::size_t a, std::size_t b) { return fields[a].order < fields[b].order; });

    // The first call gives the vector its full size, and later calls leave it as it is. Each group
    // then fills only its own slots.
    m_fields.resize(fields.size());
    if (group == Group::Hidden) {
        for (std::size_t k : members) {
            m_fields[k] = createField(fields[k], this);
            m_fields[k].control->hide();
            if (m_fields[k].label)
                m_fields[k].label->hide();
        }
        return nullptr;
    }
    // The names are looked up by the numeric value of Group, so their order must follow that of
    // its enumerators.
    static constexpr std::array FrameNames{"Frame4", "Frame2", "Frame5", ""};
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QString::fromLatin1(FrameNames[std::size_t(group)]));
    auto *form = new QFormLayout(frame);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    for (std::size_t k : members) {
        m_fields[k] = createField(fields[k], frame);
        const FieldControl &field = m_fields[k];
        // A check box has no separate label and takes the whole row.
        if (!field.label) {
            form->addRow(field.control);
        } else if (field.control == m_password) {
            // The show button shares the row of the password field; the stretch keeps both at
            // their own width on the left.
            auto *password = new QHBoxLayout;
            password->addWidget(m_password);
            password->addWidget(m_showPassword);
            password->addStretch();
            form->addRow(field.label, password);
        } else {
            form->addRow(field.label, field.control);
        }
    }
    return frame;
}

frmSet::FieldControl frmSet::createField(const Field &field, QWidget *parent)
{
    const QString name = QString::fromLatin1(field.control);
    FieldControl created;
    switch (field.kind) {
    case Field::Kind::List:
        created.control = addList(name, parent, listLength(field.group));
        break;
    case Field::Kind::Check: {
        auto *check = new QCheckBox(parent);
        check->setObjectName(name);
        created.control = check;
        // A check box carries its caption itself, so it returns before a label is made. Code that
        // uses label must allow for null.
        return created;
    }
    case Field::Kind::Message:
        m_message = centredField(parent, name, ImageMap::MessageLength, new MessageValidator);
        // The minimum width is measured in the field's own font, so it follows the font in use.
        m_message->setMinimumWidth(m_message->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
        created.control = m_message;
        break;
    case Field::Kind::Password:
        m_password = centredField(parent, name, ImageMap::PasswordLength,
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
        m_password->setEchoMode(QLineEdit::Password);
        m_password->setMinimumWidth(m_password->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
        m_showPassword = new QToolButton(parent);
        m_showPassword->setObjectName(QStringLiteral("ShowPassword"));
        // The digits show only while the button is held down.
        connect(
            m_showPassword, &QToolButton::pressed, m_password, [this] { m_password->setEchoMode(QLineEdit::Normal); });
        connect(m_showPassword, &QToolButton::released, m_password,
            [this] { m_password->setEchoMode(QLineEdit::Password); });
        created.control = m_password;
        break;
    }
    // The label gets no text here; showCaptions sets it. As a buddy, it passes the focus to the
    // control when its access key is pressed.
    created.label = new QLabel(parent);
    if (field.label)
        created.label->setObjectName(QString::fromLatin1(field.label));
    created.label->setBuddy(created.control);
    return created;
}

QGroupBox *frmSet::createVfoGroup(int k)
{
    // A reference into the member array m_vfo, which lives as long as the dialog; the step
    // connection below captures it and relies on that.
    VfoControls &vfo = m_vfo[std::size_t(k)];
    // VFO-A has the suffix 6 and VFO-B 7, so control number 3 of VFO-B becomes "CboSet7_3" with
    // the label "LblSet7_3".
    const QString suffix = QString::number(k == 0 ? 6 : 7);
    vfo.group = new QGroupBox(k == 0 ? QStringLiteral("VFO-A") : QStringLiteral("VFO-B"), this);
    vfo.group->setObjectName(QStringLiteral("FraSet") + suffix);
    const auto setUpList = [&](QComboBox *combo, int number) {
        combo->setObjectName(QStringLiteral("CboSet%1_%2").arg(suffix).arg(number));
        // As wide as the longest entry ("DT016N"), which leaves the general frame room for its own.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    };
    const auto toneList = [&](int number) {
        auto *tones = new ToneChoiceBox(vfo.group);
        setUpList(tones, number);
        // Styles that open the list as a popup menu ignore the maximum number of visible items;
        // this switches to the plain list, where the 20 set below takes effect.
        tones->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        tones->setMaxVisibleItems(20);
        // A picked entry is checked at once, so it is first taken off the waiting set to avoid a
        // second check when the list is left.
        connect(tones, &ToneChoiceBox::picked, this, [this, tones] {
            m_uncheckedTones.erase(tones);
            checkNonstandardTone(*tones);
        });
        // A browsed entry only joins the waiting set. leaveToneList or accept checks it later, and
        // browsing on does not add the list twice.
        connect(tones, &ToneChoiceBox::browsed, this, [this, tones] { m_uncheckedTones.insert(tones); });
        return tones;
    };

    const auto fields = FunctionSettings::vfoFields();
    // Controls are created in window order but stored by table index, so the vector needs its full
    // size before the loop.
    vfo.fields.resize(fields.size());
    const std::vector<const VfoField *> shown = vfoFieldsInWindowOrder();
    for (const VfoField *field : shown) {
        QWidget *control = nullptr;
        switch (field->kind) {
        case VfoField::Kind::Frequency:
            vfo.frequency = centredField(vfo.group, QStringLiteral("TxtSet") + suffix, FrequencyLength,
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*"))));
            control = vfo.frequency;
            break;
        case VfoField::Kind::ReceiveTone:
        case VfoField::Kind::TransmitTone:
            control = toneList(field->control);
            break;
        case VfoField::Kind::Step:
        case VfoField::Kind::List: {
            auto *combo = new QComboBox(vfo.group);
            setUpList(combo, field->control);
            if (field->kind == VfoField::Kind::Step)
                vfo.step = combo;
            control = combo;
            break;
        }
        }
        // The pointer difference turns the field back into its table index, whatever place it has
        // in the window.
        vfo.fields[std::size_t(field - fields.data())].control = control;
    }
    // What the field shows is what the step stores.
    connect(vfo.step, &QComboBox::activated, this, [this, &vfo] { leaveField(vfo.frequency); });

    auto *form = new QFormLayout(vfo.group);
    for (const VfoField *field : shown) {
        FieldControl &control = vfo.fields[std::size_t(field - fields.data())];
        control.label = new QLabel(vfo.group);
        control.label->setObjectName(QStringLiteral("LblSet%1_%2").arg(suffix).arg(field->control));
        control.label->setBuddy(control.control);
        form->addRow(control.label, control.control);
    }
    return vfo.group;
}

void frmSet::fillList(QComboBox &combo, const QStringList &items)
{
    // With an equal count the entries are renamed in place and the selection stays. Otherwise the
    // list is rebuilt, which loses it.
    if (combo.count() != items.size()) {
        const int chosen = combo.currentIndex();
        combo.clear();
        combo.addItems(items);
        // Adding items to an empty combo box selects the first one. Restoring the old index undoes
        // that: a new list had -1 and goes back to having no choice.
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
    // The button texts must be set before showCaptions runs, because it reads their mnemonics.
    m_ok->setText(m_state.text(TextId::Ok));
    m_cancel->setText(m_state.text(TextId::Cancel));
    const auto fields = FunctionSettings::generalFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (auto *list = qobject_cast<QComboBox *>(m_fields[k].control))
            fillList(*list, FunctionSettings::items(fields[k], language));
    }
    m_vox->setTitle(m_state.text(TextId::VoxGroup));
    const auto vfoFields = FunctionSettings::vfoFields();
    for (VfoControls &vfo : m_vfo) {
        for (std::size_t k = 0; k < vfoFields.size(); ++k) {
            if (auto *list = qobject_cast<QComboBox *>(vfo.fields[k].control))
                fillList(*list, FunctionSettings::items(vfoFields[k], language));
        }
    }
    m_showPassword->setAccessibleName(m_state.text(TextId::Show));
    showCaptions(language);
}

// The captions in the order Tab visits their fields, each with its access key; the two
// frequency-mode frames share their keys.
void frmSet::showCaptions(int language)
{
    AccessKeys keys;
    const auto fields = FunctionSettings::generalFields();
    // The hidden fields are left out here so that they use up no access keys.
    std::vector<std::size_t> shown;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].group != Group::Hidden)
            shown.push_back(k);
    }
    std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(fields[a].group, fields[a].order) < std::pair(fields[b].group, fields[b].order);
    });
    for (std::size_t k : shown) {
        const FieldControl &field = m_fields[k];
        // The caption goes on the label where there is one, otherwise on the check box itself.
        QWidget *captioned = field.label ? static_cast<QWidget *>(field.label) : field.control;
        keys.add(captioned, fields[k].caption.text(0), fields[k].caption.text(language));
    }
    const auto vfoFields = FunctionSettings::vfoFields();
    for (const VfoField *field : vfoFieldsInWindowOrder()) {
        const std::size_t k = std::size_t(field - vfoFields.data());
        // Both frames add the same caption one after the other, first for VFO-A, then for VFO-B.
        for (VfoControls &vfo : m_vfo)
            keys.add(vfo.fields[k].label, field->caption.text(0), field->caption.text(language));
    }
    keys.add(m_showPassword, TextTable::builtIn().text(TextId::Show, 0), m_state.text(TextId::Show));
    keys.apply(QString(mnemonicOf(m_ok->text())) + mnemonicOf(m_cancel->text()));

    // Hidden fields keep their plain captions.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].group != Group::Hidden)
            continue;
        if (auto *check = qobject_cast<QCheckBox *>(m_fields[k].control))
            check->setText(fields[k].caption.text(language));
        if (m_fields[k].label)
            m_fields[k].label->setText(fields[k].caption.text(language));
    }
}

void frmSet::LoadSetData()
{
    const FunctionSettings::Settings settings = FunctionSettings::LoadSetData(m_image);
    const auto fields = FunctionSettings::generalFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        QWidget *control = m_fields[k].control;
        if (auto *check = qobject_cast<QCheckBox *>(control)) {
            // position() may return no value; that compares unequal to 1 and leaves the box
            // unchecked.
            check->setChecked(FunctionSettings::position(settings, fields[k]) == 1);
        } else if (auto *list = qobject_cast<QComboBox *>(control)) {
            // Stored bits that name no choice choose nothing; OK then keeps them.
            list->setCurrentIndex(FunctionSettings::position(settings, fields[k]).value_or(-1));
        } else if (auto *text = qobject_cast<QLineEdit *>(control)) {
            text->setText(FunctionSettings::fieldText(settings, fields[k]));
        }
    }
    const auto vfoFields = FunctionSettings::vfoFields();
    for (std::size_t n = 0; n < m_vfo.size(); ++n) {
        const FunctionSettings::Vfo &stored = settings.vfo[n];
        VfoControls &vfo = m_vfo[n];
        for (std::size_t k = 0; k < vfoFields.size(); ++k) {
            if (auto *list = qobject_cast<QComboBox *>(vfo.fields[k].control))
                list->setCurrentIndex(FunctionSettings::position(stored, vfoFields[k]));
        }
        // setText cuts a text at the maximum length, so the limit is raised first. A stored text
        // of 11 characters gets a limit of 11, while one of 7 leaves it at 9.
        vfo.frequency->setMaxLength(std::max(FrequencyLength, int(stored.frequency.size())));
        vfo.frequency->setText(stored.frequency);
    }
}

FunctionSettings::Settings frmSet::settings() const
{
    // The reverse of LoadSetData, telling the controls apart by the same casts. It only reads the
    // controls, so field rules and tone checks must have run before.
    FunctionSettings::Settings settings;
    const auto fields = FunctionSettings::generalFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        QWidget *control = m_fields[k].control;
        if (auto *check = qobject_cast<QCheckBox *>(control)) {
            FunctionSettings::setPosition(settings, fields[k], check->isChecked() ? 1 : 0);
        } else if (auto *list = qobject_cast<QComboBox *>(control)) {
            const int chosen = list->currentIndex();
            // An index of -1 means nothing is chosen and is passed on as no value, the counterpart
            // of value_or(-1) when loading.
            FunctionSettings::setPosition(settings, fields[k], chosen >= 0 ? std::optional(chosen) : std::nullopt);
        } else if (auto *text = qobject_cast<QLineEdit *>(control)) {
            FunctionSettings::setFieldText(settings, fields[k], text->text());
        }
    }
    const auto vfoFields = FunctionSettings::vfoFields();
    for (std::size_t n = 0; n < m_vfo.size(); ++n) {
        const VfoControls &vfo = m_vfo[n];
        for (std::size_t k = 0; k < vfoFields.size(); ++k) {
            if (auto *list = qobject_cast<QComboBox *>(vfo.fields[k].control))
                FunctionSettings::setPosition(settings.vfo[n], vfoFields[k], list->currentIndex());
        }
        settings.vfo[n].frequency = vfo.frequency->text();
    }
    return settings;
}

bool frmSet::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isEnter(*static_cast<QKeyEvent *>(event))) {
            // The key is consumed here, otherwise the dialog would take Enter as a press of its
            // default button.
            focusNextChild();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The selection waits for the event loop, since a mouse press that brings the focus also
        // places the cursor and would clear it. With the field as context, the call is dropped if
        // the field is deleted first.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        // Opening a list's popup or switching to another window takes the focus without the user
        // having left the field, so no rule runs. This also covers a message box of this dialog.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveField(field);
        break;
    }
    default:
        break;
    }
    // The event is passed on, so the field still handles its own loss or gain of focus.
    return QDialog::eventFilter(watched, event);
}

void frmSet::leaveField(QWidget *field)
{
    // Called from the event filter, from the step list and from accept. A widget without a rule,
    // or null when nothing has the focus, matches none of the tests and nothing happens.
    for (VfoControls &vfo : m_vfo) {
        if (field == vfo.frequency)
            vfo.frequency->setText(FunctionSettings::settledFrequency(vfo.frequency->text(), vfo.step->currentIndex()));
    }
    if (auto *tones = qobject_cast<ToneChoiceBox *>(field))
        leaveToneList(*tones);
    if (field == m_message) {
        FunctionSettings::saveMessage(m_image, m_message->text());
    } else if (field == m_password) {
        // The padded text is put back into the field first, so what is saved is also what the
        // field holds.
        m_password->setText(FunctionSettings::paddedPassword(m_password->text()));
        FunctionSettings::savePassword(m_image, m_password->text());
    }
}

// An entry reached by keys is chosen when its list is left: typing "QT005" passes QT001 on the way,
// and the arrow keys pass every entry. A message box that opened while OK or Cancel is being
// pressed would take the release, and the click with it: OK checks such a list itself.
void frmSet::leaveToneList(QComboBox &tones)
{
    // When called for a loss of focus, this is already the widget that receives it. From accept it
    // is the list itself, so the check is not put off.
    const QWidget *next = QApplication::focusWidget();
    // The order of the tests matters: on the way to a button the list stays in the set for accept.
    // Otherwise erase removes it and returns 0 if it was not waiting, which means there is nothing
    // to check.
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
    // The list goes back to its first entry before the message opens, so the refused tone is
    // already gone behind it.
    tones.setCurrentIndex(0);
    m_prompter.ask(this, {QMessageBox::Warning, ProductName, m_state.text(TextId::NonstandardTonesInvalid)});
}

void frmSet::accept()
{
    // Alt+O leaves no field: the field with the focus is left here, so its rules run first.
    leaveField(focusWidget());
    // The set is emptied before the loop, which walks over its own copy. Message boxes opened on
    // the way run the event loop, and changes to the set then cannot disturb the iteration.
    for (QComboBox *tones : std::exchange(m_uncheckedTones, {}))
        checkNonstandardTone(*tones);
    // The controls are read only now, because the steps above may have settled a frequency, padded
    // the password or reset a tone list.
    FunctionSettings::SaveSetData(m_image, settings());
    QDialog::accept();
}

} // namespace vx48
