#include "app/AppIcons.h"

#include <QApplication>
#include <QStyle>

#include <array>

namespace vx48::AppIcons {

namespace {

struct ToolIcon
{
    const char *name;
    QStyle::StandardPixmap fallback;
};

constexpr std::array ToolIcons{
    ToolIcon{"new", QStyle::SP_FileIcon},
    ToolIcon{"open", QStyle::SP_DialogOpenButton},
    ToolIcon{"save", QStyle::SP_DialogSaveButton},
    ToolIcon{"print", QStyle::SP_FileDialogDetailedView},
    ToolIcon{"read", QStyle::SP_ArrowDown},
    ToolIcon{"write", QStyle::SP_ArrowUp},
    ToolIcon{"about", QStyle::SP_MessageBoxInformation},
};

QIcon svgOr(const QString &name, QStyle::StandardPixmap fallback)
{
    const QIcon icon(QStringLiteral(":/vx48/icons/%1.svg").arg(name));
    return isScalable(icon) ? icon : QApplication::style()->standardIcon(fallback);
}

} // namespace

QIcon application()
{
    return svgOr(QStringLiteral("vx48"), QStyle::SP_ComputerIcon);
}

QIcon tool(const QString &name)
{
    for (const ToolIcon &icon : ToolIcons) {
        if (name == QLatin1String(icon.name))
            return svgOr(name, icon.fallback);
    }
    return {};
}

bool isScalable(const QIcon &icon)
{
    // A bitmap icon is never drawn larger than its largest bitmap; the SVG engine fills any size.
    // A bitmap made of one of our drawings has the drawing's own size, 64 pixels at most. The
    // probe stays small, since the SVG engine draws the whole icon at that size to answer.
    constexpr QSize AboveOwnSizes(80, 80);
    return !icon.isNull() && icon.actualSize(AboveOwnSizes) == AboveOwnSizes;
}

} // namespace vx48::AppIcons
