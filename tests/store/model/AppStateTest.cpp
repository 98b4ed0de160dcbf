/*
 * Decodes small JSON files with AppState::fromJson and checks which values come out, which bad
 * parts are replaced and which make the whole file fail with DecodingError. Many tests start from
 * minimal(), overwrite a few keys and pass the result to decode(), which fixes the current moment
 * at kNow so that due dates and log cut-offs don't depend on the clock. The encoding test goes the
 * other way, through toJson and text and back. It relies on AppState's equality, which the last
 * test probes with small changes.
 */
#include "store/model/AppState.h"

#include "store/coding/JsonCoding.h"
#include "support/Literals.h"
#include "support/StoreFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace pellorin;
using pellorin::test::kNow;

namespace {

// "tasks" is the one key a file must have: this object decodes, while "{}" and a null "tasks"
// fail. A new object is built on each call, so a test may overwrite keys freely.
Json minimal()
{
    return parseJson(R"({"tasks": []})");
}

// Without a report the caller learns nothing about dropped entries; pass one to read
// droppedExpenses afterwards.
AppState decode(const Json& value, AppState::DecodeReport* report = nullptr)
{
    return AppState::fromJson(value, kNow, report);
}

} // namespace

TEST(AppState, MinimalFileTakesEveryFallback)
{
    const AppState state = decode(minimal());
    EXPECT_TRUE(state.tasks.empty());
    EXPECT_EQ(state.hydration.intervalMinutes, 45);
    EXPECT_EQ(state.focusTimer.duration, 1500);
    EXPECT_EQ(state.focusTimer.phase, FocusTimer::Phase::idle(1500));
    // The timer's fallback is worked out from the hydration interval: 45 minutes × 60 = 2700
    // seconds, counted from the moment handed to the decoder.
    EXPECT_EQ(state.hydrationTimer.interval, 2700);
    EXPECT_EQ(state.hydrationTimer.dueDate, kNow.addingSeconds(2700));
    EXPECT_EQ(state.appearance, AppearanceSettings{});
    EXPECT_EQ(state.clipboard.paperIndex, 6);
    EXPECT_EQ(state.privacy.cover, ScreenShade::frost);
    EXPECT_FALSE(state.weatherReport);
    EXPECT_FALSE(state.pinnedStickyID);
    EXPECT_FALSE(state.focusTaskID);
    EXPECT_FALSE(state.seenReleaseNotesVersion);
    // The default zones depend on the machine's own time zone, so the expected list is computed
    // here instead of written out.
    EXPECT_EQ(state.worldClock.zones, WorldClockSettings::defaultZones(kNow, QTimeZone::systemTimeZone()));
}

// With no "hydrationTimer" in the file, its interval comes from "intervalMinutes", held between
// 300 and 10800 seconds (5 and 180 minutes). So 30 gives 30 × 60 = 1800, 0 is raised to 300, and
// the largest 64-bit number ends at 10800.
TEST(AppState, HydrationTimerFallbackFollowsTheIntervalWithoutOverflow)
{
    const struct {
        const char* minutes;
        double interval;
    } rows[] = {
        {"30", 1800},
        {"45", 2700},
        {"0", 300},                      // below the setter's range
        {"9223372036854775807", 10800},  // would overflow when multiplied by 60
        {"-9223372036854775808", 300},
    };
    for (const auto& row : rows) {
        Json file = minimal();
        // The number is spliced in as text so that the parser meets the extreme integers just as a
        // file would hold them.
        file["hydration"] = parseJson(std::string("{\"intervalMinutes\": ") + row.minutes + "}");
        const AppState state = decode(file);
        EXPECT_EQ(state.hydrationTimer.interval, row.interval) << row.minutes;
        EXPECT_EQ(state.hydrationTimer.dueDate, kNow.addingSeconds(row.interval)) << row.minutes;
    }
}

