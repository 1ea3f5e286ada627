/*
 * Lets the user pick a model and then one of that model's bands, and writes the choice to the
 * shared state only when OK is confirmed. The band list depends on the model list, so it is
 * refilled whenever the model is set or picked. The code the lists were last filled from is kept,
 * and OK compares the new choice with it to tell whether anything changed.
 */
#include "gui/shell/frmModel.h"

#include "gui/widgets/DialogParts.h"

#include "core/state/AppState.h"
#include "core/state/ModelChoice.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/widgets/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx48 {

namespace {

using ModelChoice::Model;

// Position 0 is VHF and any other is UHF, even -1 for an empty list. RefreshModelFace selects by
// the same order, so the two must change together.
Model selectedModel(const QComboBox &models)
{
    return models.currentIndex() == 0 ? Model::Vhf : Model::Uhf;
}

} // namespace

frmModel::frmModel(AppState &state, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_prompter(prompter)
    , m_modelLabel(new QLabel(this))
    , m_model(new QComboBox(this))
    , m_bandLabel(new QLabel(this))
    , m_band(new QComboBox(this))
{
    // The buttons are created after both lists, so Tab reaches them last. They must exist before
    // RefreshModelFace sets their captions.
    const auto buttons = DialogParts::okCancelRow(*this, QStringLiteral("Command1_0"), QStringLiteral("Command1_1"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    setObjectName(QStringLiteral("frmModel"));
    m_modelLabel->setObjectName(QStringLiteral("Label1"));
    m_model->setObjectName(QStringLiteral("CboModel_0"));
    m_bandLabel->setObjectName(QStringLiteral("Label2"));
    m_band->setObjectName(QStringLiteral("CboModel_1"));
    m_modelLabel->setBuddy(m_model);
    m_bandLabel->setBuddy(m_band);

    auto *form = new QFormLayout;
    form->addRow(m_modelLabel, m_model);
    form->addRow(m_bandLabel, m_band);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes only from the user's own choice, not from setCurrentIndex, so
    // RefreshModelFace can select the stored band without this handler resetting it to the first.
    connect(m_model, &QComboBox::activated, this, [this] {
        fillBands();
        m_band->setCurrentIndex(0);
    });
    connect(m_ok, &QPushButton::clicked, this, &frmModel::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    RefreshModelFace();
}

void frmModel::RefreshModelFace()
{
    setWindowTitle(m_state.text(TextId::ModelInformation));
    m_modelLabel->setText(m_state.text(TextId::Model) + QStringLiteral(" :"));
    m_bandLabel->setText(m_state.text(TextId::Frequency) + QStringLiteral(" :"));
    m_ok->setText(m_state.text(TextId::Ok));
    m_cancel->setText(m_state.text(TextId::Cancel));
    m_model->clear();
    m_model->addItems(ModelChoice::modelNames());
    // The model is selected before fillBands, which reads it, and the band after, because
    // refilling drops the earlier selection. A choice not yet confirmed is lost here.
    m_model->setCurrentIndex(ModelChoice::modelOf(m_state.BandCode) == Model::Vhf ? 0 : 1);
    fillBands();
    m_band->setCurrentIndex(ModelChoice::positionOf(m_state.BandCode));
    m_startingCode = m_state.BandCode;
}

void frmModel::fillBands()
{
    m_band->clear();
    m_band->addItems(ModelChoice::bandNames(selectedModel(*m_model)));
}

void frmModel::accept()
{
    // Comparing codes instead of noting clicks means that going to another band and back asks
    // nothing.
    const int code = ModelChoice::bandCode(selectedModel(*m_model), m_band->currentIndex());
    if (code == m_startingCode) {
        QDialog::accept();
        return;
    }
    const auto answer = m_prompter.ask(this,
        {QMessageBox::Information, ProductName, m_state.text(TextId::DataWillBeClearedContinue),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok)
        return;
    m_state.BandCode = quint8(code);
    // Set before the dialog closes, so whoever handles the accepted signal already sees the new
    // band and the flag.
    m_changed = true;
    QDialog::accept();
}

} // namespace vx48
