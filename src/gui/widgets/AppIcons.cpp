#include "gui/widgets/AppIcons.h"

#include "gui/widgets/RenditionIconEngine.h"

#include <array>

namespace vx48::AppIcons {

namespace {

constexpr std::array ToolNames{"new", "open", "save", "print", "read", "write", "about"};

QIcon drawing(const QString &name)
{
    return QIcon(new RenditionIconEngine(
        QStringLiteral(":/vx48/icons/%1.svg").arg(name), QStringLiteral(":/vx48/icons/renditions")));
}

} // namespace

QIcon application()
{
    return drawing(QStringLiteral("vx48"));
}

QIcon tool(const QString &name)
{
    const bool known = std::any_of(
        ToolNames.cbegin(), ToolNames.cend(), [&name](const char *tool) { return name == QLatin1String(tool); });
    return known ? drawing(name) : QIcon();
}

bool isScalable(const QIcon &icon)
{
    // A bitmap icon is never drawn larger than its largest bitmap; a drawing fills any size. A
    // bitmap made of one of our drawings is 64 pixels at most.
    constexpr QSize AboveOwnSizes(80, 80);
    return !icon.isNull() && icon.actualSize(AboveOwnSizes) == AboveOwnSizes;
}

} // namespace vx48::AppIcons
