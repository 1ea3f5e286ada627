#pragma once

#include "gui/commandbar/CommandLayout.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace vx48 {

// The main window's menu bar, menus and toolbars, built from a layout. Tools are addressed by
// band and name; a tool's checked state belongs to the program (a click does not toggle it).
// Every click arrives as toolClicked with the tool's name.
class CommandBar : public QObject
{
    Q_OBJECT

public:
    CommandBar(QMainWindow &window, const CommandLayout &layout);

    bool hasTool(const QString &band, const QString &tool) const { return action(band, tool) != nullptr; }
    QAction *action(const QString &band, const QString &tool) const;

    QString caption(const QString &band, const QString &tool) const;
    void setCaption(const QString &band, const QString &tool, const QString &caption);
    // The short text of a toolbar button (its label and tooltip).
    void setToolbarText(const QString &band, const QString &tool, const QString &text);

    bool isChecked(const QString &band, const QString &tool) const;
    void setChecked(const QString &band, const QString &tool, bool checked);
    bool isVisible(const QString &band, const QString &tool) const;
    void setVisible(const QString &band, const QString &tool, bool visible);

    // Enables or disables the tool of this name in every band.
    void setEnabled(const QString &tool, bool enabled);

signals:
    void toolClicked(const QString &tool);

private:
    struct Tool
    {
        QString band;
        QString name;
        QAction *action;
        bool checked = false;
    };

    Tool *find(const QString &band, const QString &tool);
    const Tool *find(const QString &band, const QString &tool) const;
    void addTool(const QString &band, const CommandLayout::Tool &spec, QAction *action);
    void onTriggered(QAction *action);

    std::vector<Tool> m_tools;
};

} // namespace vx48
