#pragma once

class QFont;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QString;
class QWidget;

namespace vx48 {

// The pieces the program's dialogs share.
namespace DialogParts {

// OK and Cancel at the right end of a row; Enter on either presses it.
struct OkCancelRow
{
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *layout;
};
OkCancelRow okCancelRow(QWidget &dialog, const QString &okName, const QString &cancelName);

// Whether the key is an Enter that moves the focus to the next control, as Tab does: on every
// control of the dialog but a button, which Enter presses.
bool movesFocusOn(const QWidget &dialog, const QKeyEvent &key);

// The width a title bar needs to show title whole, for a dialog in font: the title in the bold,
// larger type window managers use, with the window icon and three buttons beside it.
int titleBarWidth(const QString &title, const QFont &font);

} // namespace DialogParts

} // namespace vx48
