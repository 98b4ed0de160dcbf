/*
 * Shows an instant as large figures over a line with the long date and week. setValues() turns the
 * instant into texts and asks for a repaint; sizeHint() and paintEvent() then derive the same
 * metrics and fonts from the current environment, so the height asked for matches what is drawn. A
 * change to the vertical layout has to be made in both.
 */
#include "features/clock/ClockHero.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/clock/ClockDateLine.h"
#include "features/clock/ClockFigures.h"
#include "flyout/ClockFormat.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/MarqueeText.h"
#include "platform/DateFormats.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kClockHeroDateMinimumScale = 0.7;

} // namespace

ClockHero::ClockHero(QWidget* parent) : EnvironmentSized(parent), figures_(new ClockFigures(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int ClockHero::weekNumber(Date now, const QTimeZone& zone)
{
    // The instant is moved into the zone before its date is taken, since near midnight the zone
    // decides the day. ISO weeks can belong to the neighbouring year: a 1 January that falls on a
    // Friday still has the last week of the year before.
    return now.toQDateTime().toTimeZone(zone).date().weekNumber();
}

QString ClockHero::dateText(Date now, const QString& locale, const QTimeZone& zone)
{
    return tr("%1  ·  Week %2")
        .arg(longDayDateString(now.toQDateTime(), locale, zone), QString::number(weekNumber(now, zone)));
}

void ClockHero::setValues(Date now, ClockSettings::HourStyle hourStyle)
{
    // Read once, so the figures and the date cannot fall in different zones.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const ClockTimeText text = clockTimeText(now.toQDateTime(), zone, hourStyle, true);
    // The first values appear at once; later ones roll from the time shown before.
    figures_->setTexts(text.time, text.meridiem, hasValues_);
    hasValues_ = true;
    dateText_ = dateText(now, DateFormats::timeLocale(), zone);
    update();
}

ClockHero::Metrics ClockHero::metrics() const
{
    // Filled by position, in the order of the fields in Metrics: swapping two values compiles but
    // changes the layout.
    return {kit::scaled(this, 30), kit::scaled(this, 13), kit::scaled(this, 12), kit::scaled(this, 6),
            kit::scaled(this, 3),  kit::scaled(this, 12), kit::scaled(this, 10)};
}

QFont ClockHero::dateFont(const Metrics& m) const
{
    return kit::systemFont(m.dateSize);
}

QSize ClockHero::sizeHint() const
{
    const Metrics m = metrics();
    const DockFont face = ViewEnvironment::of(this).dockFont;
    // The colours stay empty because this style is only measured, never painted.
    const ClockFigures::Style style{cachedDockFont(face, m.timeSize), cachedDockFont(face, m.meridiemSize),
                                    m.figuresSpacing, {}, {}};
    const QSizeF figures = figures_->size(style);
    const double height =
        2 * m.verticalInset + figures.height() + m.columnSpacing + QFontMetricsF(dateFont(m)).height();
    const double width = 2 * m.sideInset + figures.width();
    return {wholePixels(width), wholePixels(height)};
}

QSize ClockHero::minimumSizeHint() const
{
    // A width of 0 lets a layout make the hero narrower than its hint. The date line then shrinks
    // and is elided, while the figures keep their size.
    return {0, sizeHint().height()};
}

void ClockHero::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const DockPalette palette = kit::palette(this);
    paintFlyoutRowCard(painter, QRectF(rect()), palette, kit::flyoutSize(this), 1, 0);

    const Metrics m = metrics();
    const DockFont face = ViewEnvironment::of(this).dockFont;
    const QColor muted = kit::mutedText(palette);
    const ClockFigures::Style style{cachedDockFont(face, m.timeSize), cachedDockFont(face, m.meridiemSize),
                                    m.figuresSpacing, palette.ink(), muted};
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double left = m.sideInset;
    double top = m.verticalInset;
    figures_->paint(painter, QPointF(left, top), style);
    top += figures_->size(style).height() + m.columnSpacing;

    // The date stays on one line, shrinking to 0.7 of its size before it is cut off.
    const double room = width() - 2 * m.sideInset;
    // With 200 of room, a date 250 wide is drawn at 0.8 of its size, 9.6 instead of 12.
    QFont date = dateFont(m);
    const double natural = QFontMetricsF(date).horizontalAdvance(dateText_);
    if (natural > room && natural > 0)
        date = kit::systemFont(m.dateSize * std::max(kClockHeroDateMinimumScale, room / natural));
    const QFontMetricsF metrics(date);
    // The height of the full-size font, as in sizeHint(); a shrunk date is centred in it, so the
    // line does not move up.
    const double lineHeight = QFontMetricsF(dateFont(m)).height();
    painter.setFont(date);
    painter.setPen(muted);
    painter.drawText(QPointF(left, top + (lineHeight - metrics.height()) / 2 + metrics.ascent()),
                     metrics.elidedText(dateText_, Qt::ElideRight, room));
}

} // namespace pellorin
