/*
 * Pins the rules for the stored list of world clock zones: known names, no repeats and at most
 * eight. Reading JSON cleans a list that breaks these rules, and falls back to defaults chosen for
 * the given moment and local zone when there is no usable list. add() and move() keep to the same
 * limits and leave the list as it was when a request does not fit.
 */
#include "features/clock/model/WorldClockSettings.h"

#include "store/coding/Json.h"
#include "support/Literals.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using pellorin::test::zone;
using Zones = std::vector<QString>;

namespace {

// One instant on each side of the northern change to summer time, when London moves from offset 0
// to +1.
const Date kJanuary = *Date::fromIsoText("2026-01-15T12:00:00Z");
const Date kJuly = *Date::fromIsoText("2026-07-15T12:00:00Z");

// Reads as if in New York in January, so a fallback to the defaults shows up as London and Tokyo.
WorldClockSettings decode(const char* text)
{
    return WorldClockSettings::fromJson(parseJson(text), kJanuary, zone("America/New_York"));
}

} // namespace

TEST(WorldClockSettings, DefaultZonesLeaveOutTheLocalOffset)
{
    // The candidates are London, New York and Tokyo in that order. One whose offset at the moment
    // equals the local offset is dropped, and the first two left are taken. Abidjan stays at 0 all
    // year: in January London matches it and goes, leaving New York and Tokyo; in July London is
    // at +1 and stays, so Tokyo is the one cut.
    const struct {
        const char* local;
        Date now;
        Zones expected;
    } cases[] = {
        {"America/New_York", kJanuary, {"Europe/London", "Asia/Tokyo"}},
        {"Asia/Tokyo", kJanuary, {"Europe/London", "America/New_York"}},
        {"Europe/London", kJanuary, {"America/New_York", "Asia/Tokyo"}},
        {"Europe/London", kJuly, {"America/New_York", "Asia/Tokyo"}},
        {"Australia/Sydney", kJuly, {"Europe/London", "America/New_York"}},
        {"Europe/Lisbon", kJanuary, {"America/New_York", "Asia/Tokyo"}},
        {"Europe/Lisbon", kJuly, {"America/New_York", "Asia/Tokyo"}},
        {"Africa/Abidjan", kJanuary, {"America/New_York", "Asia/Tokyo"}},
        {"Africa/Abidjan", kJuly, {"Europe/London", "America/New_York"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldClockSettings::defaultZones(c.now, zone(c.local)), c.expected) << c.local;
}

TEST(WorldClockSettings, DecodingNormalisesTheList)
{
    // Unknown names are dropped one by one and a repeat keeps its first place. Names must match
    // exactly, so "asia/tokyo" and a trailing space are unknown. The long list has eleven entries;
    // the second Paris is skipped, and of the ten left the first eight stay, so Cairo and Denver
    // go. A list that is or becomes empty stays empty and does not bring the defaults.
    const struct {
        const char* text;
        Zones expected;
    } cases[] = {
        {R"({"zones": ["Asia/Tokyo", "Nowhere/City", "Asia/Tokyo", "Europe/Paris"]})", {"Asia/Tokyo", "Europe/Paris"}},
        {R"({"zones": []})", {}},
        {R"({"zones": ["Nowhere/City", ""]})", {}},
        {R"({"zones": ["UTC", "asia/tokyo", "Asia/Tokyo "], "other": 1})", {"UTC"}},
        {R"({"zones": ["Europe/London", "Europe/Paris", "Europe/Berlin", "Asia/Tokyo", "Asia/Kolkata",
                       "America/New_York", "America/Chicago", "Europe/Paris", "Australia/Sydney",
                       "Africa/Cairo", "America/Denver"]})",
         {"Europe/London", "Europe/Paris", "Europe/Berlin", "Asia/Tokyo", "Asia/Kolkata", "America/New_York",
          "America/Chicago", "Australia/Sydney"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.text).zones, c.expected) << c.text;
}

