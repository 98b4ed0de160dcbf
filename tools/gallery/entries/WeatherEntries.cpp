/*
 * Registers gallery entries for the weather card and the weather flyout in their various states,
 * such as no place, fetching, a forecast, a problem and search results. A WeatherLook describes
 * the state; WeatherSample writes the place, unit and report into its store, creates a service
 * over that store, puts the service into the wanted state and then builds one view. The forecast
 * is made as JSON text and passed through the OpenMeteoForecast decoder, so the views get a report
 * built from decoded data. Clock and report are fixed, and the views are deleted before the
 * service.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/weather/WeatherFlyout.h"
#include "features/weather/WeatherService.h"
#include "features/weather/WeatherWidget.h"
#include "features/weather/model/OpenMeteoForecast.h"
#include "store/AppStore.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using namespace pellorin;

// 2026-03-01 14:37 at the place (UTC+1).
const Date kWeatherNow = *Date::fromIsoText("2026-03-01T13:37:00Z");
const WeatherPlace kWeatherOslo{.name = "Oslo", .region = "Oslo", .country = "Norway", .latitude = 59.91273, .longitude = 10.74609};

WeatherReport weatherSampleReport()
{
    QByteArray times, temperatures, codes, days;
    for (int hour = 0; hour < 48; ++hour) {
        const char* sep = hour ? "," : "";
        // hour / 24 picks the day and hour % 24 the padded hour, so 31 becomes "2026-03-02T07:00".
        // The text bears no zone; the body's offset of 3600 seconds places it.
        times += QByteArray(sep) + "\"2026-03-0" + QByteArray::number(1 + hour / 24) + "T" +
                 QByteArray::number(hour % 24).rightJustified(2, '0') + ":00\"";
        // The temperature climbs to noon and falls again: -2 at hour 0, 8.8 at 12, 7.9 at 13 and
        // -1.1 at 23, with the second day repeating the first.
        temperatures += QByteArray(sep) + QByteArray::number(-2 + (hour % 24 > 12 ? 24 - hour % 24 : hour % 24) * 0.9);
        // The test for 5 comes first, so hour 15, divisible by both 5 and 3, gets 61; hour 3 gets
        // 3 and hour 1 gets 1.
        codes += QByteArray(sep) + QByteArray(hour % 5 == 0 ? "61" : hour % 3 == 0 ? "3" : "1");
        // Hours 7 to 17 count as day; 18 is already night.
        days += QByteArray(sep) + QByteArray(hour % 24 >= 7 && hour % 24 < 18 ? "1" : "0");
    }
    // All hourly lists have 48 entries and all daily lists 7, matched by position. The sixth day's
    // precipitation is null, so the decoder has to cope with a missing value.
    const QByteArray body = R"({"utc_offset_seconds": 3600, "current": {"temperature_2m": 7.6, "apparent_temperature": 4.9,
        "weather_code": 2, "is_day": 1, "relative_humidity_2m": 72, "wind_speed_10m": 14.2}, "hourly": {"time": [)" +
                            times + R"(], "temperature_2m": [)" + temperatures + R"(], "weather_code": [)" + codes +
                            R"(], "is_day": [)" + days + R"(]}, "daily": {"time": ["2026-03-01", "2026-03-02",
        "2026-03-03", "2026-03-04", "2026-03-05", "2026-03-06", "2026-03-07"], "weather_code": [2, 61, 3, 0, 71, 95, 45],
        "temperature_2m_max": [9, 6, 8, 11, 1, 7, 5], "temperature_2m_min": [-1, 2, 1, 3, -6, 0, -2],
        "precipitation_probability_max": [5, 80, 20, 19, 60, null, 0]}})";
    // The report is stamped three minutes before the store's clock.
    return makeWeatherReport(kWeatherOslo, kWeatherNow.addingSeconds(-180), OpenMeteoForecast::decode(body));
}

// The entries name the fields they set, and designated initializers must keep the order of
// declaration.
struct WeatherLook {
    std::optional<WeatherPlace> place;
    bool report = false;
    bool fetching = false;
    std::vector<WeatherPlace> results{};
    std::optional<QString> problem{};
    TemperatureUnit unit = TemperatureUnit::celsius;
};

// A weather card or flyout over a store and a service of its own, in the look of the canvas.
class WeatherSample : public gallery::StoreSample {
public:
    WeatherSample(const WeatherLook& look, bool card, bool preview)
        : StoreSample(gallery::sampleStore(kWeatherNow))
    {
        ViewEnvironment::setDockScale(this, 0.8);
        AppState state = store().state();
        state.weather.place = look.place;
        state.weather.unit = look.unit;
        if (look.report)
            state.weatherReport = weatherSampleReport();
        store().setState(state);
        // The service is made once the store holds its final state, and gets its preview state
        // before a view can read it.
        service_ = std::make_unique<WeatherService>(store(), WeatherService::Options{});
        service_->setPreviewState(look.fetching, look.results, false, look.problem);
        ViewEnvironment::setWidgetPreview(this, preview);
        if (card) {
            // The card gets no service, so fetching, results and problem can show only in the
            // flyout.
            auto* view = new WeatherWidget(store(), nullptr, [] {}, this);
            view->setGeometry(QRect(QPoint(12, 12), view->sizeHint()));
            setFixedSize(view->sizeHint() + QSize(24, 24));
        } else {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new WeatherFlyout(store(), service_.get(), this));
            // Keeps the window's first focus out of the search field; the flyout must be built by
            // now for its fields to be found.
            for (QLineEdit* field : findChildren<QLineEdit*>())
                field->setFocusPolicy(Qt::ClickFocus);
        }
    }
    // service_ is destroyed before QWidget would delete the children, so the flyout that points to
    // it has to go here.
    ~WeatherSample() override { gallery::deleteChildWidgets(this); }

private:
    std::unique_ptr<WeatherService> service_;
};

// Covers two places of the same name, a place without a region and one with neither region nor
// country. It copies kWeatherOslo, which must stay defined above it in this file to be initialized
// first.
const std::vector<WeatherPlace> kWeatherResults{
    kWeatherOslo,
    {.name = "Oslo", .region = "North Dakota", .country = "United States", .latitude = 48.19, .longitude = -97.13},
    {.name = "Osłonin", .country = "Poland", .latitude = 51.9, .longitude = 16.3},
    {.name = "Oslob", .latitude = 9.5, .longitude = 123.4},
};

} // namespace

// The look comes last as variadic arguments because the preprocessor splits a braced list at its
// commas; __VA_ARGS__ puts it together again after WeatherLook.
#define WEATHER_CARD_ENTRY(id, name, preview, ...) \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<WeatherSample>(WeatherLook __VA_ARGS__, true, preview); }, {}, false})
#define WEATHER_FLYOUT_ENTRY(id, name, ...) \
    PELLORIN_GALLERY_ENTRY(id, {name, "flyout", [] { return std::make_unique<WeatherSample>(WeatherLook __VA_ARGS__, false, false); }})

WEATHER_CARD_ENTRY(weatherCardNoPlace, "weather-card-no-place", false, {});
// Differs from the entry above only in the preview flag; the look is just as empty.
WEATHER_CARD_ENTRY(weatherCardSample, "weather-card-gallery-sample", true, {});
WEATHER_CARD_ENTRY(weatherCardNotFetched, "weather-card-not-fetched", false, {.place = kWeatherOslo});
WEATHER_CARD_ENTRY(weatherCardForecast, "weather-card-forecast", false, {.place = kWeatherOslo, .report = true});
WEATHER_CARD_ENTRY(weatherCardFahrenheit, "weather-card-forecast-fahrenheit", false,
                   {.place = kWeatherOslo, .report = true, .unit = TemperatureUnit::fahrenheit});

WEATHER_FLYOUT_ENTRY(weatherFlyoutNoPlace, "weather-flyout-no-place", {});
WEATHER_FLYOUT_ENTRY(weatherFlyoutFetching, "weather-flyout-fetching", {.place = kWeatherOslo, .fetching = true});
WEATHER_FLYOUT_ENTRY(weatherFlyoutForecast, "weather-flyout-forecast", {.place = kWeatherOslo, .report = true});
// No report is set, so the problem is shown without a forecast to fall back on.
WEATHER_FLYOUT_ENTRY(weatherFlyoutProblem, "weather-flyout-problem",
                     {.place = kWeatherOslo, .problem = QStringLiteral("Could not get the weather: this computer looks to be offline. It will try again on its own.")});
WEATHER_FLYOUT_ENTRY(weatherFlyoutResults, "weather-flyout-search-results", {.place = kWeatherOslo, .report = true, .results = kWeatherResults});
