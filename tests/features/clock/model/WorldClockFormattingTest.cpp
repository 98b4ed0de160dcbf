/*
 * Pins the text side of the world clock: city and region names taken from zone identifiers, the
 * folded catalogue entries, the ranked search over them, and the offset and day texts. Exact
 * orders are tested on a small hand-made catalogue; the system's own catalogue is checked more
 * loosely, since its contents depend on the time zone data. The texts about time take a fixed
 * instant, so the results don't hang on the day the tests run.
 */
#include "features/clock/model/WorldClockFormatting.h"

#include "support/Literals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace pellorin;
using pellorin::test::zone;
using namespace pellorin::WorldClockFormatting;
using Ids = std::vector<QString>;

namespace {

// The parsed date is dereferenced unchecked, so the text has to be a valid ISO instant.
Date at(const char* iso)
{
    return *Date::fromIsoText(iso);
}

// Negative offsets are written with the Unicode minus sign and not the hyphen of the keyboard; a
// text with a plain "-" would not compare equal.
const QString kMinus(QChar(0x2212));

// Place works out its folded names and words from the identifier, so the ids are all a test
// catalogue needs.
std::vector<Place> catalogueOf(std::initializer_list<const char*> ids)
{
    std::vector<Place> made;
    for (const char* id : ids)
        made.emplace_back(QString::fromUtf8(id));
    return made;
}

} // namespace

TEST(WorldClockFormatting, NamesTheCityAndTheRegionOfAnIdentifier)
{
    // The last part of the path is the city, with underscores turned into spaces, and the parts
    // before it are the region, nearest first. "America/Argentina/Buenos_Aires" thus gives
    // "Argentina, America". A name without a slash has an empty region, and empty parts, as in the
    // doubled and trailing slashes of the last case, are skipped.
    const struct {
        const char* id;
        const char* city;
        const char* region;
    } cases[] = {
        {"America/Argentina/Buenos_Aires", "Buenos Aires", "Argentina, America"},
        {"America/Indiana/Indianapolis", "Indianapolis", "Indiana, America"},
        {"Asia/Tokyo", "Tokyo", "Asia"},
        {"Europe/London", "London", "Europe"},
        {"GMT", "GMT", ""},
        {"America//Port-au-Prince/", "Port-au-Prince", "America"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cityName(QString::fromUtf8(c.id)), QString::fromUtf8(c.city)) << c.id;
        EXPECT_EQ(regionName(QString::fromUtf8(c.id)), QString::fromUtf8(c.region)) << c.id;
    }
}

TEST(WorldClockFormatting, FoldsCaseAndAccentsAndSplitsWords)
{
    EXPECT_EQ(fold(QStringLiteral("São Paulo")), QStringLiteral("sao paulo"));
    EXPECT_EQ(fold(QStringLiteral("ZÜRICH")), QStringLiteral("zurich"));
    const Place haiti(QStringLiteral("America/Port-au-Prince"));
    EXPECT_EQ(haiti.city, QStringLiteral("port-au-prince"));
    // The hyphen stays in the folded city but divides its words, so a search can match at "prince"
    // as the beginning of a word.
    EXPECT_EQ(haiti.cityWords, (QStringList{"port", "au", "prince"}));
    const Place baires(QStringLiteral("America/Argentina/Buenos_Aires"));
    EXPECT_EQ(baires.region, QStringLiteral("argentina, america"));
    EXPECT_EQ(baires.regionWords, (QStringList{"argentina", "america"}));
}

TEST(WorldClockFormatting, TheCatalogueHoldsTheSystemsCitiesOnly)
{
    const std::vector<Place>& all = places();
    const auto has = [&](const char* id) {
        return std::any_of(all.begin(), all.end(), [&](const Place& p) { return p.id == QLatin1String(id); });
    };
    EXPECT_GT(all.size(), 300u);
    EXPECT_TRUE(has("Europe/Stockholm"));
    EXPECT_TRUE(has("America/Argentina/Buenos_Aires"));
    EXPECT_TRUE(has("Asia/Kathmandu"));
    // The slash rule keeps out identifiers such as "GMT", which name no city.
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const Place& p) { return p.id.contains(QLatin1Char('/')); }));
    // The same address on a second call: the catalogue is returned by reference and not built
    // again.
    EXPECT_EQ(&places(), &all);
}

