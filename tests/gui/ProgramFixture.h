#pragma once

#include "ScriptedPrompter.h"
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/state/RegKeys.h"
#include "gui/commandbar/CommandBar.h"
#include "gui/shell/MDIForm1.h"

#include <QAction>
#include <QTest>

namespace vx48 {

// One run of the program against its own settings file, with scripted prompts.
struct Program
{
    explicit Program(const QString &settingsPath, const QString &layoutPath = QStringLiteral(VX48_LAYOUT_FILE))
        : regKeys(settingsPath)
        , window(image, state, regKeys, prompter, layoutPath)
    {
    }

    QString setting(const QString &name) const
    {
        return regKeys.GetKeyValue(RegKeys::Root::LocalMachine, SettingsKeyPath, name);
    }

    MemoryImage image;
    AppState state;
    RegKeys regKeys;
    ScriptedPrompter prompter;
    MDIForm1 window;
};

// Triggers a tool of the command bar as a click does; fails the test when it is missing or disabled.
inline void click(Program &program, const char *band, const char *tool)
{
    QAction *action = program.window.commandBar().action(band, tool);
    QVERIFY2(action && action->isEnabled(), tool);
    action->trigger();
}

inline void storeSetting(const QString &settingsPath, const QString &name, const QString &value)
{
    RegKeys(settingsPath).SetKeyValue(RegKeys::Root::LocalMachine, SettingsKeyPath, name, value);
}

} // namespace vx48
