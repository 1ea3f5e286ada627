/*
 * Adapts Qt's ready-made preview dialog: the printer of channel pages draws whatever the preview
 * asks for, and the dialog's inner widgets get accessible names.
 */
#include "gui/shell/frmPreview.h"

#include "core/text/TextId.h"
#include "core/text/TextTable.h"
#include "gui/shell/ChannelPrinter.h"

#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace vx48 {

frmPreview::frmPreview(const ChannelPrinter &pages, const QString &title, int languageIndex, QWidget *parent)
    : QPrintPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(title);
    // Emitted whenever the preview needs its pages drawn, also after a change of page setup. The
    // lambda holds only a reference, so pages must outlive the dialog.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [&pages](QPrinter *printer) { pages.print(*printer); });

    // The dialog's own parts come without names: the pages shown and the box of the page number.
    const TextTable &texts = TextTable::builtIn();
    // The view lies inside the preview widget, and both get the same name, whichever of them a
    // screen reader lands on.
    for (QGraphicsView *view : findChildren<QGraphicsView *>())
        view->setAccessibleName(texts.text(TextId::PreviewPagesName, languageIndex));
    for (QPrintPreviewWidget *preview : findChildren<QPrintPreviewWidget *>())
        preview->setAccessibleName(texts.text(TextId::PreviewPagesName, languageIndex));
    for (QLineEdit *page : findChildren<QLineEdit *>())
        page->setAccessibleName(texts.text(TextId::PreviewPageName, languageIndex));
}

} // namespace vx48
