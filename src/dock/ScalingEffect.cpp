/*
 * Builds a scaling about a point and renders the effect's source through it into an offscreen
 * image, which is then drawn in one piece.
 */
#include "dock/ScalingEffect.h"

#include "dock/WholePixels.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace pellorin {

QTransform ScalingEffect::scaledAbout(QPointF centre, double scale)
{
    // The call made last acts on a point first: with centre x = 10 and scale 2, x = 15 becomes 5,
    // then 10, then 20.
    QTransform about;
    about.translate(centre.x(), centre.y());
    about.scale(scale, scale);
    about.translate(-centre.x(), -centre.y());
    return about;
}

void ScalingEffect::drawSourceScaled(QPainter* painter, const QTransform& about)
{
    const QRectF target = about.mapRect(sourceBoundingRect(Qt::LogicalCoordinates));
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image(QSize(wholePixels(target.width() * dpr) + 1,
                       wholePixels(target.height() * dpr) + 1),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter offscreen(&image);
        offscreen.setRenderHints(painter->renderHints());
        offscreen.translate(-target.topLeft());
        // Combined with the shift above, not replacing it: points are scaled first, then moved to
        // the image's origin.
        offscreen.setTransform(about, true);
        drawSource(&offscreen);
    }
    painter->drawImage(target.topLeft(), image);
}

} // namespace pellorin
