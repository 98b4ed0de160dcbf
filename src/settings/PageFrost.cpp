/*
 * Plays a one-time change between two pictures on an overlay that covers its parent widget and
 * then deletes itself. The constructor prepares the softened pictures and starts a single
 * animation. Each value change asks for a repaint, and paintEvent() derives every opacity and
 * offset from that animation's progress, so no other state moves between frames.
 */
#include "settings/PageFrost.h"

#include "dock/Spring.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace pellorin {

PageFrost::PageFrost(const QPixmap& from, const QPixmap& to, bool reduceMotion, QWidget* over, Part part,
                     const QColor& background)
    : QWidget(over)
    , from_(from)
    , to_(to)
    , reduceMotion_(reduceMotion)
    , part_(part)
    , background_(background)
    , progress_(new QVariantAnimation(this))
{
    setObjectName(part_ == Part::page ? QStringLiteral("pageTransition") : QStringLiteral("headerTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over->rect());
    // The soft copies are made once here because scaling them on each frame would be costly; with
    // reduced motion they stay null and are not drawn.
    if (!reduceMotion_) {
        fromSoft_ = blurred(from_, part_ == Part::page ? 4 : 6);
        toSoft_ = blurred(to_, 6);
    }
    progress_->setStartValue(0.0);
    progress_->setEndValue(1.0);
    progress_->setDuration(reduceMotion_ ? fadeMs : part_ == Part::page ? insertionMs : headerMs);
    connect(progress_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(progress_, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    progress_->start();
}

int PageFrost::duration() const
{
    return progress_->duration();
}

// Softens by losing detail: at radius 6 a 600 × 300 picture shrinks to 100 × 50 and is stretched
// back. The lower bound of 2 keeps the factor at one half or less and rules out a division by
// zero.
QPixmap PageFrost::blurred(const QPixmap& picture, double radius)
{
    if (picture.isNull())
        return picture;
    // Down and up again: a soft picture of the page, mixed in by the blur's share.
    const double factor = 1.0 / std::max(2.0, radius);
    const QPixmap small = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void PageFrost::paintEvent(QPaintEvent*)
{
    const double t = progress_->currentValue().toDouble();
    // The animation keeps its default linear easing, so progress times duration is the elapsed
    // time; the curves are applied below.
    const double elapsedMs = t * progress_->duration();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (background_.isValid())
        painter.fillRect(rect(), background_);
    if (reduceMotion_) {
        const double fade = easeOutCurve().valueForProgress(t);
        painter.setOpacity(1 - fade);
        painter.drawPixmap(0, 0, from_);
        painter.setOpacity(fade);
        painter.drawPixmap(0, 0, to_);
        return;
    }
    if (part_ == Part::header) {
        // Both ways between the identity and 6 px of blur, no opacity and 7 px lower.
        const double e = cubicBezierCurve(QPointF(0.16, 1), QPointF(0.3, 1)).valueForProgress(t);
        const QPointF gone(0, 7 * e);
        painter.setOpacity(1 - e);
        painter.drawPixmap(gone, from_);
        // The soft share is zero at both ends and peaks at 0.25 when e is 0.5, so the change
        // starts and ends on the sharp pictures.
        painter.setOpacity((1 - e) * e);
        painter.drawPixmap(gone, fromSoft_);
        const QPointF coming(0, 7 * (1 - e));
        painter.setOpacity(e);
        painter.drawPixmap(coming, to_);
        painter.setOpacity(e * (1 - e));
        painter.drawPixmap(coming, toSoft_);
        return;
    }
    // The old page: ease-in over its own 0.14 s.
    const double out = easeInCurve().valueForProgress(std::min(1.0, elapsedMs / removalMs));
    // For a page, 105 ms is 0.75 of the removal; from 140 ms on, a third of the way through, only
    // the new page is drawn.
    if (out < 1) {
        const QPointF at(0, -3 * out);
        painter.setOpacity(1 - out);
        painter.drawPixmap(at, from_);
        painter.setOpacity((1 - out) * out);
        painter.drawPixmap(at, fromSoft_);
    }
    // The new page along the (0.16, 1) (0.3, 1) curve.
    const double in = cubicBezierCurve(QPointF(0.16, 1), QPointF(0.3, 1)).valueForProgress(t);
    const QPointF at(0, 7 * (1 - in));
    painter.setOpacity(in);
    painter.drawPixmap(at, to_);
    painter.setOpacity(in * (1 - in));
    painter.drawPixmap(at, toSoft_);
}

} // namespace pellorin
