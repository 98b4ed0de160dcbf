/*
 * Converts assets and the assets option to and from JSON. Reader and writer spell the same keys
 * separately, so a key renamed in one must be renamed in the other, or saved values are no longer
 * found.
 */
#include "features/money/model/Asset.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

Asset Asset::fromJson(const Json& value)
{
    coding::object(value);
    Asset asset;
    asset.id = coding::readUuid(coding::required(value, "id"));
    asset.name = coding::readString(coding::required(value, "name"));
    asset.amount = coding::readDecimal(coding::required(value, "amount"));
    asset.updatedAt = coding::readDate(coding::required(value, "updatedAt"));
    return asset;
}

Json Asset::toJson() const
{
    Json result = Json::object();
    result["id"] = coding::writeUuid(id);
    result["name"] = coding::writeString(name);
    result["amount"] = coding::writeDecimal(amount);
    result["updatedAt"] = coding::writeDate(updatedAt);
    return result;
}

AssetsSettings AssetsSettings::fromJson(const Json& value)
{
    coding::object(value);
    AssetsSettings settings;
    // Goes through `lenient` with false as the fallback, while the asset's own keys go through
    // `required`.
    settings.hiddenOnDock = coding::lenient(value, "hiddenOnDock", false, coding::readBool);
    return settings;
}

Json AssetsSettings::toJson() const
{
    Json result = Json::object();
    result["hiddenOnDock"] = hiddenOnDock;
    return result;
}

} // namespace pellorin
