// Build tool: draws each of the program's SVG icons as PNG files at fixed pixel sizes, with Qt's
// own SVG icon engine, so that the program shows its icons at those sizes without loading the
// SVG engine at start (RenditionIconEngine).
//
//   render_icon_renditions OUTPUT_DIR SIZES ICON.svg...
//
// SIZES is a comma-separated list of pixel sizes; each icon NAME.svg becomes NAME-<size>.png in
// OUTPUT_DIR. Exits non-zero, saying why, when an icon cannot be drawn.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTextStream>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        err << "usage: render_icon_renditions OUTPUT_DIR SIZES ICON.svg...\n";
        return 2;
    }
    const QDir output(args.at(1));
    QList<int> sizes;
    for (const QString &size : args.at(2).split(u',')) {
        bool ok = false;
        sizes.append(size.toInt(&ok));
        if (!ok || sizes.last() <= 0) {
            err << "not a pixel size: " << size << '\n';
            return 2;
        }
    }
    if (!output.mkpath(QStringLiteral("."))) {
        err << "cannot make " << output.path() << '\n';
        return 1;
    }
    for (const QString &svg : args.mid(3)) {
        const QIcon icon(svg);
        for (const int size : sizes) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            if (image.isNull() || image.size() != QSize(size, size)) {
                err << "cannot draw " << svg << " at " << size << " px: is Qt's SVG icon engine installed?\n";
                return 1;
            }
            const QString png
                = output.filePath(QStringLiteral("%1-%2.png").arg(QFileInfo(svg).completeBaseName()).arg(size));
            if (!image.save(png, "PNG")) {
                err << "cannot write " << png << '\n';
                return 1;
            }
        }
    }
    return 0;
}
