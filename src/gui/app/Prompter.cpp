#include "app/Prompter.h"

#include <QFileDialog>

namespace vx48 {

QMessageBox::StandardButton WidgetPrompter::ask(QWidget *parent, const Message &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, parent);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
    return QMessageBox::StandardButton(box.exec());
}

QString WidgetPrompter::openFileName(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString WidgetPrompter::saveFileName(QWidget *parent, const QString &preset, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), preset, filter);
}

} // namespace vx48
