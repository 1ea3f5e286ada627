/*
 * Runs the model, About and print commands on the references a CommandContext carries, each
 * through a modal dialog whose answer decides whether the command goes on. Both print commands
 * hand the same kind of ChannelPrinter the cells and a date text, so paper and preview share one
 * layout. Changing the band is the one step here that replaces the image.
 */
#include "gui/shell/AppCommands.h"

#include "core/state/AppState.h"
#include "core/state/ModelChoice.h"
#include "core/text/Mnemonic.h"
#include "core/text/TextId.h"
#include "gui/commands/CommandContext.h"
#include "gui/image/MemoryMapCommands.h"
#include "gui/shell/ChannelPrinter.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmModel.h"
#include "gui/shell/frmPreview.h"

#include <QDate>
#include <QLocale>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>

namespace vx48::AppCommands {

namespace {

QString printDate(const AppState &state)
{
    const QLocale locale = state.LanguageIndex == 1 ? QLocale(QLocale::Chinese, QLocale::China) : QLocale();
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat);
}

} // namespace

// Nothing has changed yet when the memory map stays open, so a refusal there ends the command
// before the model window appears.
void openModel(const CommandContext &context)
{
    if (!MemoryMapCommands::closeMemoryMap(context))
        return;
    frmModel window(context.state, context.prompter, &context.window);
    if (window.exec() != QDialog::Accepted || !window.bandChanged())
        return;
    // The image is rewritten before imageReplaced() announces it; the other way round, the
    // listeners would be told while the old contents still stood.
    context.state.InitLimits();
    ModelChoice::writeFreshImage(context.image, context.state.BandCode);
    context.imageReplaced();
    context.showChannels();
    context.updateTitle();
}

void openAbout(const CommandContext &context)
{
    frmAbout window(context.state, &context.window);
    window.exec();
}

void printData(const CommandContext &context)
{
    QPrinter printer;
    printer.setDocName(context.state.FileName);
    // Thirteen columns read best across the page.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, &context.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ChannelPrinter(context.cells, context.state, printDate(context.state)).print(printer);
}

void printPreview(const CommandContext &context)
{
    // Declared before the window that receives it, so it is destroyed after the window.
    const ChannelPrinter pages(context.cells, context.state, printDate(context.state));
    frmPreview window(pages, withoutMnemonic(context.state.text(TextId::PrintPreviewMenuItem)),
        context.state.LanguageIndex, &context.window);
    window.printer()->setPageOrientation(QPageLayout::Landscape);
    window.exec();
}

} // namespace vx48::AppCommands
