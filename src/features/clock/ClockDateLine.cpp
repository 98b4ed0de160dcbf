/*
 * Formats, measures and draws a date as one centred line. height() and paint() both start from
 * font(), so a caller that reserves height(scale) gets the line that paint() centres in, whether
 * or not the text had to shrink.
 */
#include "features/clock/ClockDateLine.h"

#include "flyout/ClockFormat.h"
#include "flyout/FlyoutKit.h"
#include "platform/DateFormats.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>

namespace pellorin {

namespace {

constexpr double kDateSize = 22;
constexpr double kDateMinimumScale = 0.7;

} // namespace

namespace ClockDateLine {

QString text(Date date, const QTimeZone& zone, const QString& locale)
{
    return shortDayDateString(date.toQDateTime(), locale, zone);
}

QFont font(double scale)
{
    return kit::systemFont(kDateSize * scale);
}

double height(double scale)
{
    return QFontMetricsF(font(scale)).height();
}

void paint(QPainter& painter, const QString& text, double left, double top, double width, double scale,
           const DockPalette& palette)
{
    QFont face = font(scale);
    const double natural = QFontMetricsF(face).horizontalAdvance(text);
    // At scale 1, text 200 wide in a width of 160 is drawn at 22 * 0.8 = 17.6; at 320 wide the
    // factor stops at 0.7 and the rest is elided. The test for zero guards the division.
    if (natural > width && natural > 0)
        face = kit::systemFont(kDateSize * scale * std::max(kDateMinimumScale, width / natural));
    const QFontMetricsF metrics(face);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    // Taken from the unshrunk font, so a shrunk line stays vertically centred.
    const double lineHeight = height(scale);
    const double baseline = top + (lineHeight - metrics.height()) / 2 + metrics.ascent();
    painter.save();
    painter.setFont(face);
    painter.setPen(kit::secondaryInk(palette));
    painter.drawText(QPointF(left + (width - metrics.horizontalAdvance(shown)) / 2, baseline), shown);
    painter.restore();
}

} // namespace ClockDateLine

} // namespace pellorin
