#pragma once

#include "app/AppState.h"
#include "app/MDIForm1.h"
#include "app/RegKeys.h"
#include "image/MemoryImage.h"
#include "ScriptedPrompter.h"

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

inline void storeSetting(const QString &settingsPath, const QString &name, const QString &value)
{
    RegKeys(settingsPath).SetKeyValue(RegKeys::Root::LocalMachine, SettingsKeyPath, name, value);
}

} // namespace vx48
