#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

#include <optional>

namespace vx48 {

// An icon drawn from an SVG file that is loaded only when needed: the sizes drawn in advance at
// build time (PNG renditions, "<name>-<pixels>.png" in renditionDir) are served from those, every
// other size from the SVG through Qt's SVG icon engine. So a window whose icons all come in a
// rendered size starts without loading that engine and Qt's SVG library. Without the SVG engine
// the nearest rendition is scaled instead, so an icon is never empty.
class RenditionIconEngine : public QIconEngine
{
public:
    RenditionIconEngine(const QString &svgPath, const QString &renditionDir);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    // Any size: the drawing scales.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    // The rendered sizes, which the window system takes for a window's icon.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    RenditionIconEngine(const RenditionIconEngine &other) = default;

    QString renditionPath(int pixels) const;
    QList<int> renditionSizes() const;
    QPixmap normalPixmap(const QSize &size);
    QPixmap scaledRendition(const QSize &size) const;

    QString m_svgPath;
    QString m_renditionDir;
    QString m_name;
    std::optional<QIcon> m_drawing; // the SVG, once a size without a rendition was asked for
    mutable std::optional<QList<int>> m_sizes; // the rendered sizes, once looked up
};

} // namespace vx48
