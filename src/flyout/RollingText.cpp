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

void RollingText::setRepaint(std::function<void()> repaint)
{
    progress_->setRepaint(std::move(repaint));
}

void RollingText::setRepaintStep(std::function<double()> step)
{
    progress_->setRepaintStep(std::move(step));
}

void RollingText::setSteppedByWidget(bool stepped)
{
    progress_->setSteppedByWidget(stepped);
}

void RollingText::setPaced(bool paced)
{
    progress_->setPaced(paced);
}

void RollingText::step()
{
    progress_->step();
}

void RollingText::finish()
{
    progress_->finish();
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

double RollingText::advance(const QFontMetricsF& metrics, const QFont& font, QChar character) const
{
    if (advancesFont_ != font) {
        advancesFont_ = font;
        advances_.clear();
    }
    const auto kept = advances_.constFind(character);
    if (kept != advances_.constEnd())
        return *kept;
    const double width = metrics.horizontalAdvance(QString(character));
    advances_.insert(character, width);
    return width;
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
    const QFontMetricsF metrics(font);
    // A changing character rolls inside the line's box (its ascent and descent about the
    // baseline), never over the lines above and below it nor out of the area repainted for it.
    const double top = origin.y() - metrics.ascent();
    const double height = metrics.ascent() + metrics.descent();
    // Room for the glyphs' side bearings.
    const double slack = metrics.height() / 4;
    const auto rollInside = [&](double left, double width, const QString& outgoing, const QString& incoming) {
        painter.save();
        painter.setClipRect(QRectF(left - slack, top, width + 2 * slack, height), Qt::IntersectClip);
        painter.setOpacity(base * out);
        painter.drawText(QPointF(left, origin.y() + travel * progress), outgoing);
        painter.setOpacity(base * in);
        painter.drawText(QPointF(left, origin.y() - travel * (1 - progress)), incoming);
        painter.restore();
    };
    if (progress >= 1) {
        painter.drawText(origin, text_);
        painter.restore();
        return;
    }
    if (previous_.size() != text_.size()) {
        // Without a character for each character, the whole text changes places.
        const double width = std::max(metrics.horizontalAdvance(previous_), metrics.horizontalAdvance(text_));
        rollInside(origin.x(), width, previous_, text_);
        painter.restore();
        return;
    }
    double x = origin.x();
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const QString now(text_[i]);
        const double width = advance(metrics, font, text_[i]);
        if (text_[i] == previous_[i]) {
            painter.setOpacity(base);
            painter.drawText(QPointF(x, origin.y()), now);
        } else {
            rollInside(x, std::max(width, advance(metrics, font, previous_[i])), QString(previous_[i]), now);
        }
        x += width;
    }
    painter.restore();
}

} // namespace pellorin
