/*
 * Reads and writes a place as JSON and builds its title. Absent optionals are left out on writing,
 * so they read back as absent.
 */
#include "features/weather/model/WeatherPlace.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

WeatherPlace WeatherPlace::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return WeatherPlace{
        .name = coding::readString(coding::required(object, "name")),
        .region = coding::optional(object, "region", coding::readString),
        .country = coding::optional(object, "country", coding::readString),
        .latitude = coding::readDouble(coding::required(object, "latitude")),
        .longitude = coding::readDouble(coding::required(object, "longitude")),
    };
}

Json WeatherPlace::toJson() const
{
    Json json = Json::object();
    json["name"] = coding::writeString(name);
    if (region)
        json["region"] = coding::writeString(*region);
    if (country)
        json["country"] = coding::writeString(*country);
    json["latitude"] = coding::writeDouble(latitude);
    json["longitude"] = coding::writeDouble(longitude);
    return json;
}

QString WeatherPlace::title() const
{
    // The country counts only when the region is absent, not when it is present but empty: "Bern"
    // with an empty region gives "Bern", whatever the country; with no region and the country
    // "Switzerland" it gives "Bern, Switzerland".
    const QString second = region ? *region : country.value_or(QString());
    if (name.isEmpty())
        return second;
    if (second.isEmpty())
        return name;
    return name + QStringLiteral(", ") + second;
}

} // namespace pellorin
