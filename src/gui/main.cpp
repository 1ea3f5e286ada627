#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "core/state/RegKeys.h"
#include "gui/shell/MDIForm1.h"
#include "gui/widgets/AppIcons.h"
#include "gui/widgets/Prompter.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

// With VX48_QUIT_WHEN_SHOWN set the program quits as soon as its main window has been drawn on
// the screen: the start-up benchmark times this against a bare Qt window.
class QuitWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vx48"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // The desktop entry vx48.desktop names the icon in the task bar of a Wayland session.
    QApplication::setDesktopFileName(QStringLiteral("vx48"));
    QApplication::setWindowIcon(vx48::AppIcons::application());

    vx48::MemoryImage image;
    vx48::AppState state;
    vx48::RegKeys regKeys(vx48::RegKeys::defaultFilePath());
    vx48::WidgetPrompter prompter(state);
    vx48::MDIForm1 window(image, state, regKeys, prompter);
    if (qEnvironmentVariableIsSet("VX48_QUIT_WHEN_SHOWN")) {
        window.winId();
        window.windowHandle()->installEventFilter(new QuitWhenShown(&window));
    }
    window.show();
    // A data file named on the command line (or opened from a file manager) is loaded at once.
    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty())
        window.openDataFile(files.first());
    return app.exec();
}