TEST(WorldClockSettings, MissingOrMalformedZonesGiveTheDefaultOfTheMoment)
{
    const Zones fromNewYork{"Europe/London", "Asia/Tokyo"};
    // An entry that is not a string spoils the whole list, so the valid "Asia/Tokyo" beside it is
    // lost too, unlike a string that names no zone.
    for (const char* text : {R"({})", R"({"zones": null})", R"({"zones": "Asia/Tokyo"})",
                             R"({"zones": ["Asia/Tokyo", 3]})", R"({"zones": ["Asia/Tokyo", null]})"})
        EXPECT_EQ(decode(text).zones, fromNewYork) << text;
    EXPECT_EQ(WorldClockSettings::fromJson(parseJson("{}"), kJanuary, zone("Asia/Tokyo")).zones,
              (Zones{"Europe/London", "America/New_York"}));
    // The defaults stand in for a missing list, not for a missing object: a document of another
    // kind throws.
    for (const char* bad : {"[]", R"("Asia/Tokyo")", "null"})
        EXPECT_THROW(decode(bad), DecodingError) << bad;
}

TEST(WorldClockSettings, CodingRoundTrips)
{
    // The empty list is included because it must be written as an empty array; without the key it
    // would come back as the defaults.
    for (const Zones& zones : {Zones{}, Zones{"Asia/Tokyo", "Europe/Paris", "America/St_Johns"}}) {
        const WorldClockSettings settings{zones};
        const Json written = settings.toJson();
        EXPECT_EQ(written.size(), 1u);
        EXPECT_TRUE(written["zones"].is_array());
        EXPECT_EQ(decode(dumpJson(written).c_str()), settings);
    }
}

TEST(WorldClockSettings, AddAppendsOnlyANewKnownZoneToAListWithRoom)
{
    const Zones eight{"Europe/London", "Europe/Paris", "Europe/Berlin", "Asia/Tokyo",
                      "Asia/Kolkata", "America/New_York", "America/Chicago", "Australia/Sydney"};
    // A link such as "Asia/Calcutta" is stored under the name given, not under the zone it points
    // to. In the refused cases the list must come out unchanged, with no error to the caller.
    const struct {
        const char* name;
        Zones before;
        const char* added;
        Zones after;
    } cases[] = {
        {"appended last", {"Asia/Tokyo", "Europe/Paris"}, "Europe/Zurich", {"Asia/Tokyo", "Europe/Paris", "Europe/Zurich"}},
        {"to an empty list", {}, "Asia/Kathmandu", {"Asia/Kathmandu"}},
        {"a link", {}, "Asia/Calcutta", {"Asia/Calcutta"}},
        {"already listed", {"Asia/Tokyo", "Europe/Paris"}, "Asia/Tokyo", {"Asia/Tokyo", "Europe/Paris"}},
        {"unknown", {"Asia/Tokyo"}, "Nowhere/City", {"Asia/Tokyo"}},
        {"empty", {"Asia/Tokyo"}, "", {"Asia/Tokyo"}},
        {"full", eight, "Europe/Zurich", eight},
    };
    for (const auto& c : cases) {
        WorldClockSettings settings{c.before};
        settings.add(QString::fromUtf8(c.added));
        EXPECT_EQ(settings.zones, c.after) << c.name;
    }
}

TEST(WorldClockSettings, MoveSwapsWithTheNeighbourInsideTheList)
{
    const Zones three{"Asia/Tokyo", "Europe/Paris", "Europe/Zurich"};
    // The two places are swapped and the entries between them stay: Zurich by -2 changes with
    // Tokyo and leaves Paris in the middle, where a shift would give Zurich, Tokyo, Paris. A
    // target outside the list, or a city that is not in it, changes nothing.
    const struct {
        const char* id;
        int offset;
        Zones after;
    } cases[] = {
        {"Asia/Tokyo", -1, three},
        {"Europe/Zurich", 1, three},
        {"Europe/Paris", -1, {"Europe/Paris", "Asia/Tokyo", "Europe/Zurich"}},
        {"Europe/Paris", 1, {"Asia/Tokyo", "Europe/Zurich", "Europe/Paris"}},
        {"Europe/Zurich", -2, {"Europe/Zurich", "Europe/Paris", "Asia/Tokyo"}},
        {"Europe/London", -1, three},
    };
    for (const auto& c : cases) {
        WorldClockSettings settings{three};
        settings.move(QString::fromUtf8(c.id), c.offset);
        EXPECT_EQ(settings.zones, c.after) << c.id << " by " << c.offset;
    }
}