TEST(WorldClockFormatting, SearchRanksFoldedMatches)
{
    // Only the head of the results is compared, because other zones of the system may match
    // further down. The queries show that case, accents, underscores and surrounding white space
    // make no difference.
    const struct {
        const char* query;
        Ids excluding;
        Ids firstResults;
    } cases[] = {
        {"york", {}, {"America/New_York"}},
        {"new y", {}, {"America/New_York"}},
        {"ZÜR", {}, {"Europe/Zurich"}},
        {"zur", {}, {"Europe/Zurich"}},
        {"Zurich", {}, {"Europe/Zurich"}},
        {"buenos_aires", {}, {"America/Argentina/Buenos_Aires"}},
        {"  stockholm\n", {}, {"Europe/Stockholm"}},
    };
    for (const auto& c : cases) {
        const Ids found = search(QString::fromUtf8(c.query), c.excluding, 6, places());
        // Guards the iterator range below, which would run past the end if there were fewer
        // results than expected.
        ASSERT_GE(found.size(), c.firstResults.size()) << c.query;
        EXPECT_EQ(Ids(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(c.firstResults.size())),
                  c.firstResults)
            << c.query;
    }
    for (const char* blank : {"", "   ", " \n\t"})
        EXPECT_TRUE(search(QString::fromUtf8(blank), {}, 6, places()).empty()) << blank;
    EXPECT_TRUE(search(QStringLiteral("london"), {}, 0, places()).empty());
    // Excluding is by identifier; other places that match the query may still be found, so the
    // test looks for this one id alone.
    const Ids london = search(QStringLiteral("london"), {"Europe/London"}, 6, places());
    EXPECT_TRUE(std::find(london.begin(), london.end(), QStringLiteral("Europe/London")) == london.end());
}

// The query "y" shows the ranks at work: Yerevan begins with it (0), New York has a word that does
// (1), and Louisville is found through "kentucky" in its region (4). The better rank comes first
// whatever the order of the catalogue.
TEST(WorldClockFormatting, SearchOrdersByRankThenCityThenIdentifier)
{
    const std::vector<Place> catalogue =
        catalogueOf({"America/Louisville", "America/Kentucky/Louisville", "Europe/Vilnius", "Asia/Kolkata",
                     "America/Argentina/Salta", "America/Argentina/Cordoba", "America/New_York", "Asia/Yerevan"});
    // Both have the same rank and the same city, so the identifier decides: "America/K" sorts
    // before "America/L".
    EXPECT_EQ(search(QStringLiteral("louisville"), {}, 6, catalogue),
              (Ids{"America/Kentucky/Louisville", "America/Louisville"}));
    // Rank 0 (city begins), 1 (a city word begins), 2 (city contains), 3 (a region word begins).
    EXPECT_EQ(search(QStringLiteral("ye"), {}, 6, catalogue), (Ids{"Asia/Yerevan"}));
    // Then 4 (the region contains it): kentucky, america.
    EXPECT_EQ(search(QStringLiteral("y"), {}, 6, catalogue),
              (Ids{"Asia/Yerevan", "America/New_York", "America/Kentucky/Louisville"}));
    EXPECT_EQ(search(QStringLiteral("ol"), {}, 6, catalogue), (Ids{"Asia/Kolkata"}));
    // Both match by a region word, so the city orders them and Cordoba comes before Salta, the
    // reverse of the catalogue.
    EXPECT_EQ(search(QStringLiteral("argentina"), {}, 6, catalogue),
              (Ids{"America/Argentina/Cordoba", "America/Argentina/Salta"}));
    // All five American entries match inside "america". They are sorted before the limit cuts
    // them: Cordoba, the two Louisvilles, then New York and Salta, which fall away at 3.
    EXPECT_EQ(search(QStringLiteral("meric"), {}, 3, catalogue),
              (Ids{"America/Argentina/Cordoba", "America/Kentucky/Louisville", "America/Louisville"}));
    EXPECT_EQ(search(QStringLiteral("ville"), {}, 6, catalogue),
              (Ids{"America/Kentucky/Louisville", "America/Louisville"}));
}

