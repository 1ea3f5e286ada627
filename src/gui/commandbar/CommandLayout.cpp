/*
 * Reads layout text into bands and tools, checks how they refer to one another, and picks the copy
 * to use. parse() works line by line, adding tools to the band opened last, and passes the
 * finished layout to checkReferences(). load() and loadFirstFound() fall back on builtIn(), which
 * runs the program's own resource through the same parser. Their callers therefore get a layout
 * even after a failure and learn of the failure through fallbackReason.
 */
#include "gui/commandbar/CommandLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vx48 {

namespace {

constexpr QStringView MenuBarBand = u"Menu Bar";

// The match is exact and case-sensitive, so "Menu" is refused while "menu" is accepted.
std::optional<CommandLayout::Band::Kind> bandKind(QStringView word)
{
    if (word == u"menubar")
        return CommandLayout::Band::Kind::MenuBar;
    if (word == u"menu")
        return CommandLayout::Band::Kind::Menu;
    if (word == u"toolbar")
        return CommandLayout::Band::Kind::Toolbar;
    return std::nullopt;
}

// Returns false for an option it does not know, which makes parse() reject the whole layout. A
// repeated shortcut adds to the list; a repeated icon or opens replaces the earlier value.
bool applyToolOption(CommandLayout::Tool &tool, QStringView option)
{
    if (option == u"separator") {
        tool.separator = true;
        return true;
    }
    // Only the first equals sign splits the option: "shortcut=Ctrl+=" gives the key "shortcut" and
    // the value "Ctrl+=". Spaces around the sign are kept, so "icon = x" has the key "icon " and
    // is refused.
    const qsizetype equals = option.indexOf(u'=');
    if (equals <= 0)
        return false;
    const QStringView key = option.left(equals);
    const QString value = option.mid(equals + 1).toString();
    if (key == u"opens")
        tool.opens = value;
    else if (key == u"shortcut")
        tool.shortcuts.append(value);
    else if (key == u"icon")
        tool.icon = value;
    else
        return false;
    return true;
}

// Runs once the whole text is read, so a tool may open a band defined further down. An empty
// result means the references hold.
QString checkReferences(const CommandLayout &layout)
{
    const CommandLayout::Band *menuBar = layout.band(MenuBarBand.toString());
    if (!menuBar || menuBar->kind != CommandLayout::Band::Kind::MenuBar)
        return QStringLiteral("no \"Menu Bar\" band of kind menubar");
    QSet<QString> names;
    for (const auto &band : layout.bands) {
        // Bands are looked up by name here and in CommandBar, so a second band of the same name
        // could not be told from the first.
        if (names.contains(band.name))
            return QStringLiteral("band \"%1\" is defined twice").arg(band.name);
        names.insert(band.name);
    }
    for (const auto &band : layout.bands) {
        for (const auto &tool : band.tools) {
            if (tool.opens.isEmpty())
                continue;
            const CommandLayout::Band *opened = layout.band(tool.opens);
            if (!opened || opened->kind != CommandLayout::Band::Kind::Menu || opened->name == band.name)
                return QStringLiteral("tool \"%1\" opens \"%2\", which is not another menu band")
                    .arg(tool.name, tool.opens);
        }
    }
    return {};
}

} // namespace

