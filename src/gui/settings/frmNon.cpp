#include "settings/frmNon.h"

#include "app/DialogParts.h"

#include "app/AppState.h"
#include "image/MemoryImage.h"
#include "settings/NonstandardGrid.h"
#include "settings/NonstandardTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vx48 {

namespace {

constexpr QSize WindowSize(368, 450);

constexpr int TextTitle = 1604;
constexpr int TextOk = 1156;
constexpr int TextCancel = 1157;

NonstandardGrid *createGrid(NonstandardKind kind, const QString &name, const QString &editorName,
    const QString &accessibleName, QWidget *parent)
{
    auto *grid = new NonstandardGrid(kind, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->editor().setObjectName(editorName);
    return grid;
}

} // namespace

frmNon::frmNon(MemoryImage &image, const AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_image(image)
    , m_state(state)
    , m_enable(new QCheckBox(this))
{
    setObjectName(QStringLiteral("frmNon"));
    setModal(true);
    setWindowTitle(m_state.text(TextTitle));
    m_enable->setObjectName(QStringLiteral("Check1"));
    m_enable->setText(m_state.text(TextTitle));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addLayout(createGrids());
    layout->addStretch();
    layout->addLayout(createButtons());

    setFixedSize(WindowSize);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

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
    auto *grids = new QHBoxLayout;
    grids->addStretch();
    grids->addWidget(m_ctcss);
    grids->addWidget(m_dcs);
    grids->addStretch();
    return grids;
}

QLayout *frmNon::createButtons()
{
    const auto row = DialogParts::okCancelRow(*this, QStringLiteral("CmdOk"), QStringLiteral("CmdCancel"));
    row.ok->setText(m_state.text(TextOk));
    row.cancel->setText(m_state.text(TextCancel));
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
    m_ctcss->setEditingAllowed(enabled);
    m_dcs->setEditingAllowed(enabled);
    colourGrids(palette().color(enabled ? QPalette::Base : QPalette::Button));
}

void frmNon::LoadNonData()
{
    const NonstandardData data = vx48::LoadNonData(m_image);
    m_enable->setChecked(data.enabled);
    m_ctcss->setEditingAllowed(data.enabled);
    m_dcs->setEditingAllowed(data.enabled);
    m_ctcss->setTexts(data.ctcss);
    m_dcs->setTexts(data.dcs);
}

NonstandardData frmNon::shownData() const
{
    return {m_enable->isChecked(), m_ctcss->texts(), m_dcs->texts()};
}

void frmNon::TransferFocus()
{
    m_ctcss->TransferFocus();
    m_dcs->TransferFocus();
}

void frmNon::storeAndClose()
{
    TransferFocus();
    SaveNonData(m_image, shownData());
    accept();
}

void frmNon::keyPressEvent(QKeyEvent *event)
{
    if (DialogParts::movesFocusOn(*this, *event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx48
