/*
 * Checks AppStore's writes for the battery log, privacy cover, release notes, clipboard, clocks,
 * calendars, status and system cards and weather. Most tests seed a fresh StoreHarness through a
 * whole-state write, open a ChangeProbe, call one setter and then compare both the probe's verdict
 * and the stored state. What they pin down is the step between the given value and the stored one:
 * wrapping, pruning, sorting, version comparison or refusal, with no change reported when the
 * result equals what is there. Time comes from the harness clock, which moves when a test advances
 * it.
 */
#include "store/AppStore.h"

#include "support/ChangeProbe.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Edits a copy and stores it whole, so a test can start from values that a setter would refuse or
// alter. Open a ChangeProbe after this call, since seeding is a write as well.
void change(StoreHarness& harness, const std::function<void(AppState&)>& edit)
{
    AppState state = harness.store->state();
    edit(state);
    harness.store->setState(state);
}

BatterySample sample(Date at, std::int64_t percentage, bool charging)
{
    return BatterySample{.at = at, .percentage = percentage, .isCharging = charging};
}

// Region and country are the same for all places made here, so two of them differ by name and
// coordinates alone.
WeatherPlace place(const QString& name, double latitude, double longitude)
{
    return WeatherPlace{.name = name, .region = std::nullopt, .country = QString("Norway"), .latitude = latitude,
                        .longitude = longitude};
}

// Two calls with the same arguments give equal reports, which the tests for an unchanged report
// rely on.
WeatherReport report(const WeatherPlace& where, double celsius = 11.5)
{
    WeatherReport made;
    made.place = where;
    // A fixed instant and not the present time; with a moving one, no two reports would compare
    // equal.
    made.fetched = Date::fromSecondsSinceEpoch(1'772'000'000);
    made.utcOffset = 3600;
    made.now.celsius = celsius;
    // Follows celsius, so a NaN or infinite temperature ends up in both readings.
    made.now.feelsLikeCelsius = celsius - 2;
    made.days = {WeatherReport::Day{.date = made.fetched, .lowCelsius = 4, .highCelsius = 12, .code = 3}};
    return made;
}

} // namespace

// A reading is logged or skipped by its charging flag and its distance in time from the log. With
// the same flag, 200 s after a logged sample adds nothing, while 300 s after one is enough. The
// blocks share one log and must keep their order.
TEST(AppStoreFeatureSettings, BatteryReadingsAreSpacedByChargingFlagAndAge)
{
    StoreHarness harness;
    // Emptied so that the first reading has no earlier sample to be measured against.
    change(harness, [](AppState& state) { state.batteryLog.samples.clear(); });
    // A copy of the starting time, because advancing the clock changes harness.clock.now and the
    // first sample must still be compared with the old value.
    const Date start = harness.clock.now;
    {
        SCOPED_TRACE("first reading");
        ChangeProbe probe(harness);
        harness.store->recordBatteryReading(80, false);
        probe.expectOneChange(1);
        EXPECT_EQ(harness.store->state().batteryLog.samples, (std::vector{sample(start, 80, false)}));
    }
    {
        SCOPED_TRACE("200 s later, same flag");
        harness.clock.advance(200);
        ChangeProbe probe(harness);
        harness.store->recordBatteryReading(78, false);
        probe.expectUntouched(1);
        // The skipped reading is not merged into the old sample either: the probe expects no
        // change, so 80 percent stays as logged.
        EXPECT_EQ(harness.store->state().batteryLog.samples.size(), 1u);
    }
    {
        SCOPED_TRACE("200 s later, charging now");
        harness.clock.advance(200);
        ChangeProbe probe(harness);
        harness.store->recordBatteryReading(77, true);
        probe.expectOneChange(1);
        EXPECT_EQ(harness.store->state().batteryLog.samples.back(), sample(harness.clock.now, 77, true));
        EXPECT_EQ(harness.store->state().batteryLog.samples.size(), 2u);
    }
    {
        SCOPED_TRACE("300 s after that, same flag");
        harness.clock.advance(300);
        harness.store->recordBatteryReading(79, true);
        EXPECT_EQ(harness.store->state().batteryLog.samples.size(), 3u);
    }
}

