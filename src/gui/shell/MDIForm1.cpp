/*
 * Builds the main window and routes its commands. A click on a menu or toolbar tool arrives in
 * dispatch() as a tool name, is looked up in the Commands table and runs with a CommandContext
 * that lends it the image, the state, the cells and the undo stack. The channel window edits
 * cells, which reach the image only when they are stored, so commands that read the image need
 * them stored first. Start-up has a fixed order, and closing the window and logging out of the
 * desktop share one check for unsaved work.
 */
#include "gui/shell/MDIForm1.h"

#include "core/channels/ChannelRowsEdit.h"
#include "core/image/MemoryImage.h"
#include "core/state/AccessGesture.h"
#include "core/state/AppState.h"
#include "core/state/RecentFiles.h"
#include "core/state/RegKeys.h"
#include "core/text/BandCaptions.h"
#include "core/text/Mnemonic.h"
#include "core/text/TextId.h"
#include "gui/channels/ChannelForm.h"
#include "gui/channels/FrmBatch.h"
#include "gui/commandbar/CommandBar.h"
#include "gui/commandbar/CommandLayout.h"
#include "gui/commands/StatusNote.h"
#include "gui/datafile/ChannelImportCommands.h"
#include "gui/datafile/CsvCommands.h"
#include "gui/datafile/DocumentCommands.h"
#include "gui/datafile/FileCommands.h"
#include "gui/edit/EditCommands.h"
#include "gui/image/MemoryMapCommands.h"
#include "gui/link/CloneCommands.h"
#include "gui/settings/SettingsCommands.h"
#include "gui/shell/AppCommands.h"
#include "gui/widgets/AppIcons.h"
#include "gui/widgets/GestureFilter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <iterator>

