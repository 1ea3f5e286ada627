/*
 * Runs each settings window modally from the stack, so a command returns only after its window has
 * closed. Only the nonstandard tones command reads the result: Accepted calls imageReplaced, any
 * other result leaves the channel table as it was.
 */
#include "gui/settings/SettingsCommands.h"

#include "gui/commands/CommandContext.h"
#include "gui/settings/frmKey.h"
#include "gui/settings/frmNon.h"
#include "gui/settings/frmSet.h"

#include <QMainWindow>

namespace vx48::SettingsCommands {

void openFunctionSettings(const CommandContext &context)
{
    frmSet window(context.image, context.state, context.prompter, &context.window);
    window.exec();
}

void openKeyAssignment(const CommandContext &context)
{
    frmKey window(context.image, context.state, &context.window);
    window.exec();
}

void openNonstandardTones(const CommandContext &context)
{
    frmNon window(context.image, context.state, context.prompter, &context.window);
    if (window.exec() == QDialog::Accepted)
        context.imageReplaced();
}

} // namespace vx48::SettingsCommands