// Old samples are pruned while a new one is recorded; no separate call is needed.
TEST(AppStoreFeatureSettings, ABatteryReadingDropsSamplesOlderThanTwoDays)
{
    StoreHarness harness;
    const Date now = harness.clock.now;
    // Two days are 172,800 s. This sample is one second past that and goes, while the next, at
    // 172,000 s, is still inside and stays.
    const BatterySample old = sample(now.addingSeconds(-172'801), 50, false);
    const BatterySample kept = sample(now.addingSeconds(-172'000), 60, true);
    change(harness, [&](AppState& state) { state.batteryLog.samples = {old, kept}; });

    harness.store->recordBatteryReading(90, false);
    // The log runs from oldest to newest, with the new reading at the end.
    EXPECT_EQ(harness.store->state().batteryLog.samples, (std::vector{kept, sample(now, 90, false)}));
}

// Imported samples give way to logged ones close to them in time, and the same two-day limit holds
// as for a live reading.
TEST(AppStoreFeatureSettings, MergingImportedHistoryAddsOnlySamplesAwayFromTheLoggedOnes)
{
    StoreHarness harness;
    const Date now = harness.clock.now;
    const BatterySample logged = sample(now.addingSeconds(-3600), 70, false);
    change(harness, [&](AppState& state) { state.batteryLog.samples = {logged}; });
    {
        SCOPED_TRACE("empty import");
        ChangeProbe probe(harness);
        harness.store->mergeBatteryHistory({});
        probe.expectUntouched();
    }
    {
        SCOPED_TRACE("every sample close to a logged one");
        ChangeProbe probe(harness);
        // Both lie within 300 s of the logged sample, one 299 s before it and one 120 s after.
        // Their percentage and flag differ from it or not, yet neither gets in, and the logged
        // sample keeps its own values.
        harness.store->mergeBatteryHistory(
            {sample(logged.at.addingSeconds(-299), 71, true), sample(logged.at.addingSeconds(120), 69, false)});
        probe.expectUntouched(1);
        EXPECT_EQ(harness.store->state().batteryLog.samples, std::vector{logged});
    }
    {
        SCOPED_TRACE("older samples go before, too old ones are dropped");
        const BatterySample earlier = sample(now.addingSeconds(-7200), 75, false);
        const BatterySample earliest = sample(now.addingSeconds(-86'400), 95, true);
        const BatterySample tooOld = sample(now.addingSeconds(-172'900), 20, true);
        ChangeProbe probe(harness);
        // Given out of order on purpose. The merged log must be sorted by time, 86,400 s, 7,200 s
        // and then 3,600 s ago, and the sample from 172,900 s ago is past the two-day limit.
        harness.store->mergeBatteryHistory({earlier, tooOld, earliest});
        probe.expectOneChange(1);
        EXPECT_EQ(harness.store->state().batteryLog.samples, (std::vector{earliest, earlier, logged}));
    }
}

// ScreenShade has an off value, but the cover does not accept it: the setter keeps the look it
// has.
TEST(AppStoreFeatureSettings, ThePrivacyCoverTakesOnlyAStoredLook)
{
    StoreHarness harness;
    // The first steps count on frost being stored at the start; with another default their
    // expected results would not hold.
    ASSERT_EQ(harness.store->state().privacy.cover, ScreenShade::frost);
    // The steps run on one harness, so a step's stored look is the starting point of the next. Off
    // is tried against frost and again against dark, which shows that it keeps the current look
    // and does not go back to the default.
    const struct {
        ScreenShade given;
        bool changes;
        ScreenShade stored;
    } steps[] = {
        {ScreenShade::off, false, ScreenShade::frost},
        {ScreenShade::frost, false, ScreenShade::frost},
        {ScreenShade::dark, true, ScreenShade::dark},
        {ScreenShade::off, false, ScreenShade::dark},
        {ScreenShade::frost, true, ScreenShade::frost},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(rawValue(step.given)));
        ChangeProbe probe(harness);
        harness.store->setPrivacyCover(step.given);
        if (step.changes)
            probe.expectOneChange();
        else
            probe.expectUntouched();
        EXPECT_EQ(harness.store->state().privacy.cover, step.stored);
    }
}

// Versions are compared number by number, not as text: 1.10.0 is newer than 1.9.3, although text
// order would put it first. A shorter version with equal numbers is not newer, so 1.10 does not
// replace 1.10.0.
TEST(AppStoreFeatureSettings, TheSeenReleaseNotesVersionNeverGoesBack)
{
    const struct {
        std::optional<QString> stored;
        QString given;
        std::optional<QString> expected;
    } rows[] = {
        {std::nullopt, "1.0", QString("1.0")},
        {std::nullopt, "0.0.1", QString("0.0.1")},
        {QString("1.10.0"), "1.9.3", QString("1.10.0")},
        {QString("1.10.0"), "1.10.1", QString("1.10.1")},
        {QString("1.10.0"), "1.10", QString("1.10.0")},
        {QString("1.10.0"), "1.10.0", QString("1.10.0")},
        {QString("1.9"), "1.10", QString("1.10")},
        {QString("2.0"), "1.99.99", QString("2.0")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.value_or("<none>").toStdString() + " then " + row.given.toStdString());
        StoreHarness harness;
        // With no stored version, the first one given is taken, however low; the 0.0.1 row covers
        // that.
        change(harness, [&](AppState& state) { state.seenReleaseNotesVersion = row.stored; });
        ChangeProbe probe(harness);
        harness.store->markReleaseNotesSeen(row.given);
        // The table needs no column for changes: a row whose expected version equals the stored
        // one is a refusal.
        if (row.expected == row.stored)
            probe.expectUntouched();
        else
            probe.expectOneChange();
        EXPECT_EQ(harness.store->state().seenReleaseNotesVersion, row.expected);
    }
}

// -1 is kept as it is; other numbers are wrapped into 0 to 8 by a remainder of 9 that is made
// non-negative. So 10 gives 1, -2 gives 7 and -10 gives 8. The smallest 64-bit integer has
// remainder -8, which becomes 1; taking its absolute value first would overflow.
TEST(AppStoreFeatureSettings, TheClipboardPaperIndexIsWrappedBeforeTheComparison)
{
    const struct {
        std::int64_t stored;
        std::int64_t given;
        std::int64_t expected;
    } rows[] = {
        {6, 9, 0}, {6, -1, -1}, {6, -2, 7}, {6, 10, 1}, {6, -10, 8}, {6, 15, 6}, {6, 6, 6}, {-1, -1, -1}, {0, -9, 0},
        {3, std::numeric_limits<std::int64_t>::min(), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.stored) + " then " + std::to_string(row.given));
        StoreHarness harness;
        change(harness, [&](AppState& state) { state.clipboard.paperIndex = row.stored; });
        ChangeProbe probe(harness);
        harness.store->setClipboardPaperIndex(row.given);
        // The comparison uses the wrapped index: 15 over a stored 6 wraps to 6 and must count as
        // no change.
        if (row.expected == row.stored)
            probe.expectUntouched();
        else
            probe.expectOneChange();
        EXPECT_EQ(harness.store->state().clipboard.paperIndex, row.expected);
    }
}

// The same three steps for each row: the fresh value again, a different one, then that one
// repeated.
TEST(AppStoreFeatureSettings, SettersStoreOnlyADifferentValue)
{
    struct Row {
        std::string name;
        std::function<void(AppStore&)> setStored; // the fresh state's value again
        std::function<void(AppStore&)> setNew;
        std::function<bool(const AppState&)> holdsNew;
    };
    // Read from the default state instead of written out, so the unit row works whichever unit a
    // fresh state starts with.
    const TemperatureUnit unit = AppState::defaultState(Date()).weather.unit;
    const TemperatureUnit otherUnit = unit == TemperatureUnit::celsius ? TemperatureUnit::fahrenheit
                                                                       : TemperatureUnit::celsius;
    // The world clock rows give the store back its own current value, which spares the table a
    // copy of the default zones. An empty list is an ordinary value here: it is stored and counts
    // as a change.
    const std::vector<Row> rows{
        {"clipboard remembers", [](AppStore& s) { s.setClipboardRemembers(true); },
         [](AppStore& s) { s.setClipboardRemembers(false); },
         [](const AppState& st) { return !st.clipboard.remembers; }},
        {"hour style", [](AppStore& s) { s.setClockHourStyle(ClockSettings::HourStyle::system); },
         [](AppStore& s) { s.setClockHourStyle(ClockSettings::HourStyle::twentyFour); },
         [](const AppState& st) { return st.clock.hourStyle == ClockSettings::HourStyle::twentyFour; }},
        {"clock seconds", [](AppStore& s) { s.setClockShowsSeconds(false); },
         [](AppStore& s) { s.setClockShowsSeconds(true); }, [](const AppState& st) { return st.clock.showsSeconds; }},
        {"clock date", [](AppStore& s) { s.setClockShowsDate(true); }, [](AppStore& s) { s.setClockShowsDate(false); },
         [](const AppState& st) { return !st.clock.showsDate; }},
        {"world clock", [](AppStore& s) { s.setWorldClock(s.state().worldClock); },
         [](AppStore& s) { s.setWorldClock(WorldClockSettings{{"Europe/Zurich", "Asia/Kathmandu"}}); },
         [](const AppState& st) {
             // Vectors compare element by element, so the order of the zones has to be kept too.
             return st.worldClock.zones == std::vector<QString>{"Europe/Zurich", "Asia/Kathmandu"};
         }},
        {"an empty world clock", [](AppStore& s) { s.setWorldClock(s.state().worldClock); },
         [](AppStore& s) { s.setWorldClock(WorldClockSettings{}); },
         [](const AppState& st) { return st.worldClock.zones.empty(); }},
        {"unit", [unit](AppStore& s) { s.setTemperatureUnit(unit); },
         [otherUnit](AppStore& s) { s.setTemperatureUnit(otherUnit); },
         [otherUnit](const AppState& st) { return st.weather.unit == otherUnit; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreHarness harness;
        const AppState before = harness.store->state();
        {
            ChangeProbe probe(harness);
            row.setStored(*harness.store);
            probe.expectUntouched();
            // Comparing the entire state shows that the repeated value left the other features
            // alone as well.
            EXPECT_EQ(harness.store->state(), before);
        }
        {
            ChangeProbe probe(harness);
            row.setNew(*harness.store);
            probe.expectOneChange();
            EXPECT_TRUE(row.holdsNew(harness.store->state()));
        }
        {
            ChangeProbe probe(harness);
            row.setNew(*harness.store);
            probe.expectUntouched();
        }
    }
}

// Two toggles in a row must bring back the state from before, and both count as changes.
TEST(AppStoreFeatureSettings, ClockAndStatusTogglesFlipOneOptionEachTime)
{
    struct Row {
        std::string name;
        std::function<void(AppStore&)> toggle;
        std::function<bool(const AppState&)> option;
    };
    const std::vector<Row> rows{
        {"clock seconds", [](AppStore& s) { s.toggleClockDetail(ClockSettings::CardDetail::seconds); },
         [](const AppState& st) { return st.clock.showsSeconds; }},
        {"clock date", [](AppStore& s) { s.toggleClockDetail(ClockSettings::CardDetail::date); },
         [](const AppState& st) { return st.clock.showsDate; }},
        {"second hand", [](AppStore& s) { s.toggleAnalogClockDetail(AnalogClockSettings::Detail::secondHand); },
         [](const AppState& st) { return st.analogClock.showsSecondHand; }},
        {"analog date", [](AppStore& s) { s.toggleAnalogClockDetail(AnalogClockSettings::Detail::date); },
         [](const AppState& st) { return st.analogClock.showsDate; }},
        {"status percentage", [](AppStore& s) { s.toggleStatusDetail(StatusSettings::CardDetail::percentage); },
         [](const AppState& st) { return st.status.showsPercentage; }},
        {"status wifi", [](AppStore& s) { s.toggleStatusDetail(StatusSettings::CardDetail::wifi); },
         [](const AppState& st) { return st.status.showsWiFi; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreHarness harness;
        const AppState before = harness.store->state();
        // The starting value is read from the fresh state, so the table says nothing about which
        // options begin on.
        const bool initially = row.option(before);
        for (const bool expected : {!initially, initially}) {
            ChangeProbe probe(harness);
            row.toggle(*harness.store);
            probe.expectOneChange();
            EXPECT_EQ(row.option(harness.store->state()), expected);
        }
        // Equality of the whole state catches a toggle that flips the right option and disturbs
        // another one, which the check on the single option would miss.
        EXPECT_EQ(harness.store->state(), before);
    }
}

TEST(AppStoreFeatureSettings, ToggleHiddenCalendarHidesThenShowsOneCalendar)
{
    StoreHarness harness;
    // The first pass adds the identifier to the hidden set and the second takes it out again.
    for (const bool hidden : {true, false}) {
        ChangeProbe probe(harness);
        harness.store->toggleHiddenCalendar(QStringLiteral("/home/u/.local/share/calendars/work"));
        probe.expectOneChange();
        EXPECT_EQ(harness.store->state().calendar.hiddenCalendarIDs.contains(
                      QStringLiteral("/home/u/.local/share/calendars/work")),
                  hidden);
    }
    // The set is empty at the end, so showing a calendar removes its entry instead of leaving one
    // marked as shown.
    EXPECT_TRUE(harness.store->state().calendar.hiddenCalendarIDs.empty());
}

// Unlike the system card, the status card has no rule that keeps a last option on: percentage goes
// first, then WiFi, and neither is refused.
TEST(AppStoreFeatureSettings, BothStatusOptionsMayGoOffAndComeBack)
{
    StoreHarness harness;
    harness.store->toggleStatusDetail(StatusSettings::CardDetail::percentage);
    EXPECT_FALSE(harness.store->state().status.showsPercentage);
    EXPECT_TRUE(harness.store->state().status.showsWiFi);
    harness.store->toggleStatusDetail(StatusSettings::CardDetail::wifi);
    EXPECT_FALSE(harness.store->state().status.showsPercentage);
    EXPECT_FALSE(harness.store->state().status.showsWiFi);
    harness.store->toggleStatusDetail(StatusSettings::CardDetail::percentage);
    harness.store->toggleStatusDetail(StatusSettings::CardDetail::wifi);
    EXPECT_TRUE(harness.store->state().status.showsPercentage);
    EXPECT_TRUE(harness.store->state().status.showsWiFi);
}

// Turning off the last row that is on is refused, while turning one on is not. With CPU alone
// shown, toggling CPU leaves the settings as they were; with CPU and memory shown, it leaves
// memory.
TEST(AppStoreFeatureSettings, TheSystemCardKeepsAtLeastOneRow)
{
    using enum SystemSettings::CardDetail;
    // Inside this lambda the parameters cpu, memory and disk hide the enumerators of the same
    // names brought in by using enum; outside it the names mean the enumerators again.
    const auto settings = [](bool cpu, bool memory, bool disk) {
        return SystemSettings{.showsCPU = cpu, .showsMemory = memory, .showsDisk = disk};
    };
    const struct {
        SystemSettings stored;
        SystemSettings::CardDetail detail;
        SystemSettings expected;
    } rows[] = {
        {settings(true, true, false), cpu, settings(false, true, false)},
        {settings(true, true, false), disk, settings(true, true, true)},
        {settings(true, false, false), cpu, settings(true, false, false)},
        {settings(false, false, true), disk, settings(false, false, true)},
        {settings(false, false, true), memory, settings(false, true, true)},
        {settings(true, true, true), memory, settings(true, false, true)},
    };
    for (const auto& row : rows) {
        // The stored rows are printed as JSON because several table rows toggle the same detail
        // and would otherwise look alike in a failure.
        SCOPED_TRACE(std::string(rawValue(row.detail)) + " of " + row.stored.toJson().dump());
        StoreHarness harness;
        change(harness, [&](AppState& state) { state.system = row.stored; });
        ChangeProbe probe(harness);
        harness.store->toggleSystemDetail(row.detail);
        // A refused toggle is a row whose expected settings equal the stored ones.
        if (row.expected == row.stored)
            probe.expectUntouched();
        else
            probe.expectOneChange();
        EXPECT_EQ(harness.store->state().system, row.expected);
    }
}

// What decides is whether the report's own place equals the new one, not whether the setting
// changed. With Bergen set and an Oslo report stored, going to Oslo keeps the report, while going
// from Oslo to Bergen drops it.
TEST(AppStoreFeatureSettings, AStoredReportStaysOnlyWithItsOwnPlace)
{
    const WeatherPlace oslo = place("Oslo", 59.91, 10.75);
    const WeatherPlace bergen = place("Bergen", 60.39, 5.32);
    // Differs from Oslo by 0.01 degrees of longitude under the same name. That is enough to make
    // it another place, so the report goes.
    const WeatherPlace osloMoved = place("Oslo", 59.91, 10.76);
    const struct {
        const char* name;
        std::optional<WeatherPlace> stored;
        std::optional<WeatherReport> storedReport;
        std::optional<WeatherPlace> given;
        bool changes;
        // Separate from changes, since a new place can go with a kept report and an unchanged one
        // can have no report at all.
        bool keepsReport;
    } rows[] = {
        {"same place", oslo, report(oslo), oslo, false, true},
        {"no place again", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"the report's place", bergen, report(oslo), oslo, true, true},
        {"another place", oslo, report(oslo), bergen, true, false},
        {"nearly the same place", oslo, report(oslo), osloMoved, true, false},
        {"cleared", oslo, report(oslo), std::nullopt, true, false},
        {"first place", std::nullopt, std::nullopt, oslo, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoreHarness harness;
        change(harness, [&](AppState& state) {
            state.weather.place = row.stored;
            state.weatherReport = row.storedReport;
        });
        ChangeProbe probe(harness);
        harness.store->setWeatherPlace(row.given);
        // The new place and the dropped report must arrive as one change, so that no listener is
        // told of a place still paired with another place's weather.
        if (row.changes)
            probe.expectOneChange();
        else
            probe.expectUntouched();
        EXPECT_EQ(harness.store->state().weather.place, row.given);
        EXPECT_EQ(harness.store->state().weatherReport, row.keepsReport ? row.storedReport : std::nullopt);
    }
}

TEST(AppStoreFeatureSettings, AWeatherReportIsStoredWhenItDiffers)
{
    const WeatherPlace oslo = place("Oslo", 59.91, 10.75);
    StoreHarness harness;
    // The place is stored first so that the reports below belong to the place in use.
    change(harness, [&](AppState& state) { state.weather.place = oslo; });
    {
        SCOPED_TRACE("nothing stored");
        ChangeProbe probe(harness);
        harness.store->setWeatherReport(report(oslo));
        probe.expectOneChange();
        EXPECT_EQ(harness.store->state().weatherReport, report(oslo));
    }
    {
        SCOPED_TRACE("equal report");
        ChangeProbe probe(harness);
        // A newly built report, equal in value to the stored one, so the check is on contents and
        // not on identity.
        harness.store->setWeatherReport(report(oslo));
        probe.expectUntouched();
    }
    {
        SCOPED_TRACE("newer reading");
        ChangeProbe probe(harness);
        // Differs by temperature alone and keeps the same fetch time, so a later fetch time is not
        // required for a report to be stored.
        harness.store->setWeatherReport(report(oslo, 12.0));
        probe.expectOneChange();
        EXPECT_EQ(harness.store->state().weatherReport, report(oslo, 12.0));
    }
}

// NaN and infinity have no form in JSON. The setters must turn them away on arrival, because once
// stored they would stand in the way of writing any other setting.
TEST(AppStoreFeatureSettings, WeatherThatCannotBeWrittenIsRefusedSoTheStateStaysSavable)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const WeatherPlace oslo = place("Oslo", 59.91, 10.75);
    StoreHarness harness;
    change(harness, [&](AppState& state) {
        state.weather.place = oslo;
        state.weatherReport = report(oslo);
    });

    // One probe spans the four calls below, so a single accepted value among them fails the test.
    ChangeProbe probe(harness);
    // NaN is unequal even to itself, so a check for a differing report would let this one in; a
    // check for finite numbers has to stop it.
    harness.store->setWeatherReport(report(oslo, nan));
    harness.store->setWeatherReport(report(oslo, std::numeric_limits<double>::infinity()));
    // The bad number sits in the latitude here and in the longitude in the next call, so both
    // coordinates are covered.
    harness.store->setWeatherPlace(place("Nowhere", nan, 0));
    harness.store->setWeatherPlace(place("Nowhere", 0, -std::numeric_limits<double>::infinity()));
    probe.expectUntouched();
    EXPECT_EQ(harness.store->state().weather.place, oslo);
    EXPECT_EQ(harness.store->state().weatherReport, report(oslo));

    // An ordinary change after the refusals gives the flush something to write.
    harness.store->setClockShowsSeconds(true);
    harness.store->flushPendingSave();
    // One save is counted for the whole test, although the seeding and the clock setting both
    // changed the state.
    EXPECT_EQ(harness.persistence->saves, 1);
    // Asserted before the dereference below, which needs a stored state to exist.
    ASSERT_TRUE(harness.persistence->stored());
    EXPECT_NO_THROW(harness.persistence->stored()->toJson());
}
