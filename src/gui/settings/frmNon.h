#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;

namespace vx48 {

class AppState;
class MemoryImage;
class NonstandardGrid;
class Prompter;
struct NonstandardData;

// The nonstandard tone dialog: the switch "Check1" that lets the channels use the user-defined
// tones, the 16 CTCSS entries in "MSHFlexGrid1" and the 16 DCS entries in "MSHFlexGrid2", each
// grid edited through its floating box ("Text2" for CTCSS, "Text1" for DCS; see
// NonstandardGrid). Values can be edited only while the switch is set. The cells are grey while
// it is clear: in the grey-text colour when the dialog opens that way, in the button colour once
// the user clears it.
//
// OK ("CmdOk") commits an open box (TransferFocus), stores the switch and all 32 entries into
// the image (SaveNonData) and accepts. When that would empty or switch off entries that channels
// or VFOs use, OK first asks, naming them; No leaves the dialog open with nothing stored. The caller then redraws the
// channel table from the image (RefreshChannel), since the channels' tone texts depend on which entries are set. Cancel
// ("CmdCancel"), Escape while no box is open and the close button reject and store nothing.
//
// Meant to be run modally (exec()) and discarded: each opening builds and loads a new one. The
// image must outlive the dialog.
class frmNon : public QDialog
{
    Q_OBJECT

public:
    frmNon(MemoryImage &image, const AppState &state, Prompter &prompter, QWidget *parent = nullptr);

    // Commits whichever box is open and gives its grid the focus.
    void TransferFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *createGrids();
    QLayout *createButtons();
    void colourGrids(const QColor &colour);
    void switchChanged(bool enabled);
    void LoadNonData();
    NonstandardData shownData() const;
    bool confirmLosses(const NonstandardData &table);
    void storeAndClose();

    MemoryImage &m_image;
    const AppState &m_state;
    Prompter &m_prompter;
    QCheckBox *m_enable;
    NonstandardGrid *m_ctcss = nullptr;
    NonstandardGrid *m_dcs = nullptr;
    std::vector<QLabel *> m_gridLabels; // above the two tables
};

} // namespace vx48
