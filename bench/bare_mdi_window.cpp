// The yardstick for the program's start: a bare Qt main window with an empty MDI area and nothing
// else. With --furnished it also has what any window like the program's shows at start, drawn
// with Qt alone: a menu bar of five text menus, a tool bar of three text tools, a status message
// and a 128-row grid in an MDI window; the difference between the two is the cost of text, menus
// and a grid, which no program showing them can avoid. With VX48_QUIT_WHEN_SHOWN set it quits as
// soon as its window has been drawn, as vx48 does.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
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

void furnish(QMainWindow &window, QMdiArea &area)
{
    for (const char *title : {"&File", "&Edit", "&Program", "&Clone", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Open"));
    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    for (const char *tool : {"New", "Open", "Save"})
        tools->addAction(QString::fromLatin1(tool));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    auto *grid = new QTableWidget(128, 14);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(QStringLiteral("145.00000")));
    }
    QMdiSubWindow *child = area.addSubWindow(grid);
    child->resize(860, 520);
    child->show();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    if (app.arguments().contains(QStringLiteral("--furnished")))
        furnish(window, *area);
    window.resize(913, 711);
    if (qEnvironmentVariableIsSet("VX48_QUIT_WHEN_SHOWN")) {
        window.winId();
        window.windowHandle()->installEventFilter(new QuitWhenShown(&window));
    }
    window.show();
    return app.exec();
}
