#include "dock/DockMoveEffect.h"

#include "dock/AccentColors.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/WholePixels.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kMovingScale = 1.02;
constexpr double kBorderWidth = 2.5;
constexpr double kMinimumBorderWidth = 1;
constexpr double kGlowRadius = 14;
constexpr double kGlowOpacity = 0.7;
constexpr double kBlurReach = 3;

} // namespace

DockMoveEffect::DockMoveEffect(QObject* parent) : ScalingEffect(parent)
{
    setEnabled(false);
}

void DockMoveEffect::setProgress(double progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    // At rest the dock is drawn as if there were no effect: an effect in use would keep what
    // the cards draw past their own rectangles (their shadows) inside those rectangles.
    setEnabled(progress_ != 0);
    update();
}

void DockMoveEffect::setColumn(std::function<QRectF()> column, double cornerRadius, double dockScale)
{
    column_ = std::move(column);
    cornerRadius_ = cornerRadius;
    dockScale_ = dockScale;
    updateBoundingRect();
    update();
}

QRectF DockMoveEffect::boundingRectFor(const QRectF& sourceRect) const
{
    const double grow = (kMovingScale - 1) / 2;
    const double glow = kBlurReach * kGlowRadius * dockScale_ + kBorderWidth * dockScale_ + kMinimumBorderWidth;
    return sourceRect.adjusted(-sourceRect.width() * grow - glow, -sourceRect.height() * grow - glow,
                               sourceRect.width() * grow + glow, sourceRect.height() * grow + glow);
}

QTransform DockMoveEffect::swellAbout(QPointF centre, double progress)
{
    return scaledAbout(centre, 1 + (kMovingScale - 1) * progress);
}

void DockMoveEffect::draw(QPainter* painter)
{
    if (progress_ == 0) {
        drawSource(painter);
        return;
    }
    const QTransform about = swellAbout(sourceBoundingRect(Qt::LogicalCoordinates).center(), progress_);
    // Straight onto the painter, through the swell: drawn into a picture of its own first, the
    // cards (which carry effects of their own) would be laid out again relative to the wrong
    // origin by Qt, and vanish or shift while the dock moves.
    painter->save();
    painter->setTransform(about, true);
    drawSource(painter);
    painter->restore();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    if (!column_)
        return;
    // The accent border inside the column's outline and its glow all round, swollen with the
    // dock.
    const QRectF column = column_();
    const double width = std::max(kBorderWidth * dockScale_, kMinimumBorderWidth);
    QPen pen(accentColor(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    const QPainterPath border = continuousRoundedRectInset(column, cornerRadius_, width / 2);
    const auto stroke = [&](QPainter& onto) {
        onto.setRenderHint(QPainter::Antialiasing);
        onto.setPen(pen);
        onto.setBrush(Qt::NoBrush);
        onto.drawPath(border);
    };
    if (glowColumn_ != column || glowDensity_ != dpr || glow_.isNull()) {
        const double reach = kBlurReach * kGlowRadius * dockScale_ + width;
        glowOrigin_ = column.topLeft() - QPointF(reach, reach);
        const QSizeF size = column.size() + QSizeF(2 * reach, 2 * reach);
        glow_ = QImage(QSize(wholePixels(size.width() * dpr), wholePixels(size.height() * dpr)),
                       QImage::Format_ARGB32_Premultiplied);
        glow_.setDevicePixelRatio(dpr);
        glow_.fill(Qt::transparent);
        {
            QPainter glowPainter(&glow_);
            glowPainter.translate(-glowOrigin_);
            stroke(glowPainter);
        }
        blurAlpha(glow_, kGlowRadius * dockScale_ * dpr);
        glowColumn_ = column;
        glowDensity_ = dpr;
    }

    painter->save();
    painter->setTransform(about, true);
    const double opacity = painter->opacity() * progress_;
    painter->setOpacity(opacity * kGlowOpacity);
    painter->drawImage(glowOrigin_, glow_);
    painter->setOpacity(opacity);
    stroke(*painter);
    painter->restore();
}

} // namespace pellorin
