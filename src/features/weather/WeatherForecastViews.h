#pragma once

#include "features/weather/model/WeatherReport.h"
#include "flyout/FlyoutRows.h"
#include "store/coding/Date.h"

#include <QString>

#include <utility>
#include <vector>

namespace pellorin {

// The three read-only drawings of a stored forecast in the weather flyout, one under the
// other, each on a row card: the current conditions, the next twelve hours two hours apart,
// and up to seven days with bars on the week's shared scale. The flyout hands each the report,
// the unit and the time; they change nothing.
class WeatherForecastView : public FlyoutRowCard {
    Q_OBJECT

public:
    void setForecast(const WeatherReport& report, TemperatureUnit unit, Date now);

    QSize minimumSizeHint() const override;

protected:
    explicit WeatherForecastView(QWidget* parent);
    bool event(QEvent* event) override;

    WeatherReport report_{};
    TemperatureUnit unit_ = TemperatureUnit::celsius;
    Date now_{};
};

// The condition symbol, the temperature and condition text, today's high and low, and the
// detail line.
class WeatherNow final : public WeatherForecastView {
    Q_OBJECT

public:
    explicit WeatherNow(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Up to six columns: the hours at positions 0, 2, 4, 6, 8 and 10 from the current one on.
class WeatherHours final : public WeatherForecastView {
    Q_OBJECT

public:
    struct Column {
        QString label;
        QString symbol;
        QString degrees;
        bool operator==(const Column&) const = default;
    };
    // "Now", then each hour in the locale's hour format at the place.
    static std::vector<Column> columns(const WeatherReport& report, TemperatureUnit unit, Date now);

    explicit WeatherHours(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Up to seven day rows: the day, its symbol, its chance of rain, its low, its bar and its
// high.
class WeatherWeek final : public WeatherForecastView {
    Q_OBJECT

public:
    // Where a day's bar starts and ends, as fractions of the bar's width, on the week's scale
    // (lo, hi): 0 <= start <= end <= 1; the middle for a week without span.
    static std::pair<double, double> barSpan(const WeatherReport::Day& day, double lo, double hi);
    // "Today" for the first day, then the weekday at the place.
    static QString dayLabel(const WeatherReport& report, std::size_t index);
    // "20%" from 20 on, empty below or without a chance.
    static QString rainText(const WeatherReport::Day& day);

    explicit WeatherWeek(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pellorin