// For every key: a value of the wrong kind either fails the whole file or falls back.
TEST(AppState, BadValuesFailOrFallBackPerKey)
{
    // The rows name 29 different keys: the 25 of an encoded default state and the four optional
    // ones. "tasks" and "assetsSettings" appear twice. Being absent and being wrong are different
    // things: a missing "hydration" falls back, but an empty object there fails the file. When a
    // key is added to AppState, it needs a row here.
    const struct {
        const char* key;
        const char* bad;
        bool fails;
    } rows[] = {
        {"tasks", "{}", true},
        {"tasks", "[{\"title\": \"no id\"}]", true},
        {"activityLog", "{}", true},
        {"hydration", "{}", true},
        {"focusTimer", "{\"duration\": 5}", true},
        {"hydrationTimer", "{\"interval\": 5}", true},
        {"appearance", "{\"dockScale\": \"big\"}", true},
        {"clock", "{\"showsSeconds\": \"yes\"}", true},
        {"analogClock", "7", true},
        {"battery", "[]", true},
        {"status", "\"on\"", true},
        {"weather", "{\"place\": 5}", true},
        {"weatherReport", "{\"place\": 1}", false},
        {"calendar", "\"x\"", false},
        {"worldClock", "[1]", false},
        {"system", "1", false},
        {"batteryLog", "{}", true},
        {"drinks", "{\"2026-03-01\": \"two\"}", true},
        {"focusSeconds", "[]", true},
        {"notes", "{}", true},
        {"stickies", "[1]", true},
        {"pinnedStickyID", "\"not-a-uuid\"", true},
        {"assetsSettings", "{\"hiddenOnDock\": 1}", false},
        {"assetsSettings", "[]", false},
        {"assets", "[{}]", true},
        {"expenseLog", "\"x\"", false},
        {"expenses", "5", false},
        {"privacy", "[]", false},
        {"clipboard", "\"x\"", false},
        {"focusTaskID", "12", true},
        {"seenReleaseNotesVersion", "12", false},
    };
    for (const auto& row : rows) {
        Json file = minimal();
        // One key is spoiled per file, so the outcome belongs to that key alone. For "tasks" this
        // replaces the valid empty list.
        file[row.key] = parseJson(row.bad);
        if (row.fails) {
            EXPECT_THROW(decode(file), DecodingError) << row.key;
        } else {
            EXPECT_NO_THROW(decode(file)) << row.key;
        }
    }
}

// Null counts as missing for "tasks" too, and a top level that isn't an object fails before any
// fallback could apply.
TEST(AppState, MissingTasksOrNotAnObjectFails)
{
    for (const char* text : {"{}", "{\"tasks\": null}", "[]", "\"state\"", "null"})
        EXPECT_THROW(decode(parseJson(text)), DecodingError) << text;
}

TEST(AppState, FallbacksForBadSettingsEqualTheirDefaults)
{
    // Five bad values share one file, which shows that one fallback doesn't disturb the next.
    Json file = minimal();
    file["system"] = 1;
    file["privacy"] = "x";
    file["clipboard"] = "x";
    file["expenses"] = "x";
    file["calendar"] = 3;
    const AppState state = decode(file);
    EXPECT_EQ(state.system, SystemSettings{});
    EXPECT_EQ(state.privacy, PrivacySettings{});
    EXPECT_EQ(state.clipboard, ClipboardSettings{});
    EXPECT_EQ(state.expenses, ExpenseSettings{});
    EXPECT_EQ(state.calendar, CalendarSettings{});
}

