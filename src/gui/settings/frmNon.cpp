/*
 * Shows the two nonstandard tone tables and their switch for editing, and writes them to the
 * memory image once OK goes through. The constructor builds the controls, copies the image into
 * them and only then starts listening to the switch. From there the grids hold the edits: OK
 * commits an open edit box, gathers the screen into one NonstandardData value, compares that value
 * with the image to find tones still in use, and saves it. A No at that question returns to the
 * dialog with the edits still on screen.
 */
#include "gui/settings/frmNon.h"

#include "core/text/Mnemonic.h"
#include "core/text/TextTable.h"
#include "gui/widgets/AccessKeys.h"
#include "gui/widgets/DialogParts.h"

#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"
#include "core/settings/NonstandardUsers.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/settings/NonstandardGrid.h"
#include "gui/widgets/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vx48 {

namespace {

constexpr QSize WindowSize(368, 450);

NonstandardGrid *createGrid(NonstandardKind kind, const QString &name, const QString &editorName,
    const QString &accessibleName, QWidget *parent)
{
    auto *grid = new NonstandardGrid(kind, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->editor().setObjectName(editorName);
    return grid;
}

// "CH.3, CH.5-9, CH.12": runs of three or more channels in one piece.
QString channelList(const QString &prefix, const QList<int> &channels)
{
    // The channels must come in ascending order without duplicates, since a run grows only while
    // the next number is exactly one higher. With 3, 5, 6, 7, 8, 9, 12 the second pass goes from
    // index 1 to index 5 and gives "CH.5-9". A pair such as 5, 6 has a difference of 1 and is
    // written out as "CH.5, CH.6". An empty list gives an empty text.
    QStringList pieces;
    for (qsizetype first = 0; first < channels.size();) {
        qsizetype last = first;
        while (last + 1 < channels.size() && channels[last + 1] == channels[last] + 1)
            ++last;
        if (last - first >= 2) {
            pieces.append(prefix + QStringLiteral("%1-%2").arg(channels[first]).arg(channels[last]));
        } else {
            for (qsizetype k = first; k <= last; ++k)
                pieces.append(prefix + QString::number(channels[k]));
        }
        first = last + 1;
    }
    return pieces.join(QStringLiteral(", "));
}

// "QT003: CH.1, CH.7, VFO-A"
QString describe(const NonstandardLoss &loss, const QString &channelPrefix)
{
    QStringList users;
    // Without this test an entry used by VFOs alone would start with an empty piece and a stray
    // comma.
    if (!loss.users.channels.isEmpty())
        users.append(channelList(channelPrefix, loss.users.channels));
    for (VfoId vfo : loss.users.vfos)
        users.append(vfo == VfoId::A ? QStringLiteral("VFO-A") : QStringLiteral("VFO-B"));
    return nonstandardEntryName(loss.kind, loss.entry) + QStringLiteral(": ") + users.join(QStringLiteral(", "));
}

} // namespace

frmNon::frmNon(MemoryImage &image, const AppState &state, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_image(image)
    , m_state(state)
    , m_prompter(prompter)
    , m_enable(new QCheckBox(this))
{
    setObjectName(QStringLiteral("frmNon"));
    setModal(true);
    setWindowTitle(m_state.text(TextId::NonstandardTones));
    m_enable->setObjectName(QStringLiteral("Check1"));
    m_enable->setText(m_state.text(TextId::NonstandardTones));

    // The order of the two create calls matters: createButtons gives access keys to the labels
    // that createGrids has put into m_gridLabels.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addLayout(createGrids());
    layout->addStretch();
    layout->addLayout(createButtons());

    // The size is set before the move, because the centring subtracts the middle of the dialog's
    // own rectangle.
    setFixedSize(WindowSize);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // Loading comes before the connection below, so setting the check box here does not run
    // switchChanged, which would replace the opening colour.
    LoadNonData();
    colourGrids(
        m_enable->isChecked() ? palette().color(QPalette::Base) : palette().color(QPalette::Disabled, QPalette::Text));
    connect(m_enable, &QCheckBox::toggled, this, &frmNon::switchChanged);
    m_ctcss->setFocus();
}

QLayout *frmNon::createGrids()
{
    m_ctcss = createGrid(
        NonstandardKind::Ctcss, QStringLiteral("MSHFlexGrid1"), QStringLiteral("Text2"), QStringLiteral("CTCSS"), this);
    m_dcs = createGrid(
        NonstandardKind::Dcs, QStringLiteral("MSHFlexGrid2"), QStringLiteral("Text1"), QStringLiteral("DCS"), this);
    // Each table under a label whose access key reaches it.
    auto *grids = new QGridLayout;
    // The empty outer columns 0 and 3 take up the spare width and keep the two tables, in columns
    // 1 and 2, together in the middle.
    grids->setColumnStretch(0, 1);
    grids->setColumnStretch(3, 1);
    int column = 1;
    for (NonstandardGrid *grid : {m_ctcss, m_dcs}) {
        auto *label = new QLabel(grid->accessibleName(), this);
        label->setObjectName(grid->objectName() + QStringLiteral("Label"));
        label->setBuddy(grid);
        grids->addWidget(label, 0, column);
        grids->addWidget(grid, 1, column);
        m_gridLabels.push_back(label);
        ++column;
    }
    return grids;
}

QLayout *frmNon::createButtons()
{
    const auto row = DialogParts::okCancelRow(*this, QStringLiteral("CmdOk"), QStringLiteral("CmdCancel"));
    row.ok->setText(m_state.text(TextId::Ok));
    row.cancel->setText(m_state.text(TextId::Cancel));
    AccessKeys keys;
    keys.add(m_enable, TextTable::builtIn().text(TextId::NonstandardTones, 0), m_state.text(TextId::NonstandardTones));
    for (QLabel *label : m_gridLabels)
        keys.add(label, label->text(), label->text());
    // Both buttons already have their texts here, so their mnemonics can be handed over along with
    // the captions.
    keys.apply(QString(mnemonicOf(row.ok->text())) + mnemonicOf(row.cancel->text()));
    connect(row.ok, &QPushButton::clicked, this, &frmNon::storeAndClose);
    connect(row.cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row.layout;
}

void frmNon::colourGrids(const QColor &colour)
{
    m_ctcss->setCellColour(colour);
    m_dcs->setCellColour(colour);
}

void frmNon::switchChanged(bool enabled)
{
    // Clearing the switch blocks editing but leaves the texts in the cells, so setting it again
    // shows the same values.
    m_ctcss->setEditingAllowed(enabled);
    m_dcs->setEditingAllowed(enabled);
    colourGrids(palette().color(enabled ? QPalette::Base : QPalette::Button));
}

void frmNon::LoadNonData()
{
    // The qualified name picks the free function; a plain LoadNonData would find this method.
    const NonstandardData data = vx48::LoadNonData(m_image);
    m_enable->setChecked(data.enabled);
    // Editing is set directly because the switch's signal is not connected yet during
    // construction.
    m_ctcss->setEditingAllowed(data.enabled);
    m_dcs->setEditingAllowed(data.enabled);
    m_ctcss->setTexts(data.ctcss);
    m_dcs->setTexts(data.dcs);
}

NonstandardData frmNon::shownData() const
{
    // The order is fixed by NonstandardData: switch, CTCSS, DCS. Call TransferFocus first, so that
    // a value still being typed is included.
    return {m_enable->isChecked(), m_ctcss->texts(), m_dcs->texts()};
}

void frmNon::TransferFocus()
{
    m_ctcss->TransferFocus();
    m_dcs->TransferFocus();
}

// The tones of channels and VFOs are not taken away without a question: an emptied entry cannot
// be brought back for them by typing its value again.
bool frmNon::confirmLosses(const NonstandardData &table)
{
    // This has to run before SaveNonData, as it weighs the new table against what the image still
    // holds.
    const QList<NonstandardLoss> losses = nonstandardLosses(m_image, table);
    if (losses.isEmpty())
        return true;
    const QString channelPrefix = m_state.text(TextId::ChannelNumberHeading);
    QStringList paragraphs;
    // Emptied entries come first, switched-off ones second, each group under its own heading.
    for (bool emptied : {true, false}) {
        QStringList lines{
            m_state.text(emptied ? TextId::NonstandardEmptiedInUse : TextId::NonstandardSwitchedOffInUse)};
        for (const NonstandardLoss &loss : losses) {
            if (loss.emptied == emptied)
                lines.append(describe(loss, channelPrefix));
        }
        // The heading is already line one, so a size of 1 means this group has no losses and its
        // paragraph is dropped.
        if (lines.size() > 1)
            paragraphs.append(lines.join(u'\n'));
    }
    paragraphs.append(m_state.text(TextId::StoreNonstandardAnyway));
    // No is the default button, and every answer other than Yes counts as a refusal.
    const Prompter::Message question{QMessageBox::Warning, ProductName, paragraphs.join(QStringLiteral("\n\n")),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    return m_prompter.ask(this, question) == QMessageBox::Yes;
}

void frmNon::storeAndClose()
{
    TransferFocus();
    const NonstandardData table = shownData();
    if (!confirmLosses(table))
        return;
    SaveNonData(m_image, table);
    accept();
}

void frmNon::keyPressEvent(QKeyEvent *event)
{
    // A key used to move the focus is not passed on, since QDialog would answer Enter by pressing
    // the default button.
    if (DialogParts::movesFocusOn(*this, *event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx48
