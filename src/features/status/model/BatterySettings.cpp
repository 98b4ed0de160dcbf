/*
 * Converts the battery card's option to and from a JSON object; both directions must use the same
 * key for a saved choice to survive.
 */
#include "features/status/model/BatterySettings.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

BatterySettings BatterySettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return BatterySettings{.showsPercentage = coding::valueOr(object, "showsPercentage", true, coding::readBool)};
}

Json BatterySettings::toJson() const
{
    return Json{{"showsPercentage", showsPercentage}};
}

} // namespace pellorin
