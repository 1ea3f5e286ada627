/*
 * Reads and writes the whole radio as a YAML document. Import settles the open work first, then
 * parses the chosen file completely, and replaces the image only if the parser delivered one.
 * Export turns the image into text once a path is known.
 */
#include "gui/datafile/DocumentCommands.h"

#include "core/channels/ChannelRowsEdit.h"
#include "core/document/RadioDocument.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/commands/CommandContext.h"
#include "gui/datafile/ExchangeFile.h"
#include "gui/datafile/FileCommands.h"
#include "gui/edit/EditCommands.h"
#include "gui/image/MemoryMapCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vx48::DocumentCommands {

namespace {

// The name and version are joined by a space, as in "Name 1.2"; with no version set, the name
// stands alone without a trailing space.
QString writer()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QCoreApplication::applicationName()
                             : QCoreApplication::applicationName() + u' ' + version;
}

} // namespace

void importDocument(const CommandContext &context)
{
    // The order matters: if the memory map does not close, the question about discarding the image
    // is not asked.
    if (!MemoryMapCommands::closeMemoryMap(context) || !FileCommands::mayDiscardImage(context))
        return;
    QString path;
    const std::optional<QByteArray> yaml
        = ExchangeFile::chooseAndRead(context, TextId::DocumentFileFilter, RadioDocument::MaxFileSize, &path);
    if (!yaml)
        return;

    const RadioDocument::Import imported = RadioDocument::fromYaml(*yaml);
    if (!imported.image) {
        EditCommands::showRefusedLines(context, context.state.text(TextId::DocumentValuesRefused),
            imported.refusalLines(context.state.LanguageIndex));
        return;
    }
    // The image has to be replaced before the next step, since reloadChanged() is given the new
    // image together with the cells that are to follow it.
    context.image = *imported.image;
    // The channel table follows the new image in one step that Undo takes back.
    context.channels.pushEdit(ChannelRowsEdit::reloadChanged(context.cells, context.image));
    context.showChannels();
    context.report(TextId::StatusDocumentImported, {QFileInfo(path).fileName()});
}

void exportDocument(const CommandContext &context)
{
    const QString path = ExchangeFile::chooseAndWrite(context, TextId::ExportDocumentTitle, TextId::DocumentFileFilter,
        QStringLiteral(".yaml"), [&context] { return RadioDocument::toYaml(context.image, writer()); });
    // An empty path stands for a cancelled dialog or a failed write that was already reported.
    if (path.isEmpty())
        return;
    context.report(TextId::StatusDocumentExported, {QFileInfo(path).fileName()});
}

} // namespace vx48::DocumentCommands