namespace vx48 {

namespace {

const QString MenuBar = QStringLiteral("Menu Bar");
const QString ToolBarBand = QStringLiteral("tlbAction");
const QString ChannelInfoTool = QStringLiteral("miCH-Information");

// One caption to set: the band and the tool together name the place, because the same tool can
// stand in several. miNew, for one, is in the miFile menu and in the tlbAction toolbar, with a
// different text in each.
struct Caption
{
    const char *band;
    const char *tool;
    TextId text;
};

// The tool captions set in the current language.
constexpr Caption MenuCaptions[] = {
    {"Menu Bar", "miFile", TextId::FileMenu},
    {"Menu Bar", "miEdit", TextId::EditMenu},
    {"Menu Bar", "miProgram", TextId::ProgramMenu},
    {"Menu Bar", "miClone", TextId::CloneMenu},
    {"Menu Bar", "miSetup", TextId::SetupMenu},
    {"Menu Bar", "miHelp", TextId::HelpMenu},
    {"miFile", "miNew", TextId::NewMenuItem},
    {"miFile", "miOpen", TextId::OpenMenuItem},
    {"miFile", "miSave", TextId::SaveMenuItem},
    {"miFile", "miSaveAs", TextId::SaveAsMenuItem},
    {"miFile", "miImportCsv", TextId::ImportCsvMenuItem},
    {"miFile", "miExportCsv", TextId::ExportCsvMenuItem},
    {"miFile", "miImportChannels", TextId::ImportChannelsMenuItem},
    {"miFile", "miImportDocument", TextId::ImportDocumentMenuItem},
    {"miFile", "miExportDocument", TextId::ExportDocumentMenuItem},
    {"miFile", "miPrint", TextId::PrintMenuItem},
    {"miFile", "miPrintPreview", TextId::PrintPreviewMenuItem},
    {"miFile", "miExit", TextId::ExitMenuItem},
    {"miFile", "miRecent", TextId::RecentFilesMenu},
    {"miProgram", "miCH-Information", TextId::ChannelInformationMenuItem},
    {"miProgram", "miFunctionSet", TextId::OptionalFeaturesMenuItem},
    {"miProgram", "miKey", TextId::KeyAssignmentMenuItem},
    {"miProgram", "miNons", TextId::NonstandardTones},
    {"miProgram", "miBatchEdit", TextId::BatchEditMenuItem},
    {"miProgram", "miModel", TextId::ModelMenuItem},
    {"miSetup", "miTestMode", TextId::TestModeMenuItem},
    {"miClone", "miRead", TextId::ReadFromRadioMenuItem},
    {"miClone", "miWrite", TextId::WriteToRadioMenuItem},
    {"miClone", "miWriteSeveral", TextId::WriteToSeveralRadiosMenuItem},
    {"miClone", "miCompareRadio", TextId::CompareWithRadioMenuItem},
    {"miSetup", "miCommunicationPort", TextId::CommunicationPortMenuItem},
    {"miSetup", "miLanguage", TextId::LanguageSetupMenu},
    {"miHelp", "miAbout", TextId::AboutMenuItem},
    {"miLanguage", "miChinese", TextId::Chinese},
    {"miLanguage", "miEnglish", TextId::English},
    {"miEdit", "miUndo", TextId::UndoMenuItem},
    {"miEdit", "miRedo", TextId::RedoMenuItem},
    {"miEdit", "miCut", TextId::CutMenuItem},
    {"miEdit", "miCopy", TextId::CopyMenuItem},
    {"miEdit", "miPaste", TextId::PasteMenuItem},
    {"miEdit", "miDelete", TextId::DeleteMenuItem},
};

// Set through setToolbarText() and not setCaption(), so a toolbar button can carry another text
// than the menu entry of the same tool.
constexpr Caption ToolbarTexts[] = {
    {"tlbAction", "miNew", TextId::NewButton},
    {"tlbAction", "miOpen", TextId::OpenButton},
    {"tlbAction", "miSave", TextId::SaveButton},
    {"tlbAction", "miPrint", TextId::PrintButton},
    {"tlbAction", "miRead", TextId::ReadButton},
    {"tlbAction", "miWrite", TextId::WriteButton},
    {"tlbAction", "miAbout", TextId::About},
};

constexpr QSize MainWindowSize(913, 711);

} // namespace

// In order: the first row whose tool matches runs. A row without an action is a command that
// is not available in this version; its tools are disabled.
const MDIForm1::Command MDIForm1::Commands[] = {
    {"miNew", [](MDIForm1 &w) { FileCommands::NewData(w.context()); }, Cells::LeaveAsTheyAre},
    {"miOpen", [](MDIForm1 &w) { FileCommands::OpenData(w.context()); }},
    {"miSave", [](MDIForm1 &w) { FileCommands::SaveData(w.context()); }},
    {"miSaveAs", [](MDIForm1 &w) { FileCommands::SaveDataAs(w.context()); }},
    // Import works on the cells, as paste does; export writes what storing them gives.
    {"miImportCsv", [](MDIForm1 &w) { CsvCommands::importCsv(w.context()); }, Cells::LeaveAsTheyAre},
    {"miExportCsv", [](MDIForm1 &w) { CsvCommands::exportCsv(w.context()); }},
    {"miImportChannels", [](MDIForm1 &w) { ChannelImportCommands::importFromDataFile(w.context()); },
        Cells::LeaveAsTheyAre},
    // The document holds the whole image, so the cells are stored into it first.
    {"miImportDocument", [](MDIForm1 &w) { DocumentCommands::importDocument(w.context()); }},
    {"miExportDocument", [](MDIForm1 &w) { DocumentCommands::exportDocument(w.context()); }},
    {"miPrint", [](MDIForm1 &w) { AppCommands::printData(w.context()); }},
    {"miPrintPreview", [](MDIForm1 &w) { AppCommands::printPreview(w.context()); }},
    {"miRead", [](MDIForm1 &w) { CloneCommands::ReadRadio(w.context()); }, Cells::LeaveAsTheyAre},
    {"miWrite", [](MDIForm1 &w) { CloneCommands::WriteRadio(w.context()); }},
    {"miWriteSeveral", [](MDIForm1 &w) { CloneCommands::writeSeveralRadios(w.context()); }},
    {"miCompareRadio", [](MDIForm1 &w) { CloneCommands::compareWithRadio(w.context()); }},
    {"miChinese", [](MDIForm1 &w) { w.switchLanguage(1); }},
    {"miEnglish", [](MDIForm1 &w) { w.switchLanguage(0); }},
    {"miCommunicationPort", [](MDIForm1 &w) { w.choosePort(); }},
    {"miNons", [](MDIForm1 &w) { SettingsCommands::openNonstandardTones(w.context()); }},
    {"miBatchEdit", [](MDIForm1 &w) { w.ToggleBatchEdit(); }, Cells::LeaveAsTheyAre},
    {"miFunctionSet", [](MDIForm1 &w) { SettingsCommands::openFunctionSettings(w.context()); }},
    {"miKey", [](MDIForm1 &w) { SettingsCommands::openKeyAssignment(w.context()); }},
    {"miCH-Information", [](MDIForm1 &w) { w.ToggleChannelInfo(); }, Cells::LeaveAsTheyAre},
    {"miModel", [](MDIForm1 &w) { AppCommands::openModel(w.context()); }, Cells::LeaveAsTheyAre},
    {"miTestMode", [](MDIForm1 &w) { CloneCommands::openTestMode(w.context()); }, Cells::LeaveAsTheyAre},
    {"miAbout", [](MDIForm1 &w) { AppCommands::openAbout(w.context()); }, Cells::LeaveAsTheyAre},
    {"miExit", [](MDIForm1 &w) { w.exitProgram(); }, Cells::LeaveAsTheyAre},
    // The Edit menu works on the cells only: nothing is stored first.
    {"miUndo", [](MDIForm1 &w) { EditCommands::undo(w.context()); }, Cells::LeaveAsTheyAre},
    {"miRedo", [](MDIForm1 &w) { EditCommands::redo(w.context()); }, Cells::LeaveAsTheyAre},
    {"miCut", [](MDIForm1 &w) { EditCommands::cut(w.context()); }, Cells::LeaveAsTheyAre},
    {"miCopy", [](MDIForm1 &w) { EditCommands::copy(w.context()); }, Cells::LeaveAsTheyAre},
    {"miPaste", [](MDIForm1 &w) { EditCommands::paste(w.context()); }, Cells::LeaveAsTheyAre},
    {"miDelete", [](MDIForm1 &w) { EditCommands::deleteRows(w.context()); }, Cells::LeaveAsTheyAre},
};

MDIForm1::MDIForm1(MemoryImage &image, AppState &state, RegKeys &regKeys, Prompter &prompter, const QString &layoutPath,
    QWidget *parent)
    : QMainWindow(parent)
    , m_image(image)
    , m_state(state)
    , m_regKeys(regKeys)
    , m_prompter(prompter)
    , m_mdiArea(new QMdiArea(this))
    , m_undoStack(new QUndoStack(this))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setCentralWidget(m_mdiArea);
    // A layout path given by the caller is the only one tried; an empty one means the search paths
    // of the program's folder. The undo stack already exists here, as start-up hands it to the
    // channel window.
    startUp(layoutPath.isEmpty() ? CommandLayout::searchPaths(QCoreApplication::applicationDirPath())
                                 : QStringList{layoutPath});
}

