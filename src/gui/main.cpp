#include "app/AppIcons.h"
#include "app/AppState.h"
#include "app/MDIForm1.h"
#include "app/Prompter.h"
#include "app/RegKeys.h"
#include "image/MemoryImage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vx48"));
    // The desktop entry vx48.desktop names the icon in the task bar of a Wayland session.
    QApplication::setDesktopFileName(QStringLiteral("vx48"));
    QApplication::setWindowIcon(vx48::AppIcons::application());

    vx48::MemoryImage image;
    vx48::AppState state;
    vx48::RegKeys regKeys(vx48::RegKeys::defaultFilePath());
    vx48::WidgetPrompter prompter;
    vx48::MDIForm1 window(image, state, regKeys, prompter);
    window.show();
    // A data file named on the command line (or opened from a file manager) is loaded at once.
    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty())
        window.openDataFile(files.first());
    return app.exec();
}
