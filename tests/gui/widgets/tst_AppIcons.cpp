#include "ProgramFixture.h"
#include "gui/widgets/AppIcons.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

namespace {

// The share of pixels that are not fully transparent.
double coverage(const QImage &image)
{
    qsizetype drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) != 0;
    }
    return double(drawn) / double(image.width() * image.height());
}

// Whether Qt's SVG icon engine has been loaded into this process.
bool svgEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("iconengines/libqsvgicon");
}

} // namespace

class tst_AppIcons : public QObject
{
    Q_OBJECT

private slots:
    // First: it needs a process that has not drawn any icon yet.
    void mainWindowShowsWithoutTheSvgEngine();
    void toolbarIconsAreSharpOnHighDpi_data();
    void toolbarIconsAreSharpOnHighDpi();
    void applicationIconIsScalable();
    void unknownToolNameHasNoIcon();
    void disabledLookComesFromTheStyle();

private:
    QTemporaryDir m_dir;
};

// The main window draws its menus, tool bar and windows from the icons' renditions; the SVG
// engine (and with it Qt's SVG library) loads only for a size that has none.
void tst_AppIcons::mainWindowShowsWithoutTheSvgEngine()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    QVERIFY(!svgEngineLoaded());
    Program program(m_dir.filePath(QStringLiteral("vx48.ini")));
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    QVERIFY(!program.window.grab().isNull());
    for (const qreal scale : {1.0, 2.0}) {
        for (const int logical : {16, 18, 24, 32})
            QVERIFY(!AppIcons::application().pixmap(QSize(logical, logical), scale).isNull());
    }
    QVERIFY(!svgEngineLoaded());

    QCOMPARE(AppIcons::application().pixmap(QSize(40, 40)).size(), QSize(40, 40));
    QVERIFY(svgEngineLoaded());
}

void tst_AppIcons::toolbarIconsAreSharpOnHighDpi_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("file");
    for (const auto &[tool, file] : {std::pair{"miNew", "new"}, {"miOpen", "open"}, {"miSave", "save"},
             {"miPrint", "print"}, {"miRead", "read"}, {"miWrite", "write"}, {"miAbout", "about"}})
        QTest::newRow(tool) << tool << file;
}

// Each toolbar button of the shipped layout shows its own SVG drawing, rendered at the screen's
// device pixels (twice the logical size at a scale of 2) rather than a small bitmap blown up.
void tst_AppIcons::toolbarIconsAreSharpOnHighDpi()
{
    QFETCH(QString, tool);
    QFETCH(QString, file);
    Program program(m_dir.filePath(QStringLiteral("vx48.ini")));
    const QAction *action = program.window.commandBar().action(QStringLiteral("tlbAction"), tool);
    QVERIFY(action);
    const QIcon icon = action->icon();
    QVERIFY(!icon.isNull());
    QVERIFY(AppIcons::isScalable(icon));

    // Rendered sizes and others alike.
    const QIcon drawing(QStringLiteral(":/vx48/icons/%1.svg").arg(file));
    for (const int logical : {16, 20, 24, 32}) {
        const QPixmap pixmap = icon.pixmap(QSize(logical, logical), 2.0);
        QCOMPARE(pixmap.size(), QSize(2 * logical, 2 * logical));
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(logical, logical));
        const QImage image = pixmap.toImage();
        QVERIFY2(coverage(image) > 0.2, qPrintable(QStringLiteral("%1 px is nearly empty").arg(logical)));
        QCOMPARE(image, drawing.pixmap(QSize(logical, logical), 2.0).toImage());
        QCOMPARE(icon.pixmap(QSize(logical, logical)).toImage(), drawing.pixmap(QSize(logical, logical)).toImage());
    }
}

void tst_AppIcons::applicationIconIsScalable()
{
    const QIcon icon = AppIcons::application();
    QVERIFY(AppIcons::isScalable(icon));
    const QPixmap pixmap = icon.pixmap(QSize(48, 48), 2.0);
    QCOMPARE(pixmap.size(), QSize(96, 96));
    QVERIFY(coverage(pixmap.toImage()) > 0.3);
}

void tst_AppIcons::unknownToolNameHasNoIcon()
{
    QVERIFY(AppIcons::tool(QStringLiteral("vx48")).isNull());
    QVERIFY(AppIcons::tool(QString()).isNull());
}

// A disabled tool shows the style's greyed look of its drawing.
void tst_AppIcons::disabledLookComesFromTheStyle()
{
    const QIcon icon = AppIcons::tool(QStringLiteral("save"));
    const QPixmap normal = icon.pixmap(QSize(24, 24));
    QStyleOption option;
    option.palette = QApplication::palette();
    const QImage expected = QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    QVERIFY(disabled != normal.toImage());
    QCOMPARE(disabled, expected);
}

QTEST_MAIN(tst_AppIcons)
#include "tst_AppIcons.moc"
