#pragma once

#include "features/weather/model/WeatherPlace.h"
#include "store/coding/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pellorin {

// The place search's answer: "results", missing or null when nothing was found. A result
// without its name or coordinates, or with a value of the wrong type, fails the whole answer
// (DecodingError).
struct OpenMeteoPlaces {
    struct Result {
        QString name{};
        std::optional<QString> admin1{};
        std::optional<QString> country{};
        double latitude = 0;
        double longitude = 0;
    };

    std::vector<Result> results{};

    static OpenMeteoPlaces fromJson(const Json& value);
    static OpenMeteoPlaces decode(const QByteArray& body);

    // One place per result, in the answer's order, at most the six a search asks for;
    // nothing filtered or sorted.
    std::vector<WeatherPlace> places() const;
};

} // namespace pellorin
