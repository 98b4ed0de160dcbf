// The state files in fixtures/ (also the fuzzer's seed corpus): each decodes to what it is
// meant to show, and the full and the fresh files are written back key for key.

#include "store/coding/JsonCoding.h"
#include "store/model/AppState.h"
#include "support/Literals.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

using namespace pellorin;
using pellorin::test::kNow;

namespace {

// Throws when the file can't be opened, so a missing fixture fails under its own name and not as a
// parse error on empty text.
std::string fixtureText(const char* name)
{
    QFile file(pellorin::test::testDataDir() + QStringLiteral("/store/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return file.readAll().toStdString();
}

// Decodes against the fixed kNow, so nothing in the result depends on when the test runs.
AppState decodeFixture(const char* name, AppState::DecodeReport* report = nullptr)
{
    return AppState::fromJson(parseJson(fixtureText(name)), kNow, report);
}

// Writes the state to text and reads that text again, so a field lost or altered on either side
// shows up as a difference from the argument.
AppState throughTheFile(const AppState& state)
{
    return AppState::fromJson(parseJson(dumpJson(state.toJson())), kNow);
}

// The text must be a valid UUID: the result is dereferenced without a check.
QUuid id(const char* text)
{
    return *uuidFromText(text);
}

} // namespace

TEST(StateFixtures, EachDecodesAndASecondTripChangesNothing)
{
    const struct {
        const char* name;
        bool droppedExpenses;
    } rows[] = {
        {"full.json", false},
        {"default.json", false},
        {"legacy-clock.json", false},
        {"legacy-tasks.json", false},
        {"unreadable-expense.json", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppState::DecodeReport report;
        const AppState state = decodeFixture(row.name, &report);
        EXPECT_EQ(report.droppedExpenses, row.droppedExpenses);
        // Compares with the decoded state and not with the file's text, because a file in an older
        // form need not be written back as it was.
        EXPECT_EQ(throughTheFile(state), state);
    }
}

TEST(StateFixtures, FullAndFreshFilesAreWrittenBackKeyForKey)
{
    for (const char* name : {"full.json", "default.json"}) {
        SCOPED_TRACE(name);
        const std::string text = fixtureText(name);
        // Both sides pass through dumpJson, so the fixture's own spacing doesn't count, while a
        // key that is dropped, added or changed does.
        EXPECT_EQ(dumpJson(AppState::fromJson(parseJson(text), kNow).toJson()), dumpJson(parseJson(text)));
    }
}

TEST(StateFixtures, TheFreshFileIsTheDefaultState)
{
    AppState expected = AppState::defaultState(kNow);
    // The ids are taken from the file, so that the comparison covers everything else in the two
    // default tasks.
    expected.tasks[0].id = id("0C4E9B52-2A7D-4F3B-9E61-7D2A4C8B1E01");
    expected.tasks[1].id = id("0C4E9B52-2A7D-4F3B-9E61-7D2A4C8B1E02");
    // The parts that follow the machine's locale and zone.
    expected.weather.unit = TemperatureUnit::celsius;
    expected.worldClock.zones = {QStringLiteral("Europe/London"), QStringLiteral("America/New_York")};
    EXPECT_EQ(decodeFixture("default.json"), expected);
}

TEST(StateFixtures, OlderFilesReadAsTheyWereMeant)
{
    using C = DockCard;
    const AppState clock = decodeFixture("legacy-clock.json");
    // Compares the order of the cards as well as which are shown.
    EXPECT_EQ(clock.appearance.visibleCards(),
              (std::vector<C>{C::focus, C::analogClock, C::habits, C::hydration, C::notes}));
    EXPECT_TRUE(clock.appearance.hiddenCards.count(C::clock));
    EXPECT_TRUE(clock.clock.showsSeconds);
    EXPECT_EQ(clock.hydration.intervalMinutes, 60);

    const AppState tasks = decodeFixture("legacy-tasks.json");
    // One row for each task of the file, in its order; nullopt stands for a task without a
    // duration.
    const struct {
        std::optional<std::int64_t> seconds;
        TaskStatus status;
    } expected[] = {
        {1500, TaskStatus::done},
        {3000, TaskStatus::todo},
        {FocusTask::maxDurationSeconds, TaskStatus::todo},
        {90, TaskStatus::doing},
        {std::nullopt, TaskStatus::todo},
    };
    // Stops here on a different count, since the loop indexes the expected rows by the task's
    // position.
    ASSERT_EQ(tasks.tasks.size(), std::size(expected));
    for (std::size_t i = 0; i < tasks.tasks.size(); ++i) {
        SCOPED_TRACE(tasks.tasks[i].title.toStdString());
        EXPECT_EQ(tasks.tasks[i].durationSeconds, expected[i].seconds);
        EXPECT_EQ(tasks.tasks[i].status, expected[i].status);
    }

    const AppState expenses = decodeFixture("unreadable-expense.json");
    // Two expenses remain although the report says that some were dropped: an unreadable one
    // doesn't take its neighbours with it.
    ASSERT_EQ(expenses.expenseLog.size(), 2u);
    // Compared as text because Decimal compares by value: 8.5 would equal 8.50 and hide a lost
    // zero.
    EXPECT_EQ(expenses.expenseLog[0].amount.toText(), "8.50");
    EXPECT_EQ(expenses.expenseLog[0].category, ExpenseCategory::fun);
    EXPECT_EQ(expenses.expenseLog[1].amount.toText(), "3.20");
    EXPECT_EQ(expenses.expenseLog[1].category, ExpenseCategory::other);
    EXPECT_EQ(expenses.expenseLog[1].note, QStringLiteral("Coffee"));
}
