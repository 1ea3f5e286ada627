#include "ProgramFixture.h"
#include "app/AppIcons.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

// A system without Qt's SVG icon engine: the program still shows an icon on every button.
class tst_AppIconsWithoutSvg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyToolbarButtonHasAnIcon_data();
    void everyToolbarButtonHasAnIcon();
    void applicationIconFallsBack();

private:
    QTemporaryDir m_dir;
};

void tst_AppIconsWithoutSvg::initTestCase()
{
    // Without the plugins main() left out, our own drawings cannot be drawn at all.
    QVERIFY(QIcon(QStringLiteral(":/vx48/icons/new.svg")).pixmap(QSize(16, 16)).isNull());
}

void tst_AppIconsWithoutSvg::everyToolbarButtonHasAnIcon_data()
{
    QTest::addColumn<QString>("tool");
    for (const char *tool : {"miNew", "miOpen", "miSave", "miPrint", "miRead", "miWrite", "miAbout"})
        QTest::newRow(tool) << tool;
}

void tst_AppIconsWithoutSvg::everyToolbarButtonHasAnIcon()
{
    QFETCH(QString, tool);
    Program program(m_dir.filePath(QStringLiteral("vx48.ini")));
    const QAction *action = program.window.commandBar().action(QStringLiteral("tlbAction"), tool);
    QVERIFY(action);
    QVERIFY(!action->icon().isNull());
    QVERIFY(!action->icon().pixmap(QSize(24, 24)).isNull());
}

void tst_AppIconsWithoutSvg::applicationIconFallsBack()
{
    QVERIFY(!AppIcons::application().pixmap(QSize(32, 32)).isNull());
}

int main(int argc, char *argv[])
{
    // Qt's plugins as installed, less all but the platform plugins: the SVG icon engine (and the
    // SVG image reader) cannot be loaded, as on a system without them.
    const QTemporaryDir plugins;
    const QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    if (!QFile::link(platforms, plugins.filePath(QStringLiteral("platforms"))))
        qFatal("cannot link %s into %s", qPrintable(platforms), qPrintable(plugins.path()));
    QCoreApplication::setLibraryPaths({plugins.path()});
    QApplication app(argc, argv);
    tst_AppIconsWithoutSvg test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppIconsWithoutSvg.moc"
