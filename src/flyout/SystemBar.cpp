/*
 * Draws a rounded meter, either straight into a caller's painter through the static paint() or as
 * a widget. The widget keeps the requested fraction apart from the animated one: setValues()
 * stores the former and drives the latter, which paintEvent() draws.
 */
#include "flyout/SystemBar.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr int kFractionMs = 1200;

} // namespace

SystemBar::SystemBar(QWidget* parent) : QWidget(parent), fraction_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double SystemBar::fillWidth(double fraction, double width, double height)
{
    // NaN is caught first because clamp would let it through.
    const double f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    if (f <= 0)
        return 0;
    // In a meter 100 wide and 8 high, 0.5 gives 50 while 0.03 gives 8, a full circle instead of a
    // squashed sliver. The outer min keeps the fill inside a meter narrower than it is high.
    return std::min(width, std::max(height, f * width));
}

void SystemBar::paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& fill, const QColor& track)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = rect.height() / 2;
    painter.setBrush(track);
    painter.drawRoundedRect(rect, radius, radius);
    const double width = fillWidth(fraction, rect.width(), rect.height());
    if (width > 0) {
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect.topLeft(), QSizeF(width, rect.height())), radius, radius);
    }
    painter.restore();
}

double SystemBar::drawnFraction() const
{
    return fraction_->value();
}

void SystemBar::setValues(double fraction, const QColor& fill, const QColor& track, bool animated)
{
    // fraction() reports this target at once, even while drawnFraction() is still on its way; the
    // colours do not animate either.
    target_ = fraction;
    fill_ = fill;
    track_ = track;
    if (animated)
        fraction_->animateTo(fraction, kFractionMs, easeInOutCurve());
    else
        fraction_->setValue(fraction);
    // Needed for the colours, which may change while the fraction stays the same.
    update();
}

void SystemBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), fraction_->value(), fill_, track_);
}

} // namespace pellorin