// An expense that can't be read is dropped alone, and the report says so, so the caller can tell a
// shortened log from a complete one.
TEST(AppState, OneUnreadableExpenseKeepsTheOthers)
{
    Json file = minimal();
    // The amount is compared as text further down: "12.10" must keep its last zero, which a binary
    // floating-point value would lose.
    const std::string good = "{\"id\": \"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\", \"amount\": 12.10, "
                             "\"category\": \"food\", \"date\": \"2026-02-28T10:00:00Z\"}";
    file["expenseLog"] = parseJson("[" + good + ", {\"amount\": 3}]");
    AppState::DecodeReport report;
    const AppState state = decode(file, &report);
    ASSERT_EQ(state.expenseLog.size(), 1u);
    EXPECT_EQ(state.expenseLog[0].amount.toText(), "12.10");
    EXPECT_TRUE(report.droppedExpenses);

    // A fresh report is used, since the first one already has its flag set and would hide a wrong
    // result here.
    AppState::DecodeReport clean;
    file["expenseLog"] = parseJson("[" + good + "]");
    decode(file, &clean);
    EXPECT_FALSE(clean.droppedExpenses);
}

// Old entries are cut against the moment given to the decoder, not the real clock. The two
// expenses lie one second apart on either side of their limit: 13:59:59 goes, 14:00:00 stays. The
// older battery sample goes and the one a day later stays.
TEST(AppState, LogsAreTrimmedAtDecoding)
{
    Json file = minimal();
    file["batteryLog"] = parseJson(R"({"samples": [
        {"at": "2026-02-27T13:59:59Z", "percentage": 50, "isCharging": false},
        {"at": "2026-02-28T14:00:00Z", "percentage": 60, "isCharging": false}]})");
    file["expenseLog"] = parseJson(R"([
        {"id": "00000000-0000-0000-0000-000000000001", "amount": 1, "date": "2024-03-01T13:59:59Z"},
        {"id": "00000000-0000-0000-0000-000000000002", "amount": 2, "date": "2024-03-01T14:00:00Z"}])");
    const AppState state = decode(file);
    ASSERT_EQ(state.batteryLog.samples.size(), 1u);
    EXPECT_EQ(state.batteryLog.samples[0].percentage, 60);
    ASSERT_EQ(state.expenseLog.size(), 1u);
    EXPECT_EQ(state.expenseLog[0].amount, Decimal(2));
}

// Files with "face": "analog" come from a single clock card with two faces. Decoding turns that
// into cards: the analog card takes the digital card's place, and the digital card goes last and
// is hidden.
TEST(AppState, LegacyAnalogClockFaceMovesTheCards)
{
    using C = DockCard;
    {
        // In the default order focus, clock, analogClock, battery, ... the analog card moves up to
        // second place and clock drops behind clipboard. Five cards stay visible, with analogClock
        // standing in for clock.
        Json file = minimal();
        file["clock"] = parseJson(R"({"face": "analog"})");
        const AppState state = decode(file);
        const std::vector<C> order = {C::focus,  C::analogClock, C::battery, C::status,   C::weather, C::calendar,
                                      C::worldClock, C::system, C::habits,  C::hydration, C::notes,   C::stickies,
                                      C::assets, C::expenses,    C::privacy, C::clipboard, C::clock};
        EXPECT_EQ(state.appearance.cardOrder, order);
        EXPECT_EQ(state.appearance.visibleCards(),
                  (std::vector<C>{C::focus, C::analogClock, C::habits, C::hydration, C::notes}));
        // The old face leaves no trace in the clock settings, so the move isn't repeated once the
        // state is saved again.
        EXPECT_EQ(state.clock, ClockSettings{});
    }
    {
        // The analog card stood first: it keeps its place, the digital card still goes last.
        Json file = minimal();
        file["clock"] = parseJson(R"({"face": "analog"})");
        file["appearance"] = parseJson(R"({"cardOrder": ["analogClock", "focus", "clock"], "hiddenCards": []})");
        const AppState state = decode(file);
        EXPECT_EQ(state.appearance.cardOrder.front(), C::analogClock);
        EXPECT_EQ(state.appearance.cardOrder.back(), C::clock);
        EXPECT_TRUE(state.appearance.hiddenCards.count(C::clock));
        EXPECT_FALSE(state.appearance.hiddenCards.count(C::analogClock));
    }
    // The face must match exactly, including case. A number there is ignored instead of failing
    // the file, unlike a wrong "showsSeconds".
    for (const char* unchanged : {R"({"face": "Analog"})", R"({"face": 3})", R"({"face": "digital"})"}) {
        Json file = minimal();
        file["clock"] = parseJson(unchanged);
        EXPECT_EQ(decode(file).appearance, AppearanceSettings{}) << unchanged;
    }
    {
        // A digital card that was already hidden has no visible place to hand over, so the order
        // stays as it was.
        Json file = minimal();
        file["clock"] = parseJson(R"({"face": "analog"})");
        file["appearance"] = parseJson(R"({"hiddenCards": ["clock"]})");
        const AppState state = decode(file);
        EXPECT_EQ(state.appearance.cardOrder, normalizedOrder({}));
    }
}

