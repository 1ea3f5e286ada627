#include "gui/shell/frmPreview.h"

#include "gui/shell/ChannelPrinter.h"

#include <QPrinter>

namespace vx48 {

frmPreview::frmPreview(const ChannelPrinter &pages, const QString &title, QWidget *parent)
    : QPrintPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [&pages](QPrinter *printer) { pages.print(*printer); });
}

} // namespace vx48
