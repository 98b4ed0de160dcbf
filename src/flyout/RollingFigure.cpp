/*
 * Wraps a RollingText in a widget: that object holds the text and the roll's progress, while this
 * one supplies size, font, colour and travel. It is created with this widget as its parent, which
 * therefore owns it.
 */
#include "flyout/RollingFigure.h"

#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pellorin {

namespace {
// How far a changing character travels, as a share of the line's height.
constexpr double kRollTravel = 0.5;
} // namespace

RollingFigure::RollingFigure(FontFor font, ColorFor color, double response, double dampingFraction,
                             Direction direction, QWidget* parent)
    : EnvironmentSized(parent)
    , font_(std::move(font))
    , color_(std::move(color))
    , direction_(direction)
    , rolling_(new RollingText(this, response, dampingFraction))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString RollingFigure::text() const
{
    return rolling_->text();
}

bool RollingFigure::isMoving() const
{
    return rolling_->isMoving();
}

void RollingFigure::setText(const QString& text)
{
    if (text == rolling_->text())
        return;
    // Taken before the new text replaces the old. Only a change in the number of characters asks
    // for a new layout: "9:59" to "10:00" does, "10:00" to "10:01" does not.
    const bool resized = text.size() != rolling_->text().size();
    rolling_->setText(text, isVisible());
    setAccessibleName(text);
    if (resized)
        updateGeometry();
    update();
}

QSize RollingFigure::sizeHint() const
{
    const QFontMetricsF metrics(font_(this));
    return {wholePixels(metrics.horizontalAdvance(rolling_->text())) + 1, wholePixels(metrics.height())};
}

void RollingFigure::paintEvent(QPaintEvent*)
{
    const QFont font = font_(this);
    const QFontMetricsF metrics(font);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    // A positive travel moves down: at a height of 16 the old character sinks 8 while the new one
    // arrives from 8 above.
    const double travel = kRollTravel * metrics.height() * (direction_ == Direction::down ? 1 : -1);
    rolling_->paint(painter, QPointF(0, baseline), font, color_(kit::palette(this)), travel);
}

} // namespace pellorin
