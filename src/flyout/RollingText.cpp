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

void RollingText::useFont(const QFont& font) const
{
    // The same font as the last paint's is nearly always a copy of it: no comparison.
    if (laidOutMetrics_ && font.isCopyOf(laidOutFont_))
        return;
    if (!laidOutMetrics_ || font != laidOutFont_) {
        laidOutMetrics_ = true;
        laidOut_.clear();
        const QFontMetricsF metrics(font);
        laidOutAscent_ = metrics.ascent();
        laidOutDescent_ = metrics.descent();
        laidOutHeight_ = metrics.height();
    }
    laidOutFont_ = font;
}

const RollingText::LaidOut& RollingText::laidOut(const QString& text, const QFont& font) const
{
    useFont(font);
    if (const auto kept = laidOut_.constFind(text); kept != laidOut_.cend())
        return *kept;
    // The characters stay from one change to the next; whole texts pile up, and go now and
    // then.
    if (laidOut_.size() >= kKeptLayouts)
        laidOut_.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    return *laidOut_.insert(text, {laid, QFontMetricsF(font).horizontalAdvance(text)});
}

void RollingText::draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font) const
{
    // Placed by its top, the font's ascent above the baseline (the painter's font is `font`).
    const QStaticText& laid = laidOut(text, font).text;
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - laidOutAscent_), laid);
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
    useFont(font);
    // Whatever this paint draws, rolling or standing, lies within the line's box over the
    // wider text (each character over the wider of its two) and the slack beside it, and a
    // pixel on either side for antialiasing. Noted only for a paint of the widget itself, not
    // of a picture of it.
    const auto noteArea = [&](double width) {
        if (painter.device() != progress_->widget())
            return;
        paintedArea_ = painter.transform()
                           .mapRect(rollBox(origin.x(), width, origin.y()))
                           .toAlignedRect()
                           .adjusted(-1, 0, 1, 0);
    };
    const auto rollInside = [&](double left, double width, const QString& outgoing, const QString& incoming) {
        painter.save();
        painter.setClipRect(rollBox(left, width, origin.y()), Qt::IntersectClip);
        painter.setOpacity(base * out);
        draw(painter, QPointF(left, origin.y() + travel * progress), outgoing, font);
        painter.setOpacity(base * in);
        draw(painter, QPointF(left, origin.y() - travel * (1 - progress)), incoming, font);
        painter.restore();
    };
    if (progress >= 1) {
        noteArea(laidOut(text_, font).advance);
        draw(painter, origin, text_, font);
        painter.restore();
        return;
    }
    if (previous_.size() != text_.size()) {
        // Without a character for each character, the whole text changes places.
        // Each advance taken before the next look-up, which may rehash or empty the kept texts.
        const double before = laidOut(previous_, font).advance;
        const double width = std::max(before, laidOut(text_, font).advance);
        noteArea(width);
        rollInside(origin.x(), width, previous_, text_);
        painter.restore();
        return;
    }
    double x = origin.x();
    // How far an outgoing character wider than its successor reaches past the text's end,
    // at most.
    double rolledBeyond = 0;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const QString now(text_[i]);
        const double advance = laidOut(now, font).advance;
        if (text_[i] == previous_[i]) {
            painter.setOpacity(base);
            draw(painter, QPointF(x, origin.y()), now, font);
        } else {
            const QString before(previous_[i]);
            const double wider = std::max(advance, laidOut(before, font).advance);
            rollInside(x, wider, before, now);
            rolledBeyond = std::max(rolledBeyond, wider - advance);
        }
        x += advance;
    }
    noteArea(x - origin.x() + rolledBeyond);
    painter.restore();
}

QRectF RollingText::rollBox(double left, double width, double y) const
{
    // A changing character rolls inside the line's box (its ascent and descent about the
    // baseline), never over the lines above and below it nor out of the area repainted for it,
    // with room for the glyphs' side bearings. The metrics are those of the font last used.
    const double slack = laidOutHeight_ / 4;
    return QRectF(left - slack, y - laidOutAscent_, width + 2 * slack, laidOutAscent_ + laidOutDescent_);
}

QRectF RollingText::rollingArea(const QPointF& origin, const QFont& font) const
{
    if (!(progress_->value() < 1))
        return {};
    useFont(font);
    if (previous_.size() != text_.size()) {
        // Each advance taken before the next look-up, which may rehash or empty the kept texts.
        const double before = laidOut(previous_, font).advance;
        return rollBox(origin.x(), std::max(before, laidOut(text_, font).advance), origin.y());
    }
    QRectF area;
    double x = origin.x();
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const double advance = laidOut(QString(text_[i]), font).advance;
        if (text_[i] != previous_[i]) {
            const double before = laidOut(QString(previous_[i]), font).advance;
            area |= rollBox(x, std::max(advance, before), origin.y());
        }
        x += advance;
    }
    return area;
}

} // namespace pellorin
