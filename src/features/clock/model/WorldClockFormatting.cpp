/*
 * Turns time-zone identifiers into display names, searches a catalogue of them, and words how a
 * zone's clock differs from the local one. The search matches on folded text: a Place folds its
 * names and splits them into words once, when it is built, and search folds the query the same way
 * before ranking each place against it. The relative text joins the offset with a comparison of
 * two day numbers, both taken at the same instant.
 */
#include "features/clock/model/WorldClockFormatting.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pellorin::WorldClockFormatting {

namespace {

QStringList pieces(const QString& identifier)
{
    return identifier.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString spaced(QString piece)
{
    return piece.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// `text` split at any of `separators`, without empty words.
QStringList words(const QString& text, const QString& separators)
{
    // A word is closed at a separator or at the end of the text. The two emptiness tests keep
    // doubled, leading and trailing separators from adding empty words, so ", " between two
    // regions counts as one break.
    QStringList found;
    QString word;
    for (const QChar c : text) {
        if (separators.contains(c)) {
            if (!word.isEmpty())
                found << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        found << word;
    return found;
}

bool anyBeginsWith(const QStringList& list, const QString& query)
{
    return std::any_of(list.begin(), list.end(), [&](const QString& word) { return word.startsWith(query); });
}

// The rank of `place` for `query`, or -1 when it does not match.
int rank(const Place& place, const QString& query)
{
    // The tests run from best to worst and the first hit wins, so their order is the ranking. For
    // "new york", the query "new" gives 0, "york" gives 1 and "or" gives 2. The words hold no
    // spaces, so a query with a space can match only through the whole city or region.
    if (place.city.startsWith(query))
        return 0;
    if (anyBeginsWith(place.cityWords, query))
        return 1;
    if (place.city.contains(query))
        return 2;
    if (anyBeginsWith(place.regionWords, query))
        return 3;
    if (place.region.contains(query))
        return 4;
    return -1;
}

} // namespace

QString cityName(const QString& identifier)
{
    const QStringList parts = pieces(identifier);
    // An identifier with no pieces, such as an empty one, is used as it stands, because last()
    // needs a non-empty list.
    return spaced(parts.isEmpty() ? identifier : parts.last());
}

QString regionName(const QString& identifier)
{
    const QStringList parts = pieces(identifier);
    QStringList region;
    // The index is signed, so an identifier with one piece or none starts below zero and the loop
    // does not run.
    for (qsizetype i = parts.size() - 2; i >= 0; --i)
        region << spaced(parts[i]);
    return region.join(QStringLiteral(", "));
}

QString fold(const QString& text)
{
    // Decomposition splits "ü" into "u" and a combining mark, and the loop then drops the mark. A
    // letter that has no such decomposition, for example "ø", keeps its form.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept += c;
    }
    return kept.toCaseFolded();
}

// The word lists are built from the already folded members, so city and region must stay declared
// before them in the struct: members are initialised in order of declaration.
Place::Place(const QString& identifier)
    : id(identifier)
    , city(fold(cityName(identifier)))
    , region(fold(regionName(identifier)))
    , cityWords(words(city, QStringLiteral(" -")))
    , regionWords(words(region, QStringLiteral(" ,")))
{
}

const std::vector<Place>& places()
{
    static const std::vector<Place> catalogue = [] {
        std::vector<Place> made;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
            if (id.contains('/'))
                made.emplace_back(QString::fromUtf8(id));
        }
        return made;
    }();
    return catalogue;
}

std::vector<QString> search(const QString& query, const std::vector<QString>& excluding, int limit,
                            const std::vector<Place>& catalogue)
{
    QString typed = query;
    // Identifiers are catalogued with spaces, so a typed "New_York" has to become "new york" to
    // match. Trimming comes last and turns a query of blanks or underscores into an empty one.
    const QString folded = fold(typed.replace(QLatin1Char('_'), QLatin1Char(' '))).trimmed();
    // A limit below 1 must stop here, since the cast to an unsigned size further down would make a
    // negative one huge.
    if (folded.isEmpty() || limit <= 0)
        return {};

    struct Match {
        int rank;
        // Points into the caller's catalogue, which outlives the matches as they exist only during
        // the call.
        const Place* place;
    };
    std::vector<Match> matches;
    for (const Place& place : catalogue) {
        if (std::find(excluding.begin(), excluding.end(), place.id) != excluding.end())
            continue;
        if (const int r = rank(place, folded); r >= 0)
            matches.push_back({r, &place});
    }
    const auto before = [](const Match& a, const Match& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.place->city != b.place->city)
            return a.place->city < b.place->city;
        return a.place->id < b.place->id;
    };
    const std::size_t count = std::min(matches.size(), static_cast<std::size_t>(limit));
    // Only the first `count` matches are put in order; the rest stay unsorted and are not read.
    std::partial_sort(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(count), matches.end(), before);
    std::vector<QString> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(matches[i].place->id);
    return ids;
}

QString offsetText(const QTimeZone& zone, const QTimeZone& local, Date at)
{
    const QDateTime instant = at.toQDateTime();
    // The difference is in seconds, with both offsets taken at one instant so that daylight saving
    // counts on either side. 19800 gives 5 hours and 30 minutes, "+5h 30m"; -2700 gives "−45m".
    const int d = zone.offsetFromUtc(instant) - local.offsetFromUtc(instant);
    if (d == 0)
        return QCoreApplication::translate("WorldClockFormatting", "Same time");
    const QString sign = d > 0 ? QStringLiteral("+") : QString(QChar(0x2212));
    const int a = std::abs(d);
    const int hours = a / 3600;
    const int minutes = (a / 60) % 60;
    if (minutes == 0)
        return sign + QString::number(hours) + QLatin1Char('h');
    if (a >= 3600)
        return sign + QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) + QLatin1Char('m');
    return sign + QString::number(minutes) + QLatin1Char('m');
}

std::int64_t dayNumber(Date at, const QTimeZone& zone)
{
    const QDate date = at.toQDateTime().toTimeZone(zone).date();
    // Without a valid date in the zone, the count falls back to the whole UTC days of the instant.
    if (!date.isValid())
        return static_cast<std::int64_t>(std::floor(at.secondsSinceEpoch() / 86400));
    return date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
}

QString relativeText(const QTimeZone& zone, const QTimeZone& local, Date at)
{
    const QString offset = offsetText(zone, local, at);
    const std::int64_t city = dayNumber(at, zone);
    const std::int64_t here = dayNumber(at, local);
    // Day numbers are compared rather than clock times. At 20:00 in London in winter it is 05:00
    // the next day in Tokyo, which gives "+9h · Tomorrow".
    if (city < here)
        return offset + QStringLiteral(" · ") + QCoreApplication::translate("WorldClockFormatting", "Yesterday");
    if (city > here)
        return offset + QStringLiteral(" · ") + QCoreApplication::translate("WorldClockFormatting", "Tomorrow");
    return offset;
}

} // namespace pellorin::WorldClockFormatting
