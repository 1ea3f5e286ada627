// Starts as the program does and quits as soon as the main window is shown.
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/state/RegKeys.h"
#include "gui/shell/MDIForm1.h"
#include "gui/widgets/Prompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    vx48::MemoryImage image;
    vx48::AppState state;
    vx48::RegKeys regKeys(settings.filePath(QStringLiteral("vx48.ini")));
    vx48::WidgetPrompter prompter(state);
    vx48::MDIForm1 window(image, state, regKeys, prompter, QStringLiteral(VX48_LAYOUT_FILE));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
