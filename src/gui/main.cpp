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
    QApplication::setApplicationDisplayName(QStringLiteral("Tamel VX48"));

    vx48::MemoryImage image;
    vx48::AppState state;
    vx48::RegKeys regKeys(vx48::RegKeys::defaultFilePath());
    vx48::WidgetPrompter prompter;
    vx48::MDIForm1 window(image, state, regKeys, prompter);
    window.show();
    return app.exec();
}
