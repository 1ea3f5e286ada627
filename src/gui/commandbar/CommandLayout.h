#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vx48 {

// The bands (menu bar, menus, toolbars) and tools of the main window, as read from the
// layout file "VX48.tbr" (its format is described at the top of the file).
struct CommandLayout
{
    struct Tool
    {
        QString name; // empty for an unnamed separator
        QString caption;
        QString opens; // band opened by this tool
        QStringList shortcuts; // each one alone triggers the tool
        QString icon;
        bool separator = false;
    };

    struct Band
    {
        enum class Kind { MenuBar, Menu, Toolbar };
        QString name;
        Kind kind = Kind::Menu;
        QList<Tool> tools;
    };

    QList<Band> bands;

    const Band *band(const QString &name) const;

    // Nullopt with a reason in *error when the text is not a usable layout.
    static std::optional<CommandLayout> parse(QStringView text, QString *error = nullptr);
    // The layout file at path; the built-in layout when it is missing or unusable, with the
    // reason in *fallbackReason.
    static CommandLayout load(const QString &path, QString *fallbackReason = nullptr);
    // The copy of the layout built into the program.
    static CommandLayout builtIn();

    // Where the program looks for its layout file, in this order: beside the program (a build
    // tree, a copy run from its own folder), then the data folder of an installed program
    // (<prefix>/share/vx48 seen from <prefix>/bin).
    static QStringList searchPaths(const QString &programDir);
    // The layout file of the first path that exists, as load() reads it; the built-in layout
    // when none exists, with the paths looked at in *fallbackReason.
    static CommandLayout loadFirstFound(const QStringList &paths, QString *fallbackReason = nullptr);
};

} // namespace vx48
