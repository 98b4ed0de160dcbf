/*
 * Converts the status card's two options to and from JSON; each key is read independently, so an
 * object holding only one still keeps the other's default.
 */
#include "features/status/model/StatusSettings.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

StatusSettings StatusSettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return StatusSettings{
        .showsPercentage = coding::valueOr(object, "showsPercentage", true, coding::readBool),
        .showsWiFi = coding::valueOr(object, "showsWiFi", true, coding::readBool),
    };
}

Json StatusSettings::toJson() const
{
    return Json{{"showsPercentage", showsPercentage}, {"showsWiFi", showsWiFi}};
}

} // namespace pellorin
