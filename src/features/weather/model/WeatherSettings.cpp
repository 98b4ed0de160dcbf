/*
 * Reads and writes the weather options as JSON, leaving the place to WeatherPlace.
 */
#include "features/weather/model/WeatherSettings.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

WeatherSettings WeatherSettings::fromJson(const Json& value, const QLocale& locale)
{
    const Json& object = coding::object(value);
    return WeatherSettings{
        .place = coding::optional(object, "place", WeatherPlace::fromJson),
        .unit = coding::lenient(object, "unit", localeDefaultTemperatureUnit(locale), decodeEnum<TemperatureUnit>),
    };
}

Json WeatherSettings::toJson() const
{
    Json json = Json::object();
    if (place)
        json["place"] = place->toJson();
    // Written even when it equals the locale's default, so a later change of locale does not alter
    // a saved unit.
    json["unit"] = encodeEnum(unit);
    return json;
}

} // namespace pellorin
