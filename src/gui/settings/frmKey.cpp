/*
 * Lets the user choose a function for each programmable key and writes the choices to the memory
 * image. The constructor builds the lists and buttons, then fills them through RefreshKey. The
 * lists hold the pending choices: the image is read on a refresh and written only on OK, so Cancel
 * or closing the window changes nothing in it.
 */
#include "gui/settings/frmKey.h"

#include "core/text/Mnemonic.h"
#include "gui/widgets/AccessKeys.h"
#include "gui/widgets/DialogParts.h"

#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vx48 {

namespace {

constexpr QSize WindowSize(320, 390);

} // namespace

frmKey::frmKey(MemoryImage &image, const AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_image(image)
    , m_state(state)
{
    setObjectName(QStringLiteral("frmKey"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(createLists(), 1);
    layout->addLayout(createButtons());

    setFixedSize(WindowSize);
    // Needs the fixed size set above, since rect() gives half the window: (159, 194) for 320 by
    // 390. With an available area of 1920 by 1040 at the origin, the window lands at (959 - 159,
    // 519 - 194) = (800, 325).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    RefreshKey();
    m_lists.front()->setFocus();
}

// The order matters: SetKeyFace empties and refills the lists, which loses their selection, and
// LoadKeyData then selects from the image. Choices not yet stored are therefore dropped by a
// refresh.
void frmKey::RefreshKey()
{
    SetKeyFace();
    LoadKeyData();
}

QLayout *frmKey::createLists()
{
    // The keys spread evenly down the window: grid rows 1, 3, 5, 7, with rows of space around them.
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    for (int spaceRow = 0; spaceRow <= 2 * ProgrammableKeyCount; spaceRow += 2)
        grid->setRowStretch(spaceRow, 1);
    for (int key = 0; key < ProgrammableKeyCount; ++key) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(key));
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("Combo1_%1").arg(key));
        label->setBuddy(list);
        grid->addWidget(label, 2 * key + 1, 0);
        grid->addWidget(list, 2 * key + 1, 1);
        m_labels[std::size_t(key)] = label;
        m_lists[std::size_t(key)] = list;
    }
    return grid;
}

QLayout *frmKey::createButtons()
{
    const auto row = DialogParts::okCancelRow(*this, QStringLiteral("Command1"), QStringLiteral("Command2"));
    m_ok = row.ok;
    m_cancel = row.cancel;
    connect(m_ok, &QPushButton::clicked, this, &frmKey::storeAndClose);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row.layout;
}

void frmKey::SetKeyFace()
{
    setWindowTitle(m_state.text(TextId::KeyAssignmentTitle));
    m_ok->setText(m_state.text(TextId::Ok));
    m_cancel->setText(m_state.text(TextId::Cancel));

    const QStringList functions = KeyFunctionTexts(m_state.LanguageIndex);
    AccessKeys keys;
    for (int key = 0; key < ProgrammableKeyCount; ++key) {
        const QString name = QString::fromLatin1(KeyFields[std::size_t(key)].name);
        keys.add(m_labels[std::size_t(key)], name, name);
    }
    // Reads the mnemonics from the button texts, so both buttons must have their captions by now.
    keys.apply(QString(mnemonicOf(m_ok->text())) + mnemonicOf(m_cancel->text()));
    for (int key = 0; key < ProgrammableKeyCount; ++key) {
        QComboBox *list = m_lists[std::size_t(key)];
        list->clear();
        list->addItems(functions);
    }
}

void frmKey::LoadKeyData()
{
    // The vx48:: prefix reaches the free function, which the member of the same name hides.
    const KeyData keys = vx48::LoadKeyData(m_image);
    for (int key = 0; key < ProgrammableKeyCount; ++key)
        m_lists[std::size_t(key)]->setCurrentIndex(keys.functions[std::size_t(key)]);
}

void frmKey::SaveKeyData()
{
    // A function is stored as its position in the list, so the order of KeyFunctionTexts must
    // agree with the numbers in the image.
    KeyData keys;
    for (int key = 0; key < ProgrammableKeyCount; ++key)
        keys.functions[std::size_t(key)] = m_lists[std::size_t(key)]->currentIndex();
    vx48::SaveKeyData(m_image, keys);
}

void frmKey::storeAndClose()
{
    SaveKeyData();
    accept();
}

void frmKey::keyPressEvent(QKeyEvent *event)
{
    // A key handled here never reaches QDialog, whose own handling of Enter could press a button.
    if (DialogParts::movesFocusOn(*this, *event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx48
