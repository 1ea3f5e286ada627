/*
 * Times a language switch of the main window together with a forced repaint of its channel grid.
 * The window is built and shown, with its channels loaded, before the timing starts.
 */
#include "fullimage.h"

#include "core/state/AppState.h"
#include "core/state/RegKeys.h"
#include "gui/channels/ChannelForm.h"
#include "gui/shell/MDIForm1.h"
#include "gui/widgets/Prompter.h"

#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

class bench_LanguageSwitch : public QObject
{
    Q_OBJECT

private slots:
    // Both ways between English and Chinese with 128 programmed channels: every caption, list
    // and cell, and the repaint of the visible rows.
    void switchWithFullTable()
    {
        // Declared before the settings object that uses its path, so the folder is removed last.
        QTemporaryDir settings;
        MemoryImage image;
        AppState state;
        RegKeys regKeys(settings.filePath(QStringLiteral("vx48.ini")));
        WidgetPrompter prompter(state);
        MDIForm1 window(image, state, regKeys, prompter, QStringLiteral(VX48_LAYOUT_FILE));
        image = fullChannelImage();
        // The image was filled after the window was built, so the grid has to load it.
        window.channelForm().RefreshChannel();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Runs 1, 0, 1 and so on, so no two rounds in a row ask for the same language.
        int language = 0;
        QBENCHMARK {
            language = 1 - language;
            window.switchLanguage(language);
            window.channelForm().grid().viewport()->repaint();
        }
        QVERIFY(window.cells().cell(128, ChannelTable::NameColumn) == QStringLiteral("CH128"));
    }
};

QTEST_MAIN(bench_LanguageSwitch)
#include "bench_LanguageSwitch.moc"
