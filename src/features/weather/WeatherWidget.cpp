/*
 * Turns the store's weather settings and report into one flat set of texts, a `Reading`, and
 * paints that. The two `reading` functions are pure, so what the card says depends on their
 * arguments alone. A store change, the service's signal and an environment change all end in
 * `refresh`, which works out a new reading, compares it with the held one and passes a difference
 * on to the symbol, the rolling temperature and the accessible name before asking for a repaint.
 * `paintContent` then draws from `reading_` and the two animated parts without looking at the
 * store.
 */
#include "features/weather/WeatherWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "features/weather/WeatherService.h"
#include "features/weather/model/WeatherCondition.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "flyout/SymbolReplace.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace pellorin {

namespace {

// Lengths and font sizes are for a dock scale of 1 and are multiplied by the scale when painting:
// at scale 1.5 this padding is 33.
constexpr double kWeatherWidgetCardPadding = 22;
constexpr double kCardSymbolSize = 44;
constexpr double kCardRangeSize = 16;
constexpr double kCardRangeSpacing = 2;
constexpr double kCardTemperatureSize = 58;
// A factor on the font size, not a length, so the dock scale does not apply to it.
constexpr double kCardTemperatureMinimumScale = 0.6;
constexpr double kCardPlaceSize = 18;
// A new temperature rolls in on this spring, its figures travelling half a line.
constexpr double kTemperatureResponse = 0.45;
constexpr double kTemperatureDamping = 0.85;
constexpr double kTemperatureTravel = 0.5;
// Past three hours the place line carries the report's age.
constexpr double kCardStaleSeconds = 10800;

QString weatherCardText(const char* text)
{
    return QCoreApplication::translate("WeatherWidget", text);
}

// The ink of the symbol and the temperature. Without a forecast it is faded, so the dash does not
// pass for a measured value.
QColor weatherCardPrimary(const DockPalette& palette, bool hasForecast)
{
    if (hasForecast)
        return palette.ink();
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45));
    return kit::lightInk(0.35);
}

} // namespace

QString degreesText(TemperatureUnit unit, double celsius)
{
    return QString::number(degrees(unit, celsius)) + QStringLiteral("\u00B0");
}

WeatherWidget::Reading WeatherWidget::reading(const WeatherReport& report, TemperatureUnit unit, Date now)
{
    const WeatherCondition condition = weatherCondition(report.now.code, report.now.isDay);
    Reading reading{.symbol = condition.symbol,
                    .temperature = degreesText(unit, report.now.celsius),
                    .place = report.place.name,
                    .hasForecast = true};
    // A report without an entry for today leaves the range empty, and painting then skips the high
    // and low block.
    if (const auto day = report.day(now))
        reading.range = Reading::Range{degreesText(unit, day->highCelsius), degreesText(unit, day->lowCelsius)};
    // The comparison is strict: at exactly 10800 s the place stands alone, at 11400 s (3 h 10 min)
    // the age follows it after a dot.
    if (now.secondsSince(report.fetched) > kCardStaleSeconds)
        reading.place += QStringLiteral(" \u00B7 ") +
                         updatedText(report.fetched, now).remove(QStringLiteral("Updated "));
    // Uses the report's own place name, not `reading.place`, which may carry the age by now. One
    // `arg` call fills all three markers at once, so a "%" in a name is not taken for a marker.
    reading.spoken = weatherCardText("%1, %2, in %3").arg(reading.temperature, condition.text, report.place.name);
    return reading;
}

WeatherWidget::Reading WeatherWidget::reading(const WeatherSettings& settings, const std::optional<WeatherReport>& report,
                                              Date now, bool preview)
{
    // After a new pick the stored report may still be for the former place; the comparison keeps
    // its figures from appearing under the new name. A matching report also wins over the
    // gallery's sample.
    if (report && settings.place && report->place == *settings.place)
        return reading(*report, settings.unit, now);
    const QString blank = QStringLiteral("\u2014\u00B0");
    // The sample figures are in Celsius and go through the same conversion as real ones, so the
    // gallery follows the chosen unit.
    if (preview)
        return {.symbol = QStringLiteral("cloud.sun.fill"),
                .temperature = degreesText(settings.unit, 24),
                .range = Reading::Range{degreesText(settings.unit, 27), degreesText(settings.unit, 19)},
                .place = weatherCardText("Weather"),
                .hasForecast = true,
                .spoken = weatherCardText("Weather")};
    if (settings.place)
        return {.symbol = QStringLiteral("cloud.fill"),
                .temperature = blank,
                .place = settings.place->name,
                .hasForecast = false,
                .spoken = weatherCardText("Weather for %1, not fetched yet").arg(settings.place->name)};
    return {.symbol = QStringLiteral("location.magnifyingglass"),
            .temperature = blank,
            .place = weatherCardText("Pick a place"),
            .hasForecast = false,
            .spoken = weatherCardText("Weather. Pick a place to see it.")};
}

WeatherWidget::WeatherWidget(AppStore& store, WeatherService* service, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::weather, Surface::slab, parent)
    , store_(store)
    , service_(service)
    , symbol_(new SymbolReplace(this))
    , temperature_(new RollingText(this, kTemperatureResponse, kTemperatureDamping))
{
    // The action is handed on twice; the copy has to come first, as the next line moves from it.
    setOnTap(onTap);
    new RightClick(this, std::move(onTap));
    // The place, the report and the time (a report goes stale).
    followState(store_, this,
                [](const AppStore& s) {
                    // The tuple type is spelled out to hold references, which spares copying the
                    // settings and the report. The tick is there because today's range, too,
                    // changes with time while the report stays the same.
                    return std::tuple<const WeatherSettings&, const std::optional<WeatherReport>&, Date>(
                        s.state().weather, s.state().weatherReport, s.lastTick());
                },
                &WeatherWidget::refresh);
    if (service_)
        connect(service_, &WeatherService::changed, this, &WeatherWidget::refresh);
    // A default `Reading` has an empty temperature, which no computed one has, so the first
    // refresh gets past the equality check and fills the card.
    refresh();
}

