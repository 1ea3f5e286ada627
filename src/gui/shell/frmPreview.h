#pragma once

#include <QPrintPreviewDialog>

namespace vx48 {

class ChannelPrinter;

// Print Preview: the pages File > Print prints, before they are printed; its toolbar prints them.
// The pages and the page number box carry names a screen reader tells, in the language of
// languageIndex.
class frmPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    frmPreview(const ChannelPrinter &pages, const QString &title, int languageIndex, QWidget *parent = nullptr);
};

} // namespace vx48
