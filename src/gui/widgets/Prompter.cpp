#include "gui/widgets/Prompter.h"

#include "core/state/AppState.h"
#include "core/text/TextId.h"
#include "gui/widgets/DialogParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QSpacerItem>
#include <QTextEdit>

#include <optional>

namespace vx48 {

namespace {

std::optional<TextId> kindOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Question:
        return TextId::QuestionKind;
    case QMessageBox::Warning:
        return TextId::WarningKind;
    case QMessageBox::Critical:
        return TextId::Error;
    case QMessageBox::Information:
        return TextId::InformationKind;
    case QMessageBox::NoIcon:
        break;
    }
    return std::nullopt;
}

// Makes the box wide enough for its title bar. A message box leaves room for its title's text and
// little more, but a window manager draws the title in a bold and often larger font, beside the
// window icon and the title bar's buttons, and cuts what does not fit. Call it when the box is
// complete: setting a check box builds the box's layout anew.
void keepTitleWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(DialogParts::titleBarWidth(box.windowTitle(), box.font()), 0, QSizePolicy::Minimum,
                      QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void WidgetPrompter::setUp(QMessageBox &box, const Message &message) const
{
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.detail.isEmpty()) {
        box.setDetailedText(message.detail);
        // The details are a read-only text box without a caption of its own.
        for (QTextEdit *details : box.findChildren<QTextEdit *>())
            details->setAccessibleName(m_state.text(TextId::MessageDetailsName));
    }
    if (const auto kind = kindOf(message.icon))
        box.setAccessibleDescription(m_state.text(*kind));
}

QMessageBox::StandardButton WidgetPrompter::ask(QWidget *parent, const Message &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, parent);
    setUp(box, message);
    keepTitleWhole(box);
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton WidgetPrompter::askWithCheckBox(
    QWidget *parent, const Message &message, const QString &checkBoxText, bool &checked)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, parent);
    setUp(box, message);
    auto *checkBox = new QCheckBox(checkBoxText, &box);
    checkBox->setChecked(checked);
    box.setCheckBox(checkBox);
    keepTitleWhole(box);
    const auto answer = QMessageBox::StandardButton(box.exec());
    checked = checkBox->isChecked();
    return answer;
}

QString WidgetPrompter::openFileName(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString WidgetPrompter::saveFileName(
    QWidget *parent, const QString &title, const QString &preset, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, title, preset, filter);
}

} // namespace vx48
