/*
 * Draws the three forecast cards (current weather, coming hours, week) straight from a stored
 * report, without child widgets. The flyout calls setForecast() with report, unit and time; the
 * shared base keeps them and requests a repaint, and each card works out its texts and positions
 * while painting. Each sizeHint() adds up the same constants and font heights that its
 * paintEvent() uses, so a change to one needs the same change in the other. Times are labelled in
 * the zone of the forecast's place rather than that of the computer.
 */
#include "features/weather/WeatherForecastViews.h"

#include "dock/AccentColors.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/weather/WeatherWidget.h"
#include "features/weather/model/WeatherCondition.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutKit.h"
#include "platform/DateFormats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

QString forecastText(const char* text)
{
    return QCoreApplication::translate("WeatherForecastViews", text);
}

// The offset is in seconds, so 7200 gives a zone two hours ahead of UTC. It is clamped before the
// cast because a 64-bit value could otherwise wrap into a plausible int. The limits lie well
// beyond what QTimeZone accepts, so an absurd offset such as 1000000 stays invalid after clamping
// and falls back to the system's zone.
QTimeZone forecastZone(const WeatherReport& report)
{
    const QTimeZone zone(static_cast<int>(std::clamp<std::int64_t>(report.utcOffset, -200000, 200000)));
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

// Figures use the typeface chosen for the dock, read from the widget's environment, while labels
// use the system font. Measuring and painting both have to go through here to agree on the height.
QFont forecastFigureFont(const QWidget* widget, double size)
{
    return dockFontFace(ViewEnvironment::of(widget).dockFont, size);
}

// Fits the largest centred square into the frame, so the symbol keeps its proportions: a frame of
// 20 by 18 gives a side of 18, inset by 1 on the left.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& frame, const QColor& color, qreal ratio)
{
    const double side = std::min(frame.width(), frame.height());
    const QRectF square(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    painter.drawPixmap(square, symbolPixmap(name, square.size(), color, ratio), QRectF());
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// Now: padding, spacing and sizes.
constexpr double kNowHorizontal = 12;
constexpr double kNowVertical = 10;
constexpr double kNowLineSpacing = 6;
constexpr double kNowSymbolSize = 30;
constexpr double kNowSymbolFrame = 40;
constexpr double kNowFirstSpacing = 12;
constexpr double kNowFigureSize = 30;
constexpr double kNowConditionSize = 13;
constexpr double kNowFigureSpacing = 1;
constexpr double kNowRangeSize = 12;
constexpr double kNowRangeSpacing = 2;
constexpr double kNowDetailSize = 11;
// The detail line may shrink to this share of its size; text that is still too wide after that is
// elided.
constexpr double kNowDetailMinimumScale = 0.8;

// Hours.
constexpr std::int64_t kHourCount = 12;
constexpr double kHoursVertical = 10;
constexpr double kHoursSpacing = 5;
constexpr double kHoursLabelSize = 10;
constexpr double kHoursSymbolSize = 14;
constexpr double kHoursSymbolFrame = 18;
constexpr double kHoursFigureSize = 12;

// Week.
constexpr std::size_t kWeekDays = 7;
constexpr double kWeekVertical = 4;
constexpr double kWeekRowSpacing = 4;
constexpr double kWeekRowHeight = 30;
constexpr double kWeekHorizontal = 12;
constexpr double kWeekItemSpacing = 10;
constexpr double kForecastWeekLabelSize = 13;
constexpr double kWeekLabelWidth = 44;
constexpr double kWeekSymbolSize = 13;
constexpr double kWeekSymbolWidth = 20;
constexpr double kWeekRainSize = 10;
constexpr double kWeekRainWidth = 30;
constexpr double kWeekFigureSize = 12;
constexpr double kWeekFigureWidth = 32;
constexpr double kWeekBarHeight = 4;
constexpr double kWeekBarMinimum = 4;

} // namespace

WeatherForecastView::WeatherForecastView(QWidget* parent) : FlyoutRowCard(parent)
{
    setTracksHover(false);
    // The fixed vertical policy makes the layout use exactly the height from sizeHint(), which the
    // painting code counts on.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WeatherForecastView::setForecast(const WeatherReport& report, TemperatureUnit unit, Date now)
{
    // Has to be compared before report_ is overwritten. The numbers of hours and days are the only
    // parts of a report that the size hints read, so new temperatures alone cause a repaint but no
    // new layout.
    const bool resized = report.hours.size() != report_.hours.size() || report.days.size() != report_.days.size();
    report_ = report;
    unit_ = unit;
    now_ = now;
    if (resized)
        updateGeometry();
    // Repaints even for an unchanged report, since a later `now` can move the hours shown and the
    // day whose range is drawn.
    update();
}

QSize WeatherForecastView::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool WeatherForecastView::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

// ---- Now ----

WeatherNow::WeatherNow(QWidget* parent) : WeatherForecastView(parent)
{
    setSelected(true);
}

// The upper part is as tall as the larger of the symbol (30 times 1.2, so 36 at a scale of 1) and
// the temperature with the condition below it. With 54 for that part and 14 for the detail line,
// the height is 20 + 54 + 6 + 14 = 94 before wholePixels().
QSize WeatherNow::sizeHint() const
{
    const double first = std::max(kit::scaled(this, kNowSymbolSize) * 1.2,
                                  lineHeight(forecastFigureFont(this, kit::scaled(this, kNowFigureSize))) +
                                      kit::scaled(this, kNowFigureSpacing) +
                                      lineHeight(kit::systemFont(kit::scaled(this, kNowConditionSize), QFont::Medium)));
    const double detail = lineHeight(forecastFigureFont(this, kit::scaled(this, kNowDetailSize)));
    const double height = 2 * kit::scaled(this, kNowVertical) + first + kit::scaled(this, kNowLineSpacing) + detail;
    return {300, wholePixels(height)};
}

void WeatherNow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const DockPalette palette = kit::palette(this);
    const QColor ink = palette.ink();
    const QColor muted = kit::mutedText(palette);
    const QRectF content = QRectF(rect()).adjusted(kit::scaled(this, kNowHorizontal), kit::scaled(this, kNowVertical),
                                                   -kit::scaled(this, kNowHorizontal), -kit::scaled(this, kNowVertical));
    const WeatherCondition condition = weatherCondition(report_.now.code, report_.now.isDay);

    const QFont figure = forecastFigureFont(this, kit::scaled(this, kNowFigureSize));
    const QFont conditionFont = kit::systemFont(kit::scaled(this, kNowConditionSize), QFont::Medium);
    const double figureHeight = lineHeight(figure);
    const double firstHeight = figureHeight + kit::scaled(this, kNowFigureSpacing) + lineHeight(conditionFont);

    const double symbolFrame = kit::scaled(this, kNowSymbolFrame);
    // The symbol is centred in a wider column, 36 in 40 at a scale of 1, which leaves 2 on each
    // side. The text starts after the column, not after the symbol, so it keeps its place when the
    // symbol changes.
    const double symbolSide = kit::scaled(this, kNowSymbolSize) * 1.2;
    drawSymbol(painter, condition.symbol,
               QRectF(content.left() + (symbolFrame - symbolSide) / 2, content.top() + (firstHeight - symbolSide) / 2,
                      symbolSide, symbolSide),
               ink, devicePixelRatioF());

    const double textLeft = content.left() + symbolFrame + kit::scaled(this, kNowFirstSpacing);
    painter.setPen(ink);
    painter.setFont(figure);
    painter.drawText(QRectF(textLeft, content.top(), content.right() - textLeft, figureHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, degreesText(unit_, report_.now.celsius));
    painter.setFont(conditionFont);
    painter.drawText(QRectF(textLeft, content.top() + figureHeight + kit::scaled(this, kNowFigureSpacing),
                            content.right() - textLeft, lineHeight(conditionFont)),
                     Qt::AlignLeft | Qt::AlignVCenter, condition.text);

    // High and low come from the report's day for `now_`. When the report has no such day, both
    // lines are left out and the rest of the card is painted as usual.
    if (const auto day = report_.day(now_)) {
        const QFont rangeFont = forecastFigureFont(this, kit::scaled(this, kNowRangeSize));
        const double rangeLine = lineHeight(rangeFont);
        // Centres the pair of lines against the temperature and condition on the left: with 54 for
        // those, lines of 15 and a gap of 2, the pair starts (54 - 30 - 2) / 2 = 11 below the top.
        const double rangeTop = content.top() + (firstHeight - 2 * rangeLine - kit::scaled(this, kNowRangeSpacing)) / 2;
        painter.setFont(rangeFont);
        painter.setPen(muted);
        painter.drawText(QRectF(content.left(), rangeTop, content.width(), rangeLine), Qt::AlignRight | Qt::AlignVCenter,
                         forecastText("H %1").arg(degreesText(unit_, day->highCelsius)));
        painter.drawText(QRectF(content.left(), rangeTop + rangeLine + kit::scaled(this, kNowRangeSpacing),
                                content.width(), rangeLine),
                         Qt::AlignRight | Qt::AlignVCenter,
                         forecastText("L %1").arg(degreesText(unit_, day->lowCelsius)));
    }

    // The detail line shrinks to 0.8 of its size before it is cut.
    const QString detail = report_.now.detailLine(unit_);
    QFont detailFont = forecastFigureFont(this, kit::scaled(this, kNowDetailSize));
    const double natural = QFontMetricsF(detailFont).horizontalAdvance(detail);
    // The factor is the available width over the natural one, but no less than the minimum scale.
    // For 300 available, a text 330 wide shrinks to about 0.91 and fits; one 500 wide would need
    // 0.6, gets 0.8, and is elided when drawn.
    if (natural > content.width() && natural > 0)
        detailFont.setPointSizeF(detailFont.pointSizeF() * std::max(kNowDetailMinimumScale, content.width() / natural));
    const QFontMetricsF detailMetrics(detailFont);
    painter.setFont(detailFont);
    painter.setPen(muted);
    // Placed from the bottom edge upwards, using the metrics of the font after shrinking, so a
    // smaller line still sits on the card's lower padding.
    painter.drawText(QRectF(content.left(), content.bottom() - detailMetrics.height(), content.width(),
                            detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(detail, Qt::ElideRight, content.width()));
}

// ---- Hours ----

WeatherHours::WeatherHours(QWidget* parent) : WeatherForecastView(parent) {}

// Takes every second hour of those the report returns for `now`: twelve hours give the indexes 0,
// 2, 4, 6, 8 and 10, so six columns, and five hours give three. The first is labelled "Now"
// whatever its exact time; the others show their hour in the place's own zone. An empty list gives
// no columns.
std::vector<WeatherHours::Column> WeatherHours::columns(const WeatherReport& report, TemperatureUnit unit, Date now)
{
    const std::vector<WeatherReport::Hour> hours = report.hoursFrom(now, kHourCount);
    const QTimeZone zone = forecastZone(report);
    std::vector<Column> columns;
    for (std::size_t i = 0; i < hours.size(); i += 2) {
        const WeatherReport::Hour& hour = hours[i];
        const QString label = i == 0 ? forecastText("Now")
                                     : DateFormats::formatTemplate(hour.time.toQDateTime(), QStringLiteral("j"), zone);
        columns.push_back({label, weatherCondition(hour.code, hour.isDay).symbol, degreesText(unit, hour.celsius)});
    }
    return columns;
}

QSize WeatherHours::sizeHint() const
{
    const double height = 2 * kit::scaled(this, kHoursVertical) +
                          lineHeight(kit::systemFont(kit::scaled(this, kHoursLabelSize))) +
                          kit::scaled(this, kHoursSymbolFrame) + lineHeight(forecastFigureFont(this, kit::scaled(this, kHoursFigureSize))) +
                          2 * kit::scaled(this, kHoursSpacing);
    // A report without hours leaves just the vertical padding, 20 at a scale of 1. The flyout's
    // shape string notes whether the hours are empty for this reason.
    return {300, wholePixels(report_.hours.empty() ? 2 * kit::scaled(this, kHoursVertical) : height)};
}

void WeatherHours::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    const std::vector<Column> shown = columns(report_, unit_, now_);
    // Hours can be stored and yet yield no column for the current time. Returning here also keeps
    // the column count, which divides the width below, from being zero.
    if (shown.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const DockPalette palette = kit::palette(this);
    const QColor ink = palette.ink();
    const QColor secondary = kit::secondaryInk(palette);
    const QFont label = kit::systemFont(kit::scaled(this, kHoursLabelSize));
    const QFont now = kit::systemFont(kit::scaled(this, kHoursLabelSize), QFont::DemiBold);
    const QFont figure = forecastFigureFont(this, kit::scaled(this, kHoursFigureSize));
    const double spacing = kit::scaled(this, kHoursSpacing);
    const double labelHeight = lineHeight(label);
    const double symbolHeight = kit::scaled(this, kHoursSymbolFrame);
    // The columns share the full width evenly, without side padding: six columns in 360 are 60
    // wide each, and their texts are centred in them.
    const double columnWidth = width() / static_cast<double>(shown.size());
    const double top = kit::scaled(this, kHoursVertical);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double left = i * columnWidth;
        // The first column stands out by a heavier font and the full ink colour. Its label is
        // drawn in the height measured for the regular font.
        painter.setFont(i == 0 ? now : label);
        painter.setPen(i == 0 ? ink : secondary);
        painter.drawText(QRectF(left, top, columnWidth, labelHeight), Qt::AlignCenter, shown[i].label);
        // From here down the offsets repeat the sum in sizeHint(). At a scale of 1 with a label 12
        // high, the symbol's band starts at 10 + 12 + 5 = 27 and the figure at 27 + 18 + 5 = 50.
        const double symbolTop = top + labelHeight + spacing;
        const double side = kit::scaled(this, kHoursSymbolSize) * 1.2;
        drawSymbol(painter, shown[i].symbol,
                   QRectF(left + (columnWidth - side) / 2, symbolTop + (symbolHeight - side) / 2, side, side), ink,
                   devicePixelRatioF());
        painter.setFont(figure);
        painter.setPen(ink);
        painter.drawText(QRectF(left, symbolTop + symbolHeight + spacing, columnWidth, lineHeight(figure)),
                         Qt::AlignCenter, shown[i].degrees);
    }
}

// ---- Week ----

WeatherWeek::WeatherWeek(QWidget* parent) : WeatherForecastView(parent) {}

// Places a day's low and high within the week's range as fractions of the track, with 0 <= start
// <= end <= 1. In a week from 5 to 25 degrees, a day from 10 to 20 gives 0.25 to 0.75.
std::pair<double, double> WeatherWeek::barSpan(const WeatherReport::Day& day, double lo, double hi)
{
    const double span = hi - lo;
    // A week with practically one temperature has no scale to divide by, so it gets a fixed piece
    // in the middle. The negated comparison is also true for NaN, which `span <= 0.01` would let
    // through.
    if (!(span > 0.01))
        return {0.35, 0.65};
    double start = (day.lowCelsius - lo) / span;
    // Written as a negation so that NaN ends up at 0 along with values below the range.
    if (!(start >= 0))
        start = 0;
    start = std::min(start, 1.0);
    double end = (day.highCelsius - lo) / span;
    // Lifts a high that lies below the low, or is NaN, to the start, so the bar never gets a
    // negative length.
    if (!(end >= start))
        end = start;
    end = std::min(end, 1.0);
    return {start, end};
}

// The first day is called "Today" by its position, without a look at its date. For other indexes
// the caller must stay below the number of days, because the access is not bounds-checked.
QString WeatherWeek::dayLabel(const WeatherReport& report, std::size_t index)
{
    if (index == 0)
        return forecastText("Today");
    return DateFormats::formatTemplate(report.days[index].date.toQDateTime(), QStringLiteral("EEE"), forecastZone(report));
}

QString WeatherWeek::rainText(const WeatherReport::Day& day)
{
    // A chance of 20 shows as "20%", while 19 or a missing value gives an empty text.
    if (day.rainChance && *day.rainChance >= 20)
        return forecastText("%1%").arg(*day.rainChance);
    return {};
}

QSize WeatherWeek::sizeHint() const
{
    const std::size_t rows = std::min(report_.days.size(), kWeekDays);
    const double height = 2 * kit::scaled(this, kWeekVertical) + rows * kit::scaled(this, kWeekRowHeight) +
                          (rows > 1 ? (rows - 1) * kit::scaled(this, kWeekRowSpacing) : 0);
    return {300, wholePixels(height)};
}

void WeatherWeek::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const DockPalette palette = kit::palette(this);
    const QColor ink = palette.ink();
    const QColor secondary = kit::secondaryInk(palette);
    // Without a range for the week, 0 to 1 stands in, so barSpan() has a usable span to divide by.
    const auto range = report_.weekRange().value_or(std::pair{0.0, 1.0});
    const double rowHeight = kit::scaled(this, kWeekRowHeight);
    const double spacing = kit::scaled(this, kWeekItemSpacing);
    const QFont labelFont = kit::systemFont(kit::scaled(this, kForecastWeekLabelSize));
    const QFont todayFont = kit::systemFont(kit::scaled(this, kForecastWeekLabelSize), QFont::DemiBold);
    const QFont rainFont = forecastFigureFont(this, kit::scaled(this, kWeekRainSize));
    const QFont figure = forecastFigureFont(this, kit::scaled(this, kWeekFigureSize));
    const double labelWidth = kit::scaled(this, kWeekLabelWidth);
    const double symbolWidth = kit::scaled(this, kWeekSymbolWidth);
    const double rainWidth = kit::scaled(this, kWeekRainWidth);
    const double figureWidth = kit::scaled(this, kWeekFigureWidth);
    const double left = kit::scaled(this, kWeekHorizontal);
    const double right = width() - kit::scaled(this, kWeekHorizontal);
    // The bar gets what the other five cells and the five gaps leave. At a scale of 1 in a card
    // 356 wide: 332 inside the padding, less 44, 20, 30, twice 32 and 50, leaves 124. In a card
    // too narrow for the fixed cells the bar's width is held at 0.
    const double barWidth =
        std::max(0.0, right - left - labelWidth - symbolWidth - rainWidth - 2 * figureWidth - 5 * spacing);
    const double barHeight = kit::scaled(this, kWeekBarHeight);

    // The same limit as in sizeHint(): days beyond the seventh have no room reserved and are not
    // drawn.
    const std::size_t rows = std::min(report_.days.size(), kWeekDays);
    for (std::size_t i = 0; i < rows; ++i) {
        const WeatherReport::Day& day = report_.days[i];
        // Each row starts one row height and one gap after the last, so at a scale of 1 the third
        // begins at 4 + 2 * 34 = 72.
        const double top = kit::scaled(this, kWeekVertical) + i * (rowHeight + kit::scaled(this, kWeekRowSpacing));
        double x = left;
        painter.setPen(ink);
        painter.setFont(i == 0 ? todayFont : labelFont);
        painter.drawText(QRectF(x, top, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, dayLabel(report_, i));
        x += labelWidth + spacing;
        const double side = kit::scaled(this, kWeekSymbolSize) * 1.2;
        // A row stands for a whole day, so the daytime variant of the symbol is asked for.
        drawSymbol(painter, weatherCondition(day.code, true).symbol,
                   QRectF(x + (symbolWidth - side) / 2, top + (rowHeight - side) / 2, side, side), ink,
                   devicePixelRatioF());
        x += symbolWidth + spacing;
        painter.setFont(rainFont);
        painter.setPen(palette.water());
        painter.drawText(QRectF(x, top, rainWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, rainText(day));
        // x advances by the full cell even when the rain text is empty, which keeps the figures
        // and bars of all rows in line.
        x += rainWidth + spacing;
        painter.setFont(figure);
        painter.setPen(secondary);
        painter.drawText(QRectF(x, top, figureWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         degreesText(unit_, day.lowCelsius));
        x += figureWidth + spacing;

        const QRectF track(x, top + (rowHeight - barHeight) / 2, barWidth, barHeight);
        // The outline is switched off for the track and bar. Text is drawn with the pen too, so
        // the pen has to be set again before the high temperature, or Qt would draw nothing there.
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.track());
        painter.drawRoundedRect(track, barHeight / 2, barHeight / 2);
        const auto [start, end] = barSpan(day, range.first, range.second);
        // With a track 124 wide, a span of 0.25 to 0.75 starts 31 in and is 62 long. The minimum
        // length keeps a day whose low equals its high visible as a small dot.
        const QRectF bar(track.left() + barWidth * start, track.top(),
                         std::max(barWidth * (end - start), kWeekBarMinimum), barHeight);
        QLinearGradient gradient = accentGradient();
        // The gradient's coordinates are taken relative to the shape being filled, so each bar
        // gets its own run of colours whatever its position and length.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        painter.setBrush(gradient);
        painter.drawRoundedRect(bar, barHeight / 2, barHeight / 2);
        x += barWidth + spacing;

        painter.setFont(figure);
        painter.setPen(ink);
        painter.drawText(QRectF(x, top, figureWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         degreesText(unit_, day.highCelsius));
    }
}

} // namespace pellorin
