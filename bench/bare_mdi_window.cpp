// The yardstick for the program's start: a bare Qt main window with an empty MDI area and nothing
// else. With VX48_QUIT_WHEN_SHOWN set it quits as soon as its window has been drawn, as vx48 does.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <QWindow>

namespace {

// Quits the application once its window has been exposed, that is drawn on the screen.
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
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.resize(913, 711);
    if (qEnvironmentVariableIsSet("VX48_QUIT_WHEN_SHOWN")) {
        window.winId();
        window.windowHandle()->installEventFilter(new QuitWhenShown(&window));
    }
    window.show();
    return app.exec();
}