TEST(WorldClockFormatting, SearchOfTheSystemCatalogueStopsAtTheLimit)
{
    const Ids argentina = search(QStringLiteral("argentina"), {}, 6, places());
    ASSERT_EQ(argentina.size(), 6u);
    for (const QString& id : argentina)
        EXPECT_TRUE(id.startsWith(QStringLiteral("America/Argentina/"))) << id.toStdString();
    // With room for 100 there are more than six, so the six above were cut by the limit and not by
    // a lack of matches.
    EXPECT_EQ(search(QStringLiteral("argentina"), {}, 100, places()).size() > 6, true);
}

TEST(WorldClockFormatting, OffsetTextsAtTheInstant)
{
    // The offset is taken at the given instant, not fixed per pair: Kolkata is at +5:30 all year,
    // while London is at 0 in January and +1 in July, hence 5h 30m and then 4h 30m. A part that is
    // zero is left out, so Kathmandu against Kolkata, 5:45 less 5:30, reads "+15m". Two names for
    // one zone read as the same time.
    const struct {
        const char* city;
        const char* local;
        const char* when;
        QString text;
    } cases[] = {
        {"Asia/Kolkata", "Europe/London", "2021-01-15T12:00:00Z", QStringLiteral("+5h 30m")},
        {"Asia/Kolkata", "Europe/London", "2021-07-15T12:00:00Z", QStringLiteral("+4h 30m")},
        {"Asia/Kathmandu", "Asia/Kolkata", "2021-01-15T12:00:00Z", QStringLiteral("+15m")},
        {"Asia/Kolkata", "Asia/Kathmandu", "2021-01-15T12:00:00Z", kMinus + QStringLiteral("15m")},
        {"America/St_Johns", "UTC", "2021-01-15T12:00:00Z", kMinus + QStringLiteral("3h 30m")},
        {"Asia/Tokyo", "Europe/London", "2021-01-15T12:00:00Z", QStringLiteral("+9h")},
        {"America/New_York", "Europe/London", "2021-01-15T12:00:00Z", kMinus + QStringLiteral("5h")},
        {"Europe/Paris", "Europe/Berlin", "2021-01-15T12:00:00Z", QStringLiteral("Same time")},
        {"Asia/Calcutta", "Asia/Kolkata", "2021-01-15T12:00:00Z", QStringLiteral("Same time")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offsetText(zone(c.city), zone(c.local), at(c.when)), c.text) << c.city << " " << c.when;
}

TEST(WorldClockFormatting, RelativeTextsNoteTheCalendarDay)
{
    // At 23:30Z on the 10th it is 8:30 on the 11th in Tokyo while London is still on the 10th,
    // hence "Tomorrow". At 02:00Z on the 11th New York is at 21:00 on the 10th, hence "Yesterday".
    // The day note compares calendar dates, so an offset alone does not bring it.
    const struct {
        const char* city;
        const char* when;
        QString text;
    } cases[] = {
        {"Asia/Tokyo", "2021-01-10T23:30:00Z", QStringLiteral("+9h · Tomorrow")},
        {"America/New_York", "2021-01-10T23:30:00Z", kMinus + QStringLiteral("5h")},
        {"America/New_York", "2021-01-11T02:00:00Z", kMinus + QStringLiteral("5h · Yesterday")},
        {"Europe/Dublin", "2021-01-10T23:30:00Z", QStringLiteral("Same time")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeText(zone(c.city), zone("Europe/London"), at(c.when)), c.text) << c.city << " " << c.when;
    // Days are counted from 1 January 1970 on the zone's own calendar. The last second of that day
    // in UTC is already 8:59:59 on the 2nd in Tokyo, which gives 1.
    EXPECT_EQ(dayNumber(at("1970-01-01T23:59:59Z"), zone("UTC")), 0);
    EXPECT_EQ(dayNumber(at("1970-01-01T23:59:59Z"), zone("Asia/Tokyo")), 1);
    // It is 20:00 on 31 December 1969 in New York, four hours before local day 0. The division has
    // to round down to give -1; rounding towards zero would give 0.
    EXPECT_EQ(dayNumber(at("1970-01-01T01:00:00Z"), zone("America/New_York")), -1);
}
