/*
 * Cross-fades two named symbols by a single progress value from 0 to 1. setName() records the
 * outgoing and incoming names and starts the progress; paint() derives both opacities and scales
 * from it and leaves the drawing itself to the caller's function.
 */
#include "flyout/SymbolReplace.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace pellorin {

namespace {

// The size a symbol leaves at and comes in from.
constexpr double kSymbolReplaceSmallest = 0.5;

} // namespace

QEasingCurve SymbolReplace::curve()
{
    return easeInOutCurve();
}

SymbolReplace::SymbolReplace(QWidget* widget, QString name)
    : QObject(widget), name_(std::move(name)), progress_(new AnimatedValue(widget, 1))
{
}

void SymbolReplace::setName(const QString& name, bool animated)
{
    if (name == name_)
        return;
    // Only one outgoing symbol is kept: a change during a running replace drops the older one and
    // starts over from the name that was coming in.
    previous_ = name_;
    name_ = name;
    if (animated && !previous_.isEmpty()) {
        progress_->setValue(0);
        progress_->animateTo(1, durationMs, curve());
    } else {
        progress_->setValue(1);
    }
}

bool SymbolReplace::isMoving() const
{
    return progress_->isRunning();
}

void SymbolReplace::paint(QPainter& painter, const QRectF& box,
                          const std::function<void(QPainter&, const QString&, const QRectF&)>& draw) const
{
    // Keeps the opacities and scales below within their ranges. At 0.25 the old symbol has opacity
    // 0.75 and scale 0.875, the new one 0.25 and 0.625.
    const double progress = std::clamp(progress_->value(), 0.0, 1.0);
    const auto drawAt = [&](const QString& name, double opacity, double scale) {
        // An empty name draws nothing, so changing to one simply fades the old symbol out.
        if (name.isEmpty() || opacity <= 0)
            return;
        painter.save();
        // Multiplied rather than set, so an opacity the caller already gave the painter still
        // counts.
        painter.setOpacity(painter.opacity() * opacity);
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
        draw(painter, name, box);
        painter.restore();
    };
    if (progress < 1)
        drawAt(previous_, 1 - progress, 1 - (1 - kSymbolReplaceSmallest) * progress);
    drawAt(name_, progress, kSymbolReplaceSmallest + (1 - kSymbolReplaceSmallest) * progress);
}

} // namespace pellorin
