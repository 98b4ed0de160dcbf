#pragma once

#include "store/coding/Date.h"
#include "store/coding/Json.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace pellorin {

// The cities of the world clock, as time-zone identifiers in the user's order; the first
// two are the ones on the card. Every entry names a known time zone, none occurs twice,
// and there are at most maxZones of them. An empty list is a valid choice.
struct WorldClockSettings {
    static constexpr int maxZones = 8;

    // Empty by default: the fresh state fills it from defaultZones with the store's clock.
    std::vector<QString> zones;

    bool operator==(const WorldClockSettings&) const = default;

    // The first two of London, New York, Tokyo and Sydney whose offset from UTC at `now`
    // differs from the local zone's.
    static std::vector<QString> defaultZones(Date now, const QTimeZone& local);
    // Drops unknown identifiers and repeats (the first one stays), then keeps at most maxZones.
    static std::vector<QString> normalizedZones(const std::vector<QString>& zones);

    // Appends `identifier` unless the list is full, already holds it, or no zone has that name.
    void add(const QString& identifier);
    // Swaps `identifier` with the entry `offset` places away (-1 up, +1 down); nothing when the
    // identifier is not listed or that place lies outside the list.
    void move(const QString& identifier, int offset);

    // A missing, null or malformed "zones" gives the default list of `now` and `local`.
    static WorldClockSettings fromJson(const Json& value, Date now, const QTimeZone& local);
    Json toJson() const;
};

// The zone of an identifier, or none when the platform knows no such zone (an empty
// identifier names none, though Qt would read it as the system zone). Links such as
// Asia/Calcutta are zones too.
std::optional<QTimeZone> makeTimeZone(const QString& identifier);

} // namespace pellorin
