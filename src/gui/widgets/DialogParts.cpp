#include "gui/widgets/DialogParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace vx48::DialogParts {

namespace {

// Title bars of desktop window managers, measured against the dialog font.
constexpr qreal TitleFontScale = 1.25;
constexpr int TitleBarPadding = 8;
constexpr int TitleBarItems = 4; // the window icon and three buttons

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
    return enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !qobject_cast<QPushButton *>(dialog.focusWidget());
}

int titleBarWidth(const QString &title, const QFont &font)
{
    QFont titleFont = font;
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * TitleFontScale);
    else
        titleFont.setPixelSize(qRound(titleFont.pixelSize() * TitleFontScale));
    const QFontMetrics metrics(titleFont);
    // The window icon and three buttons, each about as wide as the title bar is high.
    const int titleBarHeight = metrics.height() + TitleBarPadding;
    return metrics.horizontalAdvance(title) + TitleBarItems * titleBarHeight + 2 * TitleBarPadding;
}

} // namespace vx48::DialogParts
