#pragma once

#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"
#include "gui/commands/CommandContext.h"
#include "gui/widgets/QtTranslations.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QSessionManager;
class QTimer;
class QUndoStack;

namespace vx48 {

class AppState;
class ChannelForm;
class FrmBatch;
class CommandBar;
class Prompter;
class RegKeys;

// The main window: menu bar, toolbar, status bar and the child windows, with the one
// dispatcher that every menu and toolbar click reaches.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // layoutPath: the menu and toolbar layout file; empty for VX48.tbr where the program looks for it
    // (CommandLayout::searchPaths).
    MDIForm1(MemoryImage &image, AppState &state, RegKeys &regKeys, Prompter &prompter, const QString &layoutPath = {},
        QWidget *parent = nullptr);
    ~MDIForm1() override;

    CommandBar &commandBar() { return *m_commandBar; }
    ChannelForm &channelForm() { return *m_channelForm; }
    QMdiSubWindow &channelWindow() { return *m_channelWindow; }
    // Status bar panels 1..3: date, time, port.
    QString statusPanelText(int panel) const;
    // Why the layout file was not used (empty when it was).
    const QString &layoutFallbackReason() const { return m_layoutFallbackReason; }

    // The dispatcher: runs the command of the clicked tool. A tool without a row in the command
    // table ends the program as Exit does, so every tool of the layout needs its row.
    void dispatch(const QString &tool);
    // Whether the command table has a row for tool.
    static bool hasCommand(const QString &tool);

    void RefreshMainFace();
    void ToggleChannelInfo();
    // Opens the batch edit window, or closes it when it is open.
    void ToggleBatchEdit();
    // The batch edit window while it is open.
    FrmBatch *batchWindow() const { return m_batchForm; }
    // The interface language: 0 English, 1 Chinese. Every caption, list and cell follows.
    void switchLanguage(int languageIndex);

    // Loads the data file at path as Open does once a file is chosen.
    void openDataFile(const QString &path);
    // Opens the data file at path as Open does, with the question about unsaved changes first.
    void openDataFileAsking(const QString &path);

    // The desktop session is ending (the user logs out): asks as Exit does, and keeps the settings
    // as shut-down does. False when the user keeps the program running. The close that ends the
    // session then asks nothing more about the same data.
    bool endSession();

    // What the commands of the subsystems work with.
    CommandContext context();
    ChannelTable &cells() { return m_cells; }
    QUndoStack &undoStack() { return *m_undoStack; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What happens to the channel cells being edited before a command runs. The cells are the
    // editing copy of the channel records: a command that reads the image (a save, a write, an
    // export, a settings window) must see them stored, so that is what a command gets unless its
    // row says otherwise. Only a command that works on the cells themselves (the Edit menu, an
    // import into the grid) or replaces the image leaves them as they are.
    enum class Cells {
        StoreFirst,
        LeaveAsTheyAre,
    };
    struct Command
    {
        const char *tool;
        void (*action)(MDIForm1 &);
        Cells cells = Cells::StoreFirst;
    };
    static const Command Commands[];

    void startUp(const QStringList &layoutPaths);
    void createStatusBar();
    void createChannelWindow();
    void disableUnbuiltCommands();
    void updateClock();
    void setChannelWindowShown(bool shown);
    void exitProgram();
    // Whether the program may end: the memory map is closed and unsaved changes are saved or given
    // up, as the user answers.
    bool mayEnd();
    void commitData(QSessionManager &manager);
    void choosePort();
    void showPort();
    void reportBatch(int changedChannels);
    QString menuBarKeys() const;
    void channelWindowDeactivated(QMdiSubWindow *activated);
    void toggleTestModeTool();
    void followUndoStack();
    void followRecentFiles();
    void fillRecentMenu(QMenu &menu);
    // The local file of a drop that carries exactly one; empty otherwise.
    static QString droppedFile(const QMimeData *data);

    MemoryImage &m_image;
    AppState &m_state;
    RegKeys &m_regKeys;
    Prompter &m_prompter;
    QMdiArea *m_mdiArea;
    CommandBar *m_commandBar = nullptr;
    ChannelTable m_cells;
    QUndoStack *m_undoStack;
    ChannelForm *m_channelForm = nullptr;
    QMdiSubWindow *m_channelWindow = nullptr;
    FrmBatch *m_batchForm = nullptr;
    QMdiSubWindow *m_batchWindow = nullptr;
    QLabel *m_datePanel = nullptr;
    QLabel *m_timePanel = nullptr;
    QLabel *m_portPanel = nullptr;
    QTimer *m_clock = nullptr;
    QString m_layoutFallbackReason;
    QtTranslations m_qtTranslations;
    bool m_shutDownDone = false;
    // The data the user agreed to leave unsaved when the desktop session began to end.
    std::optional<MemoryImage> m_endAgreedFor;
};

} // namespace vx48
