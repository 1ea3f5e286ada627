/*
 * Serves an icon at a requested size from three sources in turn: the PNG of exactly that size, the
 * SVG, and a scaled PNG. paint() and scaledPixmap() both go through pixmap(), which gets the
 * normal look from normalPixmap() and lets the style derive the other modes. The list of PNG sizes
 * and the SVG icon are made on first need and then kept in the engine.
 */
#include "gui/widgets/RenditionIconEngine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace vx48 {

RenditionIconEngine::RenditionIconEngine(const QString &svgPath, const QString &renditionDir)
    : m_svgPath(svgPath)
    , m_renditionDir(renditionDir)
    , m_name(QFileInfo(svgPath).completeBaseName())
{
}

QString RenditionIconEngine::renditionPath(int pixels) const
{
    return QStringLiteral("%1/%2-%3.png").arg(m_renditionDir, m_name).arg(pixels);
}

QList<int> RenditionIconEngine::renditionSizes() const
{
    // The folder is listed once per engine; files added later are not noticed.
    if (m_sizes)
        return *m_sizes;
    // Matched by hand: a name filter would compile a regular expression, and with it load the
    // regular expression library's pages, at every start.
    QList<int> sizes;
    const QString prefix = m_name + u'-';
    const QString suffix = QStringLiteral(".png");
    for (const QString &file : QDir(m_renditionDir).entryList(QDir::Files)) {
        if (!file.startsWith(prefix) || !file.endsWith(suffix))
            continue;
        bool ok = false;
        // For the name "open", "open-24.png" leaves "24", while "open-file-24.png" leaves
        // "file-24", which is no number and is skipped.
        const int pixels = file.mid(prefix.size(), file.size() - prefix.size() - suffix.size()).toInt(&ok);
        if (ok && pixels > 0)
            sizes.append(pixels);
    }
    // The binary search and last() in scaledRendition() need ascending order.
    std::sort(sizes.begin(), sizes.end());
    m_sizes = sizes;
    return sizes;
}

QPixmap RenditionIconEngine::scaledRendition(const QSize &size) const
{
    const QList<int> sizes = renditionSizes();
    if (sizes.isEmpty())
        return {};
    // The smallest rendition at least as large, else the largest: scaled down rather than up.
    const int wanted = std::max(size.width(), size.height());
    // With sizes 16, 24 and 48, a wanted 20 picks 24 and a wanted 64 falls back to 48.
    const auto larger = std::lower_bound(sizes.cbegin(), sizes.cend(), wanted);
    const int pixels = larger == sizes.cend() ? sizes.last() : *larger;
    return QPixmap(renditionPath(pixels)).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap RenditionIconEngine::normalPixmap(const QSize &size)
{
    // Renditions are square, so other shapes go straight to the SVG. The file is tried directly,
    // without listing the folder.
    if (size.width() == size.height()) {
        QPixmap rendition;
        if (rendition.load(renditionPath(size.width())))
            return rendition;
    }
    if (!m_drawing)
        m_drawing.emplace(m_svgPath);
    const QPixmap drawn = m_drawing->pixmap(size);
    return drawn.isNull() ? scaledRendition(size) : drawn;
}

QPixmap RenditionIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    // A zero or negative side gives a null pixmap before a file is touched.
    if (size.isEmpty())
        return {};
    const QPixmap normal = normalPixmap(size);
    if (mode == QIcon::Normal || normal.isNull())
        return normal;
    // Disabled, active and selected looks come from the style, as for any other icon.
    const QString key
        = QStringLiteral("vx48-icon:%1:%2x%3:%4").arg(m_svgPath).arg(size.width()).arg(size.height()).arg(int(mode));
    QPixmap generated;
    if (QPixmapCache::find(key, &generated))
        return generated;
    QStyleOption option;
    option.palette = QApplication::palette();
    generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
    QPixmapCache::insert(key, generated);
    return generated;
}

QPixmap RenditionIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal)
{
    // The size is already in device pixels.
    return pixmap(size, mode, state);
}

void RenditionIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // A 16x16 rect at scale 2 asks for 32x32 pixels; the ratio set below makes them cover 16x16
    // again.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap drawn = pixmap(rect.size() * scale, mode, state);
    drawn.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, drawn);
}

QSize RenditionIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

QList<QSize> RenditionIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const int pixels : renditionSizes())
        sizes.append(QSize(pixels, pixels));
    return sizes;
}

QIconEngine *RenditionIconEngine::clone() const
{
    // The copy takes along the sizes already listed. The caller owns it.
    return new RenditionIconEngine(*this);
}

QString RenditionIconEngine::key() const
{
    return QStringLiteral("vx48-renditions");
}

bool RenditionIconEngine::isNull()
{
    // Either source is enough for an icon to count as present.
    return renditionSizes().isEmpty() && !QFileInfo::exists(m_svgPath);
}

} // namespace vx48
