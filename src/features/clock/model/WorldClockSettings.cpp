/*
 * Keeps the list of world-clock zones valid and converts it to and from JSON. A list that is read
 * goes through normalizedZones, while add applies the same rules to one entry at a time; both ask
 * makeTimeZone whether the platform knows the name. The zones field is public, so code that writes
 * to it directly has to keep these rules itself.
 */
#include "features/clock/model/WorldClockSettings.h"

#include "store/coding/JsonCoding.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <optional>

namespace pellorin {

std::optional<QTimeZone> makeTimeZone(const QString& identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    QTimeZone zone(identifier.toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

std::vector<QString> WorldClockSettings::defaultZones(Date now, const QTimeZone& local)
{
    static const std::array<QString, 4> kCandidates{"Europe/London", "America/New_York", "Asia/Tokyo",
                                                    "Australia/Sydney"};
    const QDateTime instant = now.toQDateTime();
    const int localOffset = local.offsetFromUtc(instant);
    std::vector<QString> taken;
    for (const QString& candidate : kCandidates) {
        // An unknown candidate is skipped like one that shares the local offset, so the result may
        // hold fewer than two. With a local offset of zero in winter, London drops out and New
        // York and Tokyo are taken.
        const auto zone = makeTimeZone(candidate);
        if (zone && zone->offsetFromUtc(instant) != localOffset)
            taken.push_back(candidate);
        if (taken.size() == 2)
            break;
    }
    return taken;
}

std::vector<QString> WorldClockSettings::normalizedZones(const std::vector<QString>& zones)
{
    std::vector<QString> kept;
    for (const QString& zone : zones) {
        if (kept.size() == static_cast<std::size_t>(maxZones))
            break;
        // The search for a repeat comes first, so a zone is looked up only for a name not yet
        // kept.
        if (std::find(kept.begin(), kept.end(), zone) == kept.end() && makeTimeZone(zone))
            kept.push_back(zone);
    }
    return kept;
}

void WorldClockSettings::add(const QString& identifier)
{
    if (zones.size() >= static_cast<std::size_t>(maxZones))
        return;
    if (std::find(zones.begin(), zones.end(), identifier) != zones.end())
        return;
    if (!makeTimeZone(identifier))
        return;
    zones.push_back(identifier);
}

void WorldClockSettings::move(const QString& identifier, int offset)
{
    const auto found = std::find(zones.begin(), zones.end(), identifier);
    if (found == zones.end())
        return;
    const auto from = static_cast<std::ptrdiff_t>(found - zones.begin());
    // Signed arithmetic lets a step above the first entry show as a negative index. The two
    // entries trade places and those between stay put: moving A by 2 in A, B, C gives C, B, A.
    const std::ptrdiff_t to = from + offset;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(zones.size()))
        return;
    std::swap(zones[static_cast<std::size_t>(from)], zones[static_cast<std::size_t>(to)]);
}

WorldClockSettings WorldClockSettings::fromJson(const Json& value, Date now, const QTimeZone& local)
{
    const Json& object = coding::object(value);
    const auto readZones = [](const Json& list) {
        return std::optional(coding::readArray(list, coding::readString));
    };
    // The optional tells an absent list from an empty one: the first takes the defaults, the
    // second stays empty. A list that holds only unknown names also ends up empty, not at the
    // defaults.
    const auto zones = coding::lenient(object, "zones", std::optional<std::vector<QString>>(), readZones);
    return WorldClockSettings{zones ? normalizedZones(*zones) : defaultZones(now, local)};
}

Json WorldClockSettings::toJson() const
{
    Json object = Json::object();
    object["zones"] = coding::writeArray(zones, coding::writeString);
    return object;
}

} // namespace pellorin