MDIForm1::~MDIForm1()
{
    // The undo stack is a child: QWidget's destructor deletes it after this window has stopped
    // being an MDIForm1, and the stack still reports its emptied history on the way out. Nothing
    // of that may reach this window any more.
    m_undoStack->disconnect(this);
    // The child windows refer to the cells and the undo stack, which go before the children would.
    delete m_mdiArea;
}

// The order matters. The stored language and port come first because captions use them, the
// command bar and the status panels must exist before RefreshMainFace() writes to them, and the
// image is initialised before the channel window is built on it. The undo and recent file
// connections need the command bar.
void MDIForm1::startUp(const QStringList &layoutPaths)
{
    m_state.readSettings(m_regKeys);
    // Qt's own texts (standard buttons, file dialogs) in the stored language.
    m_qtTranslations.apply(m_state.LanguageIndex);

    m_commandBar = new CommandBar(*this, CommandLayout::loadFirstFound(layoutPaths, &m_layoutFallbackReason));
    connect(m_commandBar, &CommandBar::toolClicked, this, &MDIForm1::dispatch);
    if (!m_layoutFallbackReason.isEmpty())
        qWarning("Menu layout not used, built-in layout instead: %s", qUtf8Printable(m_layoutFallbackReason));
    disableUnbuiltCommands();
    createStatusBar();

    m_state.ChannelCount = 128;
    // The empty first entry shifts the captions by one, so the first real caption has index 1.
    m_state.BandCaptions = QStringList{QString()} + bandCaptionList();

    resize(MainWindowSize);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    RefreshMainFace();
    m_state.FileName = QStringLiteral("Untitled.dat");
    m_state.InitLimits();
    InitMemoryImage(m_image);
    // Taken right after the image is initialised, so the snapshot holds the untouched image and
    // not one the user has worked on.
    m_state.SaveSnapshot(m_image);
    createChannelWindow();
    followUndoStack();
    followRecentFiles();
    setAcceptDrops(true);
#ifndef QT_NO_SESSIONMANAGER
    // Logging out of the desktop asks about unsaved work as Exit does.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &MDIForm1::commitData, Qt::DirectConnection);
#endif

    // createChannelWindow() shows the window without touching its tool, so the check is set here
    // to match. The test mode tool and its separator start hidden until the gesture on the status
    // bar brings them out.
    m_commandBar->setChecked(QStringLiteral("miProgram"), ChannelInfoTool, true);
    m_commandBar->setVisible(QStringLiteral("miSetup"), QStringLiteral("miTestMode"), false);
    m_commandBar->setVisible(QStringLiteral("miSetup"), QStringLiteral("miSeparator"), false);
    setWindowTitle(m_state.GetCaption());
}

