/*
 * Lays out and draws a time with an optional meridiem on one baseline, leaving the roll of the
 * digits to a RollingText. Measuring and fitting use the texts last given to setTexts(), so these
 * come first, and a style from fitted() holds only for them. Each paint also records how far a
 * digit travels, from which the paced roll derives its next steps.
 */
#include "features/clock/ClockFigures.h"

#include "flyout/RollingText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace pellorin {

namespace {

// How far a changing digit travels, as a share of the time's size.
constexpr double kDigitTravel = 0.5;

// Keeps the unit the font was set in: Qt reports a pixel size of -1 for a font sized in points.
// Pixel sizes are whole and must stay above zero, so 44 pixels at 0.55 become 24.
QFont resized(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace

ClockFigures::ClockFigures(QWidget* widget)
    : QObject(widget)
    , widget_(widget)
    , time_(new RollingText(widget, 0.42, 0.82))
{
}

void ClockFigures::setPacedInPlace(std::function<void(const QRect&)> repaint)
{
    // Before the first paint nothing is known of where the figures stand: the whole widget.
    time_->setRepaintArea([this] { return time_->paintedArea(); });
    if (repaint) {
        time_->setRepaint([this, repaint = std::move(repaint)] {
            if (const QRect area = time_->paintedArea(); !area.isEmpty())
                repaint(area);
            else
                widget_->update();
        });
    }
    // The share of the roll that moves a digit by one device pixel: a travel of 20 points at a
    // ratio of 1.5 is 30 pixels, so a step is 1/30. Before the first paint, or with a pixel of
    // travel or less, it is 0.
    time_->setRepaintStep([this] {
        const double travel = paintedTravel_ * widget_->devicePixelRatioF();
        return travel > 1 ? 1 / travel : 0.0;
    });
    time_->setPaced(true);
}

void ClockFigures::setTexts(const QString& time, const QString& meridiem, bool animated)
{
    time_->setText(time, animated);
    meridiem_ = meridiem;
}

const QString& ClockFigures::time() const
{
    return time_->text();
}

double ClockFigures::ascent(const Style& style) const
{
    const double time = QFontMetricsF(style.timeFont).ascent();
    return meridiem_.isEmpty() ? time : std::max(time, QFontMetricsF(style.meridiemFont).ascent());
}

QSizeF ClockFigures::size(const Style& style) const
{
    const QFontMetricsF time(style.timeFont);
    double width = time.horizontalAdvance(time_->text());
    double descent = time.descent();
    if (!meridiem_.isEmpty()) {
        const QFontMetricsF meridiem(style.meridiemFont);
        width += style.spacing + meridiem.horizontalAdvance(meridiem_);
        descent = std::max(descent, meridiem.descent());
    }
    return {width, ascent(style) + descent};
}

void ClockFigures::paint(QPainter& painter, QPointF topLeft, const Style& style) const
{
    const double baseline = topLeft.y() + ascent(style);
    const QFontMetricsF time(style.timeFont);
    const double travel = kDigitTravel * time.height();
    // Kept for the repaint step above, which runs between paints and has no style to measure.
    paintedTravel_ = travel;
    time_->paint(painter, QPointF(topLeft.x(), baseline), style.timeFont, style.timeColour, travel);
    if (meridiem_.isEmpty())
        return;
    painter.save();
    painter.setFont(style.meridiemFont);
    painter.setPen(style.meridiemColour);
    painter.drawText(QPointF(topLeft.x() + time.horizontalAdvance(time_->text()) + style.spacing, baseline),
                     meridiem_);
    painter.restore();
}

ClockFigures::Style ClockFigures::fitted(const Style& style, double width, double minimumScale) const
{
    const double natural = size(style).width();
    if (natural <= width || natural <= 0)
        return style;
    // A row 200 wide in a width of 150 shrinks by 0.75. In a width of 80 the factor stops at
    // `minimumScale`, so with 0.55 the row stays about 110 wide and overflows.
    const double factor = std::max(minimumScale, width / natural);
    Style small = style;
    small.timeFont = resized(style.timeFont, factor);
    small.meridiemFont = resized(style.meridiemFont, factor);
    small.spacing = style.spacing * factor;
    return small;
}

} // namespace pellorin
