#include "flyout/RollingText.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace pellorin {

RollingText::RollingText(QWidget* widget, double response, double dampingFraction)
    : QObject(widget), response_(response), dampingFraction_(dampingFraction), progress_(new AnimatedValue(widget, 1))
{
}

void RollingText::setRepaintArea(std::function<QRect()> area)
{
    progress_->setRepaintArea(std::move(area));
}

void RollingText::setRepaintStep(std::function<double()> step)
{
    progress_->setRepaintStep(std::move(step));
}

void RollingText::setText(const QString& text, bool animated)
{
    if (!animated) {
        setText(text, 0, QEasingCurve());
        return;
    }
    setText(text, springDurationMs(response_, dampingFraction_), springCurve(response_, dampingFraction_));
}

void RollingText::setText(const QString& text, int milliseconds, const QEasingCurve& curve)
{
    if (text == text_)
        return;
    previous_ = text_;
    text_ = text;
    if (milliseconds > 0 && !previous_.isEmpty()) {
        progress_->setValue(0);
        progress_->animateTo(1, milliseconds, curve);
    } else {
        progress_->setValue(1);
    }
}

bool RollingText::isMoving() const
{
    return progress_->isRunning();
}

void RollingText::paint(QPainter& painter, const QPointF& origin, const QFont& font, const QColor& colour,
                        double travel) const
{
    const double progress = std::min(progress_->value(), 1.0);
    const double out = std::clamp(1 - progress, 0.0, 1.0);
    const double in = std::clamp(progress, 0.0, 1.0);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const double base = painter.opacity();
    if (progress >= 1 || previous_.size() != text_.size()) {
        // Without a character for each character, the whole text changes places.
        if (progress < 1) {
            painter.setOpacity(base * out);
            painter.drawText(origin + QPointF(0, travel * progress), previous_);
        }
        painter.setOpacity(base * in);
        painter.drawText(origin - QPointF(0, travel * (1 - progress)), text_);
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(font);
    double x = origin.x();
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const QString now(text_[i]);
        if (text_[i] == previous_[i]) {
            painter.setOpacity(base);
            painter.drawText(QPointF(x, origin.y()), now);
        } else {
            painter.setOpacity(base * out);
            painter.drawText(QPointF(x, origin.y() + travel * progress), QString(previous_[i]));
            painter.setOpacity(base * in);
            painter.drawText(QPointF(x, origin.y() - travel * (1 - progress)), now);
        }
        x += metrics.horizontalAdvance(now);
    }
    painter.restore();
}

} // namespace pellorin
