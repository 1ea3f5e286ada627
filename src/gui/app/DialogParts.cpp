/*
 * Builds the parts that dialogs share: a right-aligned row of two buttons and the test for an
 * Enter key.
 */
#include "app/DialogParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace vx48::DialogParts {

namespace {

QPushButton *button(QWidget &dialog, const QString &name)
{
    auto *button = new QPushButton(&dialog);
    button->setObjectName(name);
    button->setAutoDefault(true);
    return button;
}

} // namespace

OkCancelRow okCancelRow(QWidget &dialog, const QString &okName, const QString &cancelName)
{
    OkCancelRow row{button(dialog, okName), button(dialog, cancelName), new QHBoxLayout};
    row.layout->addStretch();
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}

bool movesFocusOn(const QWidget &dialog, const QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out; on a focused push button,
    // Enter is left to press it.
    return enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !qobject_cast<QPushButton *>(dialog.focusWidget());
}

} // namespace vx48::DialogParts
