// Starts as the program does and quits as soon as the main window is shown.
#include "app/AppState.h"
#include "app/MDIForm1.h"
#include "app/Prompter.h"
#include "app/RegKeys.h"
#include "image/MemoryImage.h"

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
    vx48::WidgetPrompter prompter;
    vx48::MDIForm1 window(image, state, regKeys, prompter, QStringLiteral(VX48_LAYOUT_FILE));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
