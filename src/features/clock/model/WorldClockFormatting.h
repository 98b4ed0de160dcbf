#pragma once

#include "store/coding/Date.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <vector>

namespace pellorin {

// The texts and the city search of the world clock: the names shown for a time-zone
// identifier, the catalogue of places the search walks, and how far a city's clock stands
// from the local one. Pure functions over the platform's time-zone database.
namespace WorldClockFormatting {

// The last "/" piece of the identifier with "_" read as a space: Buenos Aires for
// America/Argentina/Buenos_Aires, GMT for GMT.
QString cityName(const QString& identifier);
// The pieces before the city, nearest first, joined with ", ": "Argentina, America" for
// America/Argentina/Buenos_Aires; empty for an identifier without "/".
QString regionName(const QString& identifier);
// Lower case without accents, for matching: "Zürich" gives "zurich".
QString fold(const QString& text);

// One searchable place: its identifier and the folded names the search compares.
struct Place {
    explicit Place(const QString& identifier);

    QString id;
    QString city;
    QString region;
    // `city` split at spaces and hyphens, `region` at spaces and commas; no empty words.
    QStringList cityWords;
    QStringList regionWords;
};

// Every identifier of the platform's list that contains "/", as a place; built on first use.
const std::vector<Place>& places();

// At most `limit` identifiers of `catalogue` matching `query`, best first, leaving out
// `excluding`. A place ranks by its best match: the city begins with the query, a word of
// the city does, the city contains it, a word of the region begins with it, the region
// contains it; ties go by folded city name, then by identifier. A blank query finds nothing.
std::vector<QString> search(const QString& query, const std::vector<QString>& excluding, int limit,
                            const std::vector<Place>& catalogue);

// "Same time", or how far `zone` is ahead of `local` at `at`: "+9h", "+5h 30m", "−45m"
// (a minus sign, U+2212).
QString offsetText(const QTimeZone& zone, const QTimeZone& local, Date at);
// The calendar date `zone` shows at `at`, as days since 1970-01-01.
std::int64_t dayNumber(Date at, const QTimeZone& zone);
// The offset text, with " · Tomorrow" or " · Yesterday" when the city's date differs.
QString relativeText(const QTimeZone& zone, const QTimeZone& local, Date at);

} // namespace WorldClockFormatting

} // namespace pellorin