void MDIForm1::disableUnbuiltCommands()
{
    for (const Command &command : Commands) {
        if (!command.action)
            m_commandBar->setEnabled(QString::fromLatin1(command.tool), false);
    }
}

void MDIForm1::createStatusBar()
{
    m_datePanel = new QLabel(this);
    m_timePanel = new QLabel(this);
    m_portPanel = new QLabel(this);
    for (QLabel *panel : {m_datePanel, m_timePanel, m_portPanel}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(6, 0, 6, 0);
    }
    m_datePanel->setObjectName(QStringLiteral("Date"));
    m_timePanel->setObjectName(QStringLiteral("Time"));
    m_portPanel->setObjectName(QStringLiteral("Com"));
    // Permanent, so that what a command reports shows beside them instead of over them.
    for (QLabel *panel : {m_datePanel, m_timePanel, m_portPanel})
        statusBar()->addPermanentWidget(panel);

    auto *gesture = new GestureFilter(*statusBar(),
        AccessGestures::fromSettings(
            m_regKeys.filePath(), QString::fromLatin1(AccessGestures::TestModeKey), AccessGestures::DefaultTestMode));
    connect(gesture, &GestureFilter::performed, this, &MDIForm1::toggleTestModeTool);

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MDIForm1::updateClock);
    // The timer fires for the first time after a second, so the panels are filled once by hand and
    // never show empty.
    m_clock->start(1000);
    updateClock();
}

// Runs at every tick and again after a change of language. The date follows the language, with
// index 1 giving the Chinese short form and others the default locale; the time has the same
// 24-hour form in both.
void MDIForm1::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = m_state.LanguageIndex == 1 ? QLocale(QLocale::Chinese, QLocale::China) : QLocale();
    m_datePanel->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_timePanel->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

