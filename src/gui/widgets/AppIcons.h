#pragma once

#include <QIcon>
#include <QString>

namespace vx48 {

// The program's own icons, drawn as SVG and built into the program together with PNG renditions
// of the sizes a window shows at start (RenditionIconEngine): the SVG, and with it Qt's SVG icon
// engine, is loaded only for other sizes. Without that engine the renditions are scaled, so no
// button is ever left empty.
namespace AppIcons {

// The program's icon: window title bars, task bars, the About dialog.
QIcon application();
// The icon of a tool by its layout name (new, open, save, print, read, write, about); a null
// icon for any other name.
QIcon tool(const QString &name);
// True when the icon draws itself at any size, as the SVG engine does; false for a null icon
// and for one made of fixed bitmaps, which would only be scaled up on a high-DPI screen.
bool isScalable(const QIcon &icon);

} // namespace AppIcons

} // namespace vx48
