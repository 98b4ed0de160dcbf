#include "features/hydration/KeptShadow.h"

#include "dock/Blur.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace pellorin {

namespace {

// QGraphicsDropShadowEffect's blur of radius r spreads about as a Gaussian of r
// / 4.5 (fitted on the edge of a blurred rectangle).
constexpr double kRadiusPerSigma = 4.5;

} // namespace

KeptShadow::KeptShadow(Body body, const QColor& colour, double blurRadius, QPointF offset, QObject* parent)
    : QGraphicsEffect(parent)
    , body_(std::move(body))
    , colour_(colour)
    , sigma_(blurRadius / kRadiusPerSigma)
    , offset_(offset)
{
}

double KeptShadow::reach() const
{
    return std::ceil(3 * sigma_) + 1;
}

QRectF KeptShadow::boundingRectFor(const QRectF& rect) const
{
    // The shadow stands still while the body's size does: a repaint of a part of
    // the body reaches no further than that part. The whole body (wherever it is
    // placed) has its shadow round it.
    if (rect.size() != sourceBoundingRect(Qt::LogicalCoordinates).size())
        return rect;
    const double r = reach();
    return rect.united(rect.translated(offset_).adjusted(-r, -r, r, r));
}

void KeptShadow::refresh()
{
    image_ = QImage();
    update();
}

void KeptShadow::sourceChanged(ChangeFlags flags)
{
    if (flags.testFlag(SourceBoundingRectChanged))
        image_ = QImage();
}

void KeptShadow::draw(QPainter* painter)
{
    const QRectF body = sourceBoundingRect(Qt::LogicalCoordinates);
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (image_.isNull() || size_ != body.size() || ratio_ != ratio) {
        const double r = reach();
        QImage image(std::max(1, static_cast<int>(std::ceil((body.width() + 2 * r) * ratio))),
            std::max(1, static_cast<int>(std::ceil((body.height() + 2 * r) * ratio))),
            QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter shape(&image);
            shape.setRenderHint(QPainter::Antialiasing);
            body_(shape, QRectF(QPointF(r, r), body.size()));
            // One flat colour, as opaque as the body is.
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            shape.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / ratio), colour_);
        }
        blurAlpha(image, sigma_ * ratio);
        image_ = image;
        size_ = body.size();
        ratio_ = ratio;
        ++made_;
    }
    const double r = reach();
    painter->drawImage(body.topLeft() + offset_ - QPointF(r, r), image_);
    drawSource(painter);
}

} // namespace pellorin