const CommandLayout::Band *CommandLayout::band(const QString &name) const
{
    for (const auto &b : bands) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

std::optional<CommandLayout> CommandLayout::parse(QStringView text, QString *error)
{
    CommandLayout layout;
    int lineNumber = 0;
    // The line number is captured by reference, so a failure reports the line being read at that
    // moment.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(why);
        return std::nullopt;
    };
    for (QStringView line : text.split(u'\n')) {
        // Blank lines and comments are counted too, which keeps the number equal to the one an
        // editor shows, starting at 1.
        ++lineNumber;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == u"separator") {
            if (layout.bands.isEmpty())
                return fail(QStringLiteral("separator outside a band"));
            // A bare separator has no name. One that the program must address, to hide it for
            // instance, is written as a tool with the separator option.
            Tool separator;
            separator.separator = true;
            layout.bands.last().tools.append(separator);
            continue;
        }
        // Only a space ends the keyword. "tool Open | &Open | shortcut=Ctrl+O" gives the keyword
        // "tool" and the fields "Open", "&Open" and "shortcut=Ctrl+O". No field can contain a "|"
        // itself.
        const qsizetype space = line.indexOf(u' ');
        const QStringView keyword = space < 0 ? line : line.left(space);
        QList<QStringView> fields = space < 0 ? QList<QStringView>() : line.mid(space + 1).split(u'|');
        for (QStringView &field : fields)
            field = field.trimmed();
        if (keyword == u"band") {
            // A wrong number of fields and an unknown kind both leave this empty, so one check
            // covers them.
            const auto kind = fields.size() == 2 ? bandKind(fields[1]) : std::nullopt;
            if (!kind || fields[0].isEmpty())
                return fail(QStringLiteral("expected: band <name> | <menubar|menu|toolbar>"));
            layout.bands.append(Band{fields[0].toString(), *kind, {}});
        } else if (keyword == u"tool") {
            if (layout.bands.isEmpty())
                return fail(QStringLiteral("tool outside a band"));
            if (fields.size() < 2 || fields[0].isEmpty())
                return fail(QStringLiteral("expected: tool <name> | <caption> [| option]..."));
            Tool tool;
            tool.name = fields[0].toString();
            tool.caption = fields[1].toString();
            // Options start at the third field. A trailing "|" yields an empty option, which is
            // refused.
            for (qsizetype i = 2; i < fields.size(); ++i) {
                if (!applyToolOption(tool, fields[i]))
                    return fail(QStringLiteral("unknown tool option \"%1\"").arg(fields[i]));
            }
            layout.bands.last().tools.append(tool);
        } else {
            return fail(QStringLiteral("unknown entry \"%1\"").arg(keyword));
        }
    }
    lineNumber = 0;
    if (const QString why = checkReferences(layout); !why.isEmpty()) {
        // A wrong reference concerns the layout as a whole, so its reason carries no line number.
        if (error)
            *error = why;
        return std::nullopt;
    }
    return layout;
}

CommandLayout CommandLayout::builtIn()
{
    QFile file(QStringLiteral(":/vx48/VX48.tbr"));
    if (file.open(QIODevice::ReadOnly)) {
        if (auto layout = parse(QString::fromUtf8(file.readAll())))
            return *layout;
    }
    // The built-in copy is part of the program; this is reached only by a broken build.
    CommandLayout minimal;
    // An empty menu bar band is the least that checkReferences() accepts.
    minimal.bands.append(Band{MenuBarBand.toString(), Band::Kind::MenuBar, {}});
    return minimal;
}

CommandLayout CommandLayout::load(const QString &path, QString *fallbackReason)
{
    QFile file(path);
    QString why;
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("%1: %2").arg(path, file.errorString());
    } else if (auto layout = parse(QString::fromUtf8(file.readAll()), &why)) {
        return *layout;
    } else {
        why = QStringLiteral("%1: %2").arg(path, why);
    }
    // Reached only on failure; after a successful read *fallbackReason keeps whatever the caller
    // had in it.
    if (fallbackReason)
        *fallbackReason = why;
    return builtIn();
}

QStringList CommandLayout::searchPaths(const QString &programDir)
{
    const QDir dir(programDir);
    return {QDir::cleanPath(dir.filePath(QStringLiteral("VX48.tbr"))),
        QDir::cleanPath(dir.filePath(QStringLiteral(VX48_DATA_DIR_FROM_BIN "/VX48.tbr")))};
}

// The first existing file decides. If it turns out unusable, load() goes to the built-in layout
// and the later paths are not tried.
CommandLayout CommandLayout::loadFirstFound(const QStringList &paths, QString *fallbackReason)
{
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            return load(path, fallbackReason);
    }
    if (fallbackReason)
        *fallbackReason = QStringLiteral("no layout file (looked for %1)").arg(paths.join(QStringLiteral(", ")));
    return builtIn();
}

} // namespace vx48
