/*
 * Paints a rounded rectangle, blurs it and keeps the image under a text key made from the
 * arguments, so that equal calls draw nothing. A miss paints into a transparent image with room
 * for the blur, then hands it to blurAlpha. The returned reference points into the cache, so use
 * it before the next call, which may clear or grow the table.
 */
#include "dock/BlurredShapes.h"

#include "dock/Blur.h"
#include "dock/ContinuousShape.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>

namespace pellorin {

namespace {

// How far a blur of a given radius spreads, as a multiple of the radius.
constexpr double kShapeBlurReach = 1.6;
// Enough for every size, scale and look the views show at once.
constexpr int kMostBlurredShapes = 48;

QHash<QString, BlurredShape>& blurredCache()
{
    static QHash<QString, BlurredShape> cache;
    return cache;
}

} // namespace

const BlurredShape& blurredShape(QSizeF size, double corner, double line, double radius, const QColor& colour,
                                 qreal dpr)
{
    // Lengths are rounded to two decimals, so widths of 40.001 and 40.004 share one image.
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7")
                            .arg(size.width(), 0, 'f', 2)
                            .arg(size.height(), 0, 'f', 2)
                            .arg(corner, 0, 'f', 2)
                            .arg(line, 0, 'f', 2)
                            .arg(radius, 0, 'f', 2)
                            .arg(colour.rgba(), 0, 16)
                            .arg(dpr, 0, 'f', 2);
    QHash<QString, BlurredShape>& cache = blurredCache();
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    if (cache.size() >= kMostBlurredShapes)
        cache.clear();

    const double margin = blurredShapeMargin(radius);
    const QSizeF area(size.width() + 2 * margin, size.height() + 2 * margin);
    QImage image(qMax(1, qCeil(area.width() * dpr)), qMax(1, qCeil(area.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The painter must end before blurAlpha works on the pixels, hence the inner scope.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(margin, margin, size.width(), size.height());
        if (line > 0) {
            const QRectF inner = shape.adjusted(line / 2, line / 2, -line / 2, -line / 2);
            painter.setPen(QPen(colour, line));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(continuousRoundedRect(inner, std::max(corner - line / 2, 0.0)));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPath(continuousRoundedRect(shape, corner));
        }
    }
    // The blur counts device pixels: radius 10 at dpr 2 gives a sigma of 10.
    blurAlpha(image, radius / 2 * dpr);
    return *cache.insert(key, {image, QPointF(-margin, -margin)});
}

double blurredShapeMargin(double radius)
{
    return std::ceil(radius * kShapeBlurReach) + 1;
}

} // namespace pellorin
