#pragma once

#include "dock/DockCardView.h"
#include "features/weather/model/WeatherReport.h"
#include "features/weather/model/WeatherSettings.h"
#include "store/coding/Date.h"

#include <QString>

#include <functional>
#include <optional>

namespace pellorin {

class AppStore;
class RollingText;
class SymbolReplace;
class WeatherService;

// The weather card: the condition symbol, today's high and low, the temperature in large
// figures and the place, from the stored report of the chosen place; a muted placeholder
// without one, sample figures in the gallery. Coming into view asks the service (when there
// is one) to refresh if its rules call for it; it never fetches or writes by itself.
class WeatherWidget final : public DockCardView {
    Q_OBJECT

public:
    // What the card shows, worked out afresh on every redraw.
    struct Reading {
        struct Range {
            QString high;
            QString low;
            bool operator==(const Range&) const = default;
        };
        QString symbol{};
        QString temperature{};
        std::optional<Range> range{};
        QString place{};
        bool hasForecast = false;
        QString spoken{};

        bool operator==(const Reading&) const = default;
    };

    static Reading reading(const WeatherSettings& settings, const std::optional<WeatherReport>& report, Date now,
                           bool preview);
    // The reading of a report for the chosen place.
    static Reading reading(const WeatherReport& report, TemperatureUnit unit, Date now);

    WeatherWidget(AppStore& store, WeatherService* service, std::function<void()> onTap, QWidget* parent = nullptr);
    ~WeatherWidget() override;

    const Reading& currentReading() const { return reading_; }
    // The symbol and the temperature as drawn: a new symbol comes in with the replace
    // transition, a new temperature rolls in (counting up) on a spring of response 0.45 s and
    // damping fraction 0.85.
    const SymbolReplace& symbolView() const { return *symbol_; }
    const RollingText& temperatureView() const { return *temperature_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    WeatherService* service_;
    Reading reading_;
    SymbolReplace* symbol_;
    RollingText* temperature_;
};

// Whole degrees of `celsius` in `unit` with the degree sign: "21°", "-1°".
QString degreesText(TemperatureUnit unit, double celsius);

} // namespace pellorin
