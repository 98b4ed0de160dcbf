/*
 * Decodes a place search's JSON body and converts it to WeatherPlace values. decode parses the
 * bytes and hands the tree to fromJson, which reads each result strictly, so one bad result throws
 * and no partial answer comes back. places then caps the number of results, makes their texts fit
 * for display and carries admin1 over as the region.
 */
#include "features/weather/model/OpenMeteoPlaces.h"

#include "base/VisibleText.h"
#include "features/weather/model/WeatherRequests.h"
#include "store/coding/JsonCoding.h"

#include <algorithm>
#include <span>

#include <cmath>

namespace pellorin {

namespace {

// Accepts the limits themselves: latitude 90 passes, 90.5 throws. The finite test is needed for
// NaN, which compares false with everything and would slip past the range test alone.
double placeCoordinate(const Json& value, double limit)
{
    const double degrees = coding::readDouble(value);
    if (!std::isfinite(degrees) || std::fabs(degrees) > limit)
        throw DecodingError("a coordinate out of range");
    return degrees;
}

OpenMeteoPlaces::Result readResult(const Json& value)
{
    const Json& object = coding::object(value);
    return OpenMeteoPlaces::Result{
        .name = coding::readString(coding::required(object, "name")),
        .admin1 = coding::optional(object, "admin1", coding::readString),
        .country = coding::optional(object, "country", coding::readString),
        .latitude = placeCoordinate(coding::required(object, "latitude"), 90),
        .longitude = placeCoordinate(coding::required(object, "longitude"), 180),
    };
}

} // namespace

OpenMeteoPlaces OpenMeteoPlaces::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    OpenMeteoPlaces answer;
    if (const Json* results = coding::member(object, "results"))
        answer.results = coding::readArray(*results, readResult);
    return answer;
}

OpenMeteoPlaces OpenMeteoPlaces::decode(const QByteArray& body)
{
    // The view borrows the body's bytes; passing the size keeps an embedded zero byte from cutting
    // the text short.
    return fromJson(parseJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
}

std::vector<WeatherPlace> OpenMeteoPlaces::places() const
{
    // The search asks for a few places; a longer answer lists no more than that.
    std::vector<WeatherPlace> places;
    // Keeps first(count) within the span, which it must not exceed: eight results give 6, four
    // give 4.
    const std::size_t count = std::min(results.size(), std::size_t{kSearchResultCount});
    places.reserve(count);
    // Names as the views show them: the service's control characters as placeholders.
    const auto shown = [](const std::optional<QString>& text) {
        return text ? std::optional<QString>(visibleLine(*text)) : std::nullopt;
    };
    for (const Result& result : std::span(results).first(count))
        places.push_back({.name = visibleLine(result.name),
                          .region = shown(result.admin1),
                          .country = shown(result.country),
                          .latitude = result.latitude,
                          .longitude = result.longitude});
    return places;
}

} // namespace pellorin
