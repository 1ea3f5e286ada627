#include "gui/widgets/Prompter.h"

#include "gui/widgets/DialogParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QSpacerItem>

namespace vx48 {

namespace {

void setUp(QMessageBox &box, const Prompter::Message &message)
{
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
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
