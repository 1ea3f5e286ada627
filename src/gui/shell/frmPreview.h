#pragma once

#include <QPrintPreviewDialog>

namespace vx48 {

class ChannelPrinter;

// Print Preview: the pages File > Print prints, before they are printed; its toolbar prints them.
class frmPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    frmPreview(const ChannelPrinter &pages, const QString &title, QWidget *parent = nullptr);
};

} // namespace vx48