// Unset optionals are left out of the file instead of being written as null. The remaining keys
// number 25, so a newly stored field changes this count.
TEST(AppState, EncodingRoundTripsAndLeavesOutEmptyOptionals)
{
    AppState state = AppState::defaultState(kNow);
    Json encoded = state.toJson();
    for (const char* key : {"weatherReport", "pinnedStickyID", "focusTaskID", "seenReleaseNotesVersion"})
        EXPECT_FALSE(encoded.contains(key)) << key;
    EXPECT_EQ(encoded.size(), 25u);
    // Dates lose their fraction in the file, so compare after a first trip.
    const AppState once = decode(parseJson(dumpJson(encoded)));
    // The first trip has already cut the fractions, so from here on encoding and decoding must
    // change nothing.
    const AppState twice = decode(parseJson(dumpJson(once.toJson())));
    EXPECT_EQ(once, twice);

    state.focusTaskID = state.tasks.front().id;
    // The new id isn't taken from any sticky in the state; decoding still has to return it
    // unchanged.
    state.pinnedStickyID = makeUuid();
    state.seenReleaseNotesVersion = QStringLiteral("1.2");
    const std::string text = dumpJson(state.toJson());
    EXPECT_NE(text.find(uuidText(*state.focusTaskID).toStdString()), std::string::npos);
    const AppState back = decode(parseJson(text));
    EXPECT_EQ(back.focusTaskID, state.focusTaskID);
    EXPECT_EQ(back.pinnedStickyID, state.pinnedStickyID);
    EXPECT_EQ(back.seenReleaseNotesVersion, state.seenReleaseNotesVersion);
}

// The sample tasks must have different ids, because focusTaskID refers to a task by its id.
TEST(AppState, DefaultStateHoldsTheSampleTasks)
{
    const AppState state = AppState::defaultState(kNow);
    ASSERT_EQ(state.tasks.size(), 2u);
    EXPECT_EQ(state.tasks[0].title, "Fix bug reported by Sentry");
    EXPECT_EQ(state.tasks[1].title, "Design client task");
    EXPECT_NE(state.tasks[0].id, state.tasks[1].id);
    for (const FocusTask& task : state.tasks) {
        EXPECT_EQ(task.durationSeconds, 1500);
        EXPECT_EQ(task.status, TaskStatus::todo);
        EXPECT_TRUE(task.detail.isEmpty());
    }
    EXPECT_EQ(state.focusTimer.phase, FocusTimer::Phase::idle(1500));
    EXPECT_EQ(state.hydrationTimer.dueDate, kNow.addingSeconds(2700));
    EXPECT_EQ(state.appearance.visibleCards().size(), 5u);
}

TEST(AppState, EqualityLeavesNoFieldOut)
{
    const AppState base = decode(minimal());
    AppState other = base;
    EXPECT_EQ(base, other);
    // A one-second shift deep inside a nested timer must already make the states unequal.
    other.hydrationTimer.dueDate = other.hydrationTimer.dueDate.addingSeconds(1);
    EXPECT_NE(base, other);
    // Start again from the base, so that the next difference comes from the drinks alone.
    other = base;
    other.drinks[QStringLiteral("2026-03-01")] = 1;
    EXPECT_NE(base, other);
}
