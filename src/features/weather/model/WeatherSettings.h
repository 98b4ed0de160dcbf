#pragma once

#include "features/weather/model/TemperatureUnit.h"
#include "features/weather/model/WeatherPlace.h"
#include "store/coding/Json.h"

#include <QLocale>

#include <optional>

namespace pellorin {

// The user's weather options: the place shown and the unit temperatures are shown in.
struct WeatherSettings {
    std::optional<WeatherPlace> place{}; // none until the user picks one
    TemperatureUnit unit = localeDefaultTemperatureUnit(QLocale());

    bool operator==(const WeatherSettings&) const = default;

    // Lenient about the unit (missing or unreadable gives the default of `locale`),
    // strict about the place (present but unreadable fails).
    static WeatherSettings fromJson(const Json& value, const QLocale& locale = QLocale());
    Json toJson() const;
};

} // namespace pellorin
