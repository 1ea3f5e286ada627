#include "ProgramFixture.h"
#include "gui/widgets/AppIcons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

// A system without Qt's SVG icon engine: the program still shows its own drawings, from the
// renditions built into it, on every button and at any size.
class tst_AppIconsWithoutSvg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyToolbarButtonHasItsDrawing_data();
    void everyToolbarButtonHasItsDrawing();
    void applicationIconAtAnySize_data();
    void applicationIconAtAnySize();

private:
    QTemporaryDir m_dir;
};

void tst_AppIconsWithoutSvg::initTestCase()
{
    // Without the plugins main() left out, our own drawings cannot be drawn at all.
    QVERIFY(QIcon(QStringLiteral(":/vx48/icons/new.svg")).pixmap(QSize(16, 16)).isNull());
}

void tst_AppIconsWithoutSvg::everyToolbarButtonHasItsDrawing_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("file");
    for (const auto &[tool, file] : {std::pair{"miNew", "new"}, {"miOpen", "open"}, {"miSave", "save"},
             {"miPrint", "print"}, {"miRead", "read"}, {"miWrite", "write"}, {"miAbout", "about"}})
        QTest::newRow(tool) << tool << file;
}

void tst_AppIconsWithoutSvg::everyToolbarButtonHasItsDrawing()
{
    QFETCH(QString, tool);
    QFETCH(QString, file);
    Program program(m_dir.filePath(QStringLiteral("vx48.ini")));
    const QAction *action = program.window.commandBar().action(QStringLiteral("tlbAction"), tool);
    QVERIFY(action);
    const QImage rendition(QStringLiteral(":/vx48/icons/renditions/%1-24.png").arg(file));
    QVERIFY(!rendition.isNull());
    QCOMPARE(
        action->icon().pixmap(QSize(24, 24)).toImage(), rendition.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void tst_AppIconsWithoutSvg::applicationIconAtAnySize_data()
{
    QTest::addColumn<int>("pixels");
    QTest::newRow("rendered") << 32;
    QTest::newRow("between renditions") << 40;
    QTest::newRow("above the largest") << 128;
}

void tst_AppIconsWithoutSvg::applicationIconAtAnySize()
{
    QFETCH(int, pixels);
    const QImage image = AppIcons::application().pixmap(QSize(pixels, pixels)).toImage();
    QCOMPARE(image.size(), QSize(pixels, pixels));
    QVERIFY(image.pixelColor(pixels / 2, pixels / 2).alpha() > 0);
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