void MDIForm1::createChannelWindow()
{
    m_channelForm = new ChannelForm(m_image, m_state, m_cells, *m_undoStack, m_prompter);
    m_channelForm->setMemoryMapGesture(AccessGestures::fromSettings(
        m_regKeys.filePath(), QString::fromLatin1(AccessGestures::MemoryMapKey), AccessGestures::DefaultMemoryMap));
    connect(
        m_channelForm, &ChannelForm::memoryMapRequested, this, [this] { MemoryMapCommands::openMemoryMap(context()); });
    m_channelWindow = m_mdiArea->addSubWindow(m_channelForm);
    m_channelWindow->setWindowIcon(AppIcons::application());
    // Close events go to the subwindow and not to the form inside it, so the filter that turns
    // closing into hiding has to sit here.
    m_channelWindow->installEventFilter(this);
    m_channelWindow->show();
    // The frame comes on top of the width the channel form asks for, so that every column shows;
    // the height is the window's own, frame included.
    m_channelWindow->resize(m_channelWindow->sizeHint().width(), m_channelForm->preferredWindowSize().height());
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MDIForm1::channelWindowDeactivated);
}

// The channel window stores its cells whenever another window takes over from it.
void MDIForm1::channelWindowDeactivated(QMdiSubWindow *activated)
{
    // Qt also sends this signal with a null window when no subwindow is active any more; that
    // counts as another window, and the cells are stored. After shutdown nothing is stored, since
    // the settings have been written and the windows are going away.
    if (activated != m_channelWindow && !m_shutDownDone)
        m_channelForm->SaveCHData();
}

// The stack signals changes only, so the same function also runs once at the end to give both
// tools their starting state.
void MDIForm1::followUndoStack()
{
    const auto enable = [this] {
        m_commandBar->setEnabled(QStringLiteral("miUndo"), m_undoStack->canUndo());
        m_commandBar->setEnabled(QStringLiteral("miRedo"), m_undoStack->canRedo());
    };
    connect(m_undoStack, &QUndoStack::canUndoChanged, this, enable);
    connect(m_undoStack, &QUndoStack::canRedoChanged, this, enable);
    enable();
}

// Made anew for each use and holding references into this window, so it must not outlive the
// window. It dereferences the channel form, and is therefore usable only after
// createChannelWindow().
CommandContext MDIForm1::context()
{
    return {m_image, m_state, m_regKeys, m_prompter, m_cells, *m_undoStack, *m_channelForm, *this,
        [this] { setChannelWindowShown(true); }};
}

// Index 1 is Chinese and 0 is English. The cells are read back from the image further down, so
// edits not yet stored would be lost; dispatch() stores them before it calls this.
void MDIForm1::switchLanguage(int languageIndex)
{
    m_state.LanguageIndex = quint8(languageIndex);
    RefreshMainFace();
    StatusNote::retell(*statusBar(), m_state);
    m_qtTranslations.apply(languageIndex);
    // The cells are rebuilt in the new language from the image; steps of the undo history hold
    // texts of the old one, so the history starts afresh.
    context().imageReplaced();
    // Otherwise the date would keep the form of the old language until the next tick.
    updateClock();
}

// The hidden way to the test mode: a press of the access gesture on the status bar shows or
// hides the tool and its separator.
void MDIForm1::toggleTestModeTool()
{
    const QString setup = QStringLiteral("miSetup");
    // The tool's own visibility is the only record of the state. The separator follows it, so the
    // two cannot drift apart.
    const bool show = !m_commandBar->isVisible(setup, QStringLiteral("miTestMode"));
    m_commandBar->setVisible(setup, QStringLiteral("miTestMode"), show);
    m_commandBar->setVisible(setup, QStringLiteral("miSeparator"), show);
}