WeatherWidget::~WeatherWidget() = default;

void WeatherWidget::refresh()
{
    const AppState& state = store_.state();
    // The time comes from the store's clock at this moment; the tick followed in the constructor
    // merely prompts the call.
    Reading next = reading(state.weather, state.weatherReport, store_.clock()(), ViewEnvironment::of(this).widgetPreview);
    // Ticks often change nothing visible; stopping here spares a repaint and leaves a running
    // animation alone.
    if (next == reading_)
        return;
    reading_ = std::move(next);
    const bool animated = !ViewEnvironment::of(this).widgetPreview;
    symbol_->setName(reading_.symbol, animated);
    temperature_->setText(reading_.temperature, animated);
    setAccessibleName(reading_.spoken);
    update();
}

bool WeatherWidget::event(QEvent* event)
{
    // The gallery flag may have changed, and with it the reading. The event still goes on to the
    // base class.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType())
        refresh();
    return DockCardView::event(event);
}

void WeatherWidget::showEvent(QShowEvent* event)
{
    DockCardView::showEvent(event);
    // A gallery card shows samples and must not set off a request.
    if (service_ && !ViewEnvironment::of(this).widgetPreview)
        service_->refreshIfNeeded();
}

void WeatherWidget::paintContent(QPainter& painter, const QRectF& card)
{
    // Scale, theme and font are read anew on each paint, so a change in them needs no more than a
    // repaint.
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QColor primary = weatherCardPrimary(palette, reading_.hasForecast);
    const QColor secondary = kit::secondaryInk(palette);
    const DockFont face = ViewEnvironment::of(this).dockFont;
    const QRectF content = card.adjusted(kWeatherWidgetCardPadding * scale, kWeatherWidgetCardPadding * scale, -kWeatherWidgetCardPadding * scale, -kWeatherWidgetCardPadding * scale);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Top row: the symbol, and the range block at the trailing edge.
    const double symbolSide = kCardSymbolSize * scale;
    symbol_->paint(painter, QRectF(content.topLeft(), QSizeF(symbolSide, symbolSide)),
                   [&](QPainter& on, const QString& name, const QRectF& box) {
                       // The name comes from `symbol_`, since a transition may ask for another
                       // symbol than the current one. The empty source rectangle stands for the
                       // whole pixmap.
                       on.drawPixmap(box, symbolPixmap(name, box.size(), primary, devicePixelRatioF()), QRectF());
                   });
    if (reading_.range) {
        const QFont rangeFont = dockFontFace(face, kCardRangeSize * scale);
        const QFontMetricsF metrics(rangeFont);
        painter.setFont(rangeFont);
        painter.setPen(secondary);
        const QString high = weatherCardText("H %1").arg(reading_.range->high);
        const QString low = weatherCardText("L %1").arg(reading_.range->low);
        const double lineHeight = metrics.height();
        painter.drawText(QRectF(content.left(), content.top(), content.width(), lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, high);
        painter.drawText(QRectF(content.left(), content.top() + lineHeight + kCardRangeSpacing * scale, content.width(),
                                lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, low);
    }

    // From the bottom: the place line, and the temperature above it.
    const QFont placeFont = kit::systemFont(kCardPlaceSize * scale);
    const QFontMetricsF placeMetrics(placeFont);
    const double placeHeight = placeMetrics.height();
    painter.setFont(placeFont);
    painter.setPen(secondary);
    painter.drawText(QRectF(content.left(), content.bottom() - placeHeight, content.width(), placeHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     placeMetrics.elidedText(reading_.place, Qt::ElideRight, content.width()));

    QFont temperatureFont = dockFontFace(face, kCardTemperatureSize * scale);
    const double natural = QFontMetricsF(temperatureFont).horizontalAdvance(reading_.temperature);
    // Shrinks the figures to fit, but not below the minimum: with 200 available, a width of 250
    // gives 0.8, while 400 would give 0.5 and is held at 0.6. The second test prevents a division
    // by zero when the text is empty and the padding leaves a negative width.
    if (natural > content.width() && natural > 0)
        temperatureFont.setPointSizeF(temperatureFont.pointSizeF() *
                                      std::max(kCardTemperatureMinimumScale, content.width() / natural));
    // Measured after the shrinking, so that smaller figures still sit directly on the place line.
    const QFontMetricsF temperatureMetrics(temperatureFont);
    const double temperatureHeight = temperatureMetrics.height();
    const QRectF temperatureRect(content.left(), content.bottom() - placeHeight - temperatureHeight, content.width(),
                                 temperatureHeight);
    if (temperature_->isMoving()) {
        // Counting up: the new figures rise from below.
        painter.save();
        // The figures travel half a line height; the clip keeps them off the place line below.
        painter.setClipRect(temperatureRect);
        temperature_->paint(painter,
                            QPointF(temperatureRect.left(), temperatureRect.top() + temperatureMetrics.ascent()),
                            temperatureFont, primary, -kTemperatureTravel * temperatureHeight);
        painter.restore();
        // Leaves before the still text, which would otherwise be drawn over the moving figures.
        return;
    }
    painter.setFont(temperatureFont);
    painter.setPen(primary);
    // Eliding matters when the text is too wide even at the minimum size.
    painter.drawText(temperatureRect, Qt::AlignLeft | Qt::AlignVCenter,
                     temperatureMetrics.elidedText(reading_.temperature, Qt::ElideRight, content.width()));
}

} // namespace pellorin
