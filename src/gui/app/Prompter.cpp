/*
 * Shows messages and file choices as modal Qt dialogs and returns the user's answer once the
 * dialog has closed. Both message forms build their box alike and share setUp().
 */
#include "app/Prompter.h"

#include <QCheckBox>
#include <QFileDialog>

namespace vx48 {

namespace {

void setUp(QMessageBox &box, const Prompter::Message &message)
{
    // Without a default button in the message, the choice is left to Qt.
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
}

} // namespace

QMessageBox::StandardButton WidgetPrompter::ask(QWidget *parent, const Message &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, parent);
    setUp(box, message);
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
    const auto answer = QMessageBox::StandardButton(box.exec());
    // Read while the box, which owns the check box, still exists, and handed back whichever button
    // closed it.
    checked = checkBox->isChecked();
    return answer;
}

QString WidgetPrompter::openFileName(QWidget *parent, const QString &filter)
{
    // The result is empty when the user cancels, here and in saveFileName().
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString WidgetPrompter::saveFileName(QWidget *parent, const QString &preset, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), preset, filter);
}

} // namespace vx48
