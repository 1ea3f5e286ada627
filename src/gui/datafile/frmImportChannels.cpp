/*
 * Builds a fixed-size dialog with three channel numbers and hands them back through range(). The
 * constructor fills the boxes from the programmed channels of the other file, then links the first
 * box to the last one. OK and Cancel only set the dialog's result; the boxes keep their values
 * either way, so the caller has to check the result before using range().
 */
#include "gui/datafile/frmImportChannels.h"

#include "core/state/AppState.h"
#include "core/text/Mnemonic.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"
#include "gui/widgets/AccessKeys.h"
#include "gui/widgets/DialogParts.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vx48 {

namespace {

// Language index for the captions that AccessKeys gets beside the ones shown.
constexpr int English = 0;

} // namespace

frmImportChannels::frmImportChannels(
    const AppState &state, const QString &fileName, const QList<int> &programmed, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_first(new QSpinBox(this))
    , m_last(new QSpinBox(this))
    , m_at(new QSpinBox(this))
{
    setObjectName(QStringLiteral("frmImportChannels"));
    setWindowTitle(state.text(TextId::ImportChannelsTitle));
    auto *summary = new QLabel(state.text(TextId::DataFileHoldsChannels).arg(fileName).arg(programmed.size()), this);
    summary->setObjectName(QStringLiteral("lblSummary"));
    summary->setWordWrap(true);

    const int count = state.ChannelCount;
    auto *form = new QFormLayout;
    AccessKeys keys;
    const std::pair<QSpinBox *, TextId> fields[]
        = {{m_first, TextId::FromChannel}, {m_last, TextId::ToChannel}, {m_at, TextId::PlaceFromChannel}};
    const char *names[] = {"spnFirst", "spnLast", "spnAt"};
    for (std::size_t k = 0; k < std::size(fields); ++k) {
        auto [box, caption] = fields[k];
        box->setObjectName(QString::fromLatin1(names[k]));
        // Set before the values: a spin box clamps to its range, which is 0 to 99 by default, so
        // channel 150 would become 99.
        box->setRange(1, count);
        auto *label = new QLabel(state.text(caption), this);
        // The buddy makes the label's access key move the focus to its box.
        label->setBuddy(box);
        keys.add(label, TextTable::builtIn().text(caption, English), label->text());
        form->addRow(label, box);
    }
    // The list is taken as ascending, its ends being the lowest and highest channel. Channels 3, 7
    // and 12 give 3 to 12, placed from 3; an empty list gives the full range, placed from 1.
    m_first->setValue(programmed.isEmpty() ? 1 : programmed.constFirst());
    m_last->setValue(programmed.isEmpty() ? count : programmed.constLast());
    m_at->setValue(m_first->value());
    // The range never ends before it starts.
    connect(m_first, &QSpinBox::valueChanged, this, [this](int first) {
        // With 3 to 12 shown, raising the first channel to 20 makes the last 20 as well, while
        // raising it to 5 leaves 12.
        if (m_last->value() < first)
            m_last->setValue(first);
    });

    const auto buttons = DialogParts::okCancelRow(*this, QStringLiteral("cmdOk"), QStringLiteral("cmdCancel"));
    buttons.ok->setText(state.text(TextId::Ok));
    buttons.cancel->setText(state.text(TextId::Cancel));
    // Comes after the button texts are set, because their mnemonics are read from them, and after
    // the loop has added every label.
    keys.apply(QString(mnemonicOf(buttons.ok->text())) + mnemonicOf(buttons.cancel->text()));
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addLayout(form);
    layout->addLayout(buttons.layout);
    // Keeps the dialog at its size hint, so it follows the length of the translated texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_first->setFocus();
}

ChannelsFromDataFile::Range frmImportChannels::range() const
{
    return {m_first->value(), m_last->value(), m_at->value()};
}

void frmImportChannels::keyPressEvent(QKeyEvent *event)
{
    // A key handled here does not reach QDialog, which would answer Enter by clicking the default
    // button.
    if (DialogParts::movesFocusOn(*this, *event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx48
