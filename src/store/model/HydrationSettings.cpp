/*
 * Converts the reminder interval to and from a JSON object whose single key, intervalMinutes,
 * reader and writer must spell alike.
 */
#include "store/model/HydrationSettings.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

HydrationSettings HydrationSettings::fromJson(const Json& value)
{
    return {coding::readInt64(coding::required(coding::object(value), "intervalMinutes"))};
}

Json HydrationSettings::toJson() const
{
    Json object = Json::object();
    object["intervalMinutes"] = intervalMinutes;
    return object;
}

} // namespace pellorin
