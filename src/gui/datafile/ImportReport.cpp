/*
 * Hands the edit of an import to the channel table, moves the view to it, and only then reports,
 * so that any message appears over the table as it now stands.
 */
#include "gui/datafile/ImportReport.h"

#include "core/channels/ChannelTable.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commands/CommandContext.h"
#include "gui/edit/EditCommands.h"

namespace vx48 {

void takeImport(const CommandContext &context, const ChannelImport::Result &imported, const QString &fileName)
{
    context.channels.pushEdit(imported.edit);
    // With no channel taken there is no first row to go to, and the current cell stays where it
    // was.
    if (!imported.channels.isEmpty()) {
        context.showChannels();
        // The channels taken may lie far from where the user was: the grid shows the first.
        context.channels.setCurrentCell({imported.edit.firstRow(), ChannelTable::RxFreqColumn});
    }
    const QString count = QString::number(imported.channels.size());
    if (imported.refusedCount() == 0 && imported.warnings.isEmpty()) {
        context.report(TextId::StatusImported, {count, fileName});
        return;
    }
    // With 40 channels taken, 2 rows refused and no warnings, the numbers are 40, 2 and 0, and
    // showLines leaves out the empty warnings part.
    context.report(TextId::StatusImportedWithNotes,
        {count, fileName, QString::number(imported.refusedCount()), QString::number(imported.warnings.size())});
    const int language = context.state.LanguageIndex;
    EditCommands::showLines(context,
        {{context.state.text(TextId::CsvRowsNotTaken), ChannelImport::describeRefusals(imported, language)},
            {context.state.text(TextId::ImportWarningsFollow), ChannelImport::describe(imported.warnings, language)}});
}

} // namespace vx48