// Panels count from 1, left to right: date, time, port. Any other number gives an empty text.
QString MDIForm1::statusPanelText(int panel) const
{
    switch (panel) {
    case 1:
        return m_datePanel->text();
    case 2:
        return m_timePanel->text();
    case 3:
        return m_portPanel->text();
    default:
        return {};
    }
}

void MDIForm1::RefreshMainFace()
{
    for (const Caption &c : MenuCaptions)
        m_commandBar->setCaption(QString::fromLatin1(c.band), QString::fromLatin1(c.tool), m_state.text(c.text));
    for (const Caption &c : ToolbarTexts)
        m_commandBar->setToolbarText(QString::fromLatin1(c.band), QString::fromLatin1(c.tool), m_state.text(c.text));
    // Both entries are set every time, so exactly one of them carries the check. Any index other
    // than 0 counts as Chinese here.
    const bool chinese = m_state.LanguageIndex != 0;
    m_commandBar->setChecked(QStringLiteral("miLanguage"), QStringLiteral("miChinese"), chinese);
    m_commandBar->setChecked(QStringLiteral("miLanguage"), QStringLiteral("miEnglish"), !chinese);
    // A named clock is not told again at every tick: a changing text is told only as the name.
    m_timePanel->setAccessibleName(m_state.text(TextId::ClockName));
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setWindowTitle(m_state.text(TextId::ToolBarName));
    showPort();
}

void MDIForm1::showPort()
{
    m_portPanel->setText(m_state.text(TextId::PortPrefix) + QString::number(m_state.PortNumber));
}

// Tells whether the table has a row for the tool. A row without an action counts too, so true does
// not mean that the command can run.
bool MDIForm1::hasCommand(const QString &tool)
{
    return std::any_of(std::cbegin(Commands), std::cend(Commands),
        [&tool](const Command &command) { return tool == QLatin1String(command.tool); });
}

void MDIForm1::dispatch(const QString &tool)
{
    // The focus moves before anything is stored and before any command runs, also for commands
    // that leave the cells alone. Storing first would miss whatever a field does when it loses the
    // focus.
    m_channelForm->TransferFocus();
    for (const Command &command : Commands) {
        if (tool != QLatin1String(command.tool))
            continue;
        if (!command.action)
            return;
        // Commands that work on the cells themselves, such as paste or undo, are marked
        // LeaveAsTheyAre and skip this. A new command that reads the image needs the store, or it
        // sees the state before the latest edits.
        if (command.cells == Cells::StoreFirst)
            m_channelForm->SaveCHData();
        command.action(*this);
        return;
    }
    // Reached only by a tool that no row names: it closes the window, with the usual questions. A
    // row with a null action has already returned above.
    exitProgram();
}

void MDIForm1::ToggleChannelInfo()
{
    // The check mark serves as the state: a checked tool hides the window, an unchecked one shows
    // it.
    setChannelWindowShown(!m_commandBar->isChecked(QStringLiteral("miProgram"), ChannelInfoTool));
}

// The window pointer decides which way the tool works. While it is set, the tool closes the batch
// window; the pointers and the check are then reset by the destroyed handler below, not here, and
// the next call builds a new form.
void MDIForm1::ToggleBatchEdit()
{
    const QString program = QStringLiteral("miProgram");
    const QString tool = QStringLiteral("miBatchEdit");
    if (m_batchWindow) {
        m_batchWindow->close();
        return;
    }
    m_batchForm = new FrmBatch(m_cells, m_image, m_state, m_prompter);
    m_batchForm->setAttribute(Qt::WA_DeleteOnClose);
    m_batchForm->keepKeysFree(menuBarKeys());
    // The form only describes the edit; the channel form applies it. The count reported afterwards
    // comes from that same edit.
    connect(m_batchForm, &FrmBatch::applyRequested, this, [this](const ChannelRowsEdit &edit) {
        m_channelForm->pushEdit(edit);
        reportBatch(edit.changedRowCount());
    });
    m_batchWindow = m_mdiArea->addSubWindow(m_batchForm);
    m_batchWindow->setAttribute(Qt::WA_DeleteOnClose);
    // Closing must delete the subwindow and not just hide it, because the handler below waits for
    // its destruction. Without this the pointer would stay set and the tool stay checked.
    m_batchWindow->setWindowIcon(AppIcons::application());
    // However the window closes (the tool, its Close button, its close box), the check follows.
    connect(m_batchWindow, &QObject::destroyed, this, [this, program, tool] {
        m_batchForm = nullptr;
        m_batchWindow = nullptr;
        m_commandBar->setChecked(program, tool, false);
    });
    m_batchWindow->show();
    m_mdiArea->setActiveSubWindow(m_batchWindow);
    m_commandBar->setChecked(program, tool, true);
}

