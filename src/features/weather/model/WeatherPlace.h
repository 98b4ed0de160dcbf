#pragma once

#include "store/coding/Json.h"

#include <QString>

#include <optional>

namespace pellorin {

// A place a forecast can be fetched for. Equality is exact, coordinates included.
struct WeatherPlace {
    QString name{};
    std::optional<QString> region{}; // first-level region (state, province)
    std::optional<QString> country{};
    double latitude = 0;  // degrees north
    double longitude = 0; // degrees east

    bool operator==(const WeatherPlace&) const = default;

    // "name", "latitude" and "longitude" are required; "region" and "country" are optional.
    static WeatherPlace fromJson(const Json& value);
    Json toJson() const;

    // The name, then ", " and the region (or the country when there is no region); an
    // empty part is left out with its separator.
    QString title() const;
};

} // namespace pellorin
