/*
 * Turns a CommandLayout into the main window's Qt menus, toolbars and actions, then lets the
 * program reach them by band and name. The constructor builds the actions and records the named
 * ones in m_tools, which later lookups and changes go through; an unnamed tool cannot be addressed
 * afterwards. A click travels from QAction::triggered to onTriggered(), which restores the check
 * mark before it emits toolClicked. The signal carries the tool's name without its band, so tools
 * of one name in a menu and a toolbar act as one command.
 */
#include "gui/commandbar/CommandBar.h"

#include "gui/widgets/AppIcons.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vx48 {

CommandBar::CommandBar(QMainWindow &window, const CommandLayout &layout)
    : QObject(&window)
{
    // Menus exist before the tools that open them are placed.
    QHash<QString, QMenu *> menus;
    for (const auto &band : layout.bands) {
        if (band.kind == CommandLayout::Band::Kind::Menu)
            menus.insert(band.name, new QMenu(&window));
    }

    // This second pass follows the layout's order, which becomes the order of the toolbars and of
    // the tools inside their bands.
    for (const auto &band : layout.bands) {
        QWidget *container = nullptr;
        switch (band.kind) {
        case CommandLayout::Band::Kind::MenuBar:
            container = window.menuBar();
            break;
        case CommandLayout::Band::Kind::Menu:
            container = menus.value(band.name);
            break;
        case CommandLayout::Band::Kind::Toolbar: {
            auto *toolBar = window.addToolBar(band.name);
            // QMainWindow::saveState() and restoreState() recognise toolbars by object name.
            toolBar->setObjectName(band.name);
            toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            toolBar->setMovable(false);
            container = toolBar;
            break;
        }
        }
        for (const auto &spec : band.tools) {
            QAction *action = nullptr;
            if (!spec.opens.isEmpty()) {
                // The lookup gives null for an unknown band. CommandLayout::parse() refuses such a
                // layout, and one assembled by hand has to keep the same rule.
                QMenu *menu = menus.value(spec.opens);
                menu->setTitle(spec.caption);
                // The menu brings its own action, which is not connected below, so opening a menu
                // emits no toolClicked.
                action = menu->menuAction();
            } else {
                action = new QAction(spec.caption, container);
                action->setSeparator(spec.separator);
                QList<QKeySequence> shortcuts;
                for (const QString &keys : spec.shortcuts)
                    shortcuts.append(QKeySequence(keys));
                action->setShortcuts(shortcuts);
                if (!spec.icon.isEmpty())
                    action->setIcon(AppIcons::tool(spec.icon));
                connect(action, &QAction::triggered, this, [this, action] { onTriggered(action); });
            }
            container->addAction(action);
            if (!spec.name.isEmpty())
                addTool(band.name, spec, action);
        }
    }
}

void CommandBar::addTool(const QString &band, const CommandLayout::Tool &spec, QAction *action)
{
    action->setObjectName(spec.name);
    // The pointer is not owned here; the action belongs to its container or its menu.
    m_tools.push_back(Tool{band, spec.name, action});
}

// The result points into m_tools and would dangle if the vector grew; only addTool() appends,
// during construction.
CommandBar::Tool *CommandBar::find(const QString &band, const QString &tool)
{
    for (auto &t : m_tools) {
        if (t.band == band && t.name == tool)
            return &t;
    }
    return nullptr;
}

const CommandBar::Tool *CommandBar::find(const QString &band, const QString &tool) const
{
    return const_cast<CommandBar *>(this)->find(band, tool);
}

QAction *CommandBar::action(const QString &band, const QString &tool) const
{
    const Tool *t = find(band, tool);
    return t ? t->action : nullptr;
}

QString CommandBar::caption(const QString &band, const QString &tool) const
{
    const Tool *t = find(band, tool);
    return t ? t->action->text() : QString();
}

void CommandBar::setCaption(const QString &band, const QString &tool, const QString &caption)
{
    if (Tool *t = find(band, tool)) {
        if (QMenu *menu = t->action->menu())
            menu->setTitle(caption);
        t->action->setText(caption);
    }
}

void CommandBar::setToolbarText(const QString &band, const QString &tool, const QString &text)
{
    if (Tool *t = find(band, tool)) {
        t->action->setText(text);
        t->action->setIconText(text);
        // The mnemonic marks are dropped for the tooltip: "Sa&ve" becomes "Save".
        t->action->setToolTip(QString(text).remove(u'&'));
    }
}

// Reads the recorded state and not the action's own, which a click flips before onTriggered()
// runs. An unknown tool counts as unchecked.
bool CommandBar::isChecked(const QString &band, const QString &tool) const
{
    const Tool *t = find(band, tool);
    return t && t->checked;
}

void CommandBar::setChecked(const QString &band, const QString &tool, bool checked)
{
    if (Tool *t = find(band, tool)) {
        t->checked = checked;
        // A tool becomes checkable with its first setChecked(). QAction::setChecked() does not
        // emit triggered, so this cannot come back as a click.
        t->action->setCheckable(true);
        t->action->setChecked(checked);
    }
}

bool CommandBar::isVisible(const QString &band, const QString &tool) const
{
    const Tool *t = find(band, tool);
    return t && t->action->isVisible();
}

void CommandBar::setVisible(const QString &band, const QString &tool, bool visible)
{
    if (Tool *t = find(band, tool))
        t->action->setVisible(visible);
}

void CommandBar::setEnabled(const QString &tool, bool enabled)
{
    for (auto &t : m_tools) {
        if (t.name == tool)
            t.action->setEnabled(enabled);
    }
}

// Qt toggles a checkable action before it emits triggered. With t.checked true, the click has left
// the action unchecked; setting it to true again restores the mark before listeners hear of the
// click.
void CommandBar::onTriggered(QAction *action)
{
    QString name;
    for (const auto &t : m_tools) {
        if (t.action == action) {
            // The program decides the check mark; undo the toggle the click made.
            if (action->isCheckable())
                action->setChecked(t.checked);
            name = t.name;
            break;
        }
    }
    if (!name.isEmpty())
        emit toolClicked(name);
}

} // namespace vx48