// The status bar tells what an Apply of the batch window changed, and how to take it back.
void MDIForm1::reportBatch(int changedChannels)
{
    // Zero and one have texts of their own and take no number; from two on the number is passed
    // along, so five changed channels hand over "5".
    const TextId text = changedChannels == 0 ? TextId::BatchChangedNothing
        : changedChannels == 1               ? TextId::BatchChangedOneChannel
                                             : TextId::BatchChangedChannels;
    const QStringList count = changedChannels > 1 ? QStringList{QString::number(changedChannels)} : QStringList();
    StatusNote::tell(*statusBar(), m_state, text, count, CommandContext::StatusMessageMs);
}

// The access keys of the menu bar's menus, which the windows inside keep free.
QString MDIForm1::menuBarKeys() const
{
    // Read from the captions as they stand, so the result follows the current language. A menu
    // without an access key adds nothing.
    QString keys;
    for (const QAction *menu : menuBar()->actions()) {
        if (const QChar key = mnemonicOf(menu->text()); !key.isNull())
            keys += key;
    }
    return keys;
}

// Keeps the window and its check mark in step. The tool, the close box and commands that bring the
// channels to the front all come through here; showing also activates the window, hiding leaves
// activation to the MDI area.
void MDIForm1::setChannelWindowShown(bool shown)
{
    m_channelWindow->setVisible(shown);
    if (shown)
        m_mdiArea->setActiveSubWindow(m_channelWindow);
    m_commandBar->setChecked(QStringLiteral("miProgram"), ChannelInfoTool, shown);
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The channel window is never closed by the user: closing it only hides it.
    if (watched == m_channelWindow && event->type() == QEvent::Close && !m_shutDownDone) {
        // Ignoring the event and returning true keep the subwindow from handling the close itself.
        // The cells are stored before the window disappears. Once m_shutDownDone is set, the
        // filter steps aside and the window may really close.
        event->ignore();
        m_channelForm->SaveCHData();
        setChannelWindowShown(false);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Opens the file without moving the focus or storing the cells first; openDataFileAsking() does
// both.
void MDIForm1::openDataFile(const QString &path)
{
    FileCommands::openDataFile(context(), path);
}

// Recent files and dropped files do not pass through dispatch(), so the focus change and the store
// it would do happen here. The image then holds the latest edits before the command looks at it.
void MDIForm1::openDataFileAsking(const QString &path)
{
    m_channelForm->TransferFocus();
    m_channelForm->SaveCHData();
    FileCommands::openDataFileAsking(context(), path);
}

// The recent files menu is filled each time it opens, so it always shows the stored list in the
// current language.
void MDIForm1::followRecentFiles()
{
    // The layout comes from a file and may lack this entry or its menu; then there is nothing to
    // fill.
    const QAction *opener = m_commandBar->action(QStringLiteral("miFile"), QStringLiteral("miRecent"));
    if (QMenu *menu = opener ? opener->menu() : nullptr)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillRecentMenu(*menu); });
}

void MDIForm1::fillRecentMenu(QMenu &menu)
{
    // Clearing also deletes the entries the menu owns, and their connections with them, so
    // reopening does not pile up handlers.
    menu.clear();
    RecentFiles recent(m_regKeys);
    const QStringList paths = recent.paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // A single ampersand would mark an access key, so "A&B.dat" becomes "A&&B.dat" and shows
        // as written.
        const QString shown = RecentFiles::displayPath(path).replace(u'&', QLatin1String("&&"));
        // The number is the access key: the first file reads "&1" and its path. The path is filled
        // in last, so a percent sign in it is not taken for a placeholder.
        QAction *entry = menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        entry->setStatusTip(path);
        connect(entry, &QAction::triggered, this, [this, path] { openDataFileAsking(path); });
    }
    if (paths.isEmpty()) {
        // A greyed line stands in for an empty list, and the entry that clears the list is left
        // out.
        menu.addAction(m_state.text(TextId::NoRecentFiles))->setEnabled(false);
        return;
    }
    menu.addSeparator();
    connect(menu.addAction(m_state.text(TextId::ClearRecentList)), &QAction::triggered, this,
        [this] { RecentFiles(m_regKeys).clear(); });
}

// A data file dragged from a file manager opens as Open does.
void MDIForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // An event that is not accepted makes the pointer refuse the drop, so the user sees beforehand
    // that several files or a web link will not do.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MDIForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The file manager waits until the drop returns: the questions come after it.
    QTimer::singleShot(0, this, [this, path] { openDataFileAsking(path); });
}

// Gives a path only for exactly one local URL; two files, a remote address or plain text give an
// empty string. The name and its extension are not looked at here.
QString MDIForm1::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

// A cancelled choice leaves the panel and the stored setting alone. An accepted one is written at
// once and does not wait for the end of the program.
void MDIForm1::choosePort()
{
    if (!CloneCommands::choosePort(context()))
        return;
    showPort();
    m_state.writePortSetting(m_regKeys);
}

// Goes through closeEvent(), so Exit asks the same questions as the close box.
void MDIForm1::exitProgram()
{
    close();
}

// Asks whatever must be asked before the program may end. The memory map closes first, since its
// edits can still change the image that the next lines look at. The user is not asked twice about
// the same image: if the session end was agreed for exactly this one, the answer stands, and any
// later change brings the question back.
bool MDIForm1::mayEnd()
{
    m_channelForm->TransferFocus();
    const CommandContext context = this->context();
    if (!MemoryMapCommands::closeMemoryMap(context))
        return false;
    if (m_endAgreedFor && *m_endAgreedFor == context.currentImage())
        return true;
    return FileCommands::mayDiscardImage(context);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // A close that was refused leaves everything as it was, and the next attempt asks again. After
    // an accepted one the flag is set, so a second close event neither asks nor writes the
    // settings again.
    if (!m_shutDownDone && !mayEnd()) {
        event->ignore();
        return;
    }
    if (!m_shutDownDone) {
        m_shutDownDone = true;
        m_state.writeSettings(m_regKeys, m_image);
    }
    event->accept();
}

// Does what closing does, but leaves m_shutDownDone unset: another program may still cancel the
// logout, and the window then has to go on working as before. The agreed image is remembered, so
// the close that normally follows does not repeat the question.
bool MDIForm1::endSession()
{
    if (!mayEnd())
        return false;
    m_endAgreedFor = context().currentImage();
    m_state.writeSettings(m_regKeys, m_image);
    return true;
}

#ifndef QT_NO_SESSIONMANAGER
void MDIForm1::commitData(QSessionManager &manager)
{
    // Without leave to interact nothing can be asked, and the desktop ends the program as it is.
    if (!manager.allowsInteraction())
        return;
    const bool mayEndNow = endSession();
    // Gives up the right to interact as soon as the questions are answered, since other programs
    // may be waiting for it. Only then is the logout cancelled, if the user chose to stay.
    manager.release();
    if (!mayEndNow)
        manager.cancel();
}
#endif

} // namespace vx48
