// The state file read straight into the records (AppState::readStraight) against the reading
// through a parsed document (parseJson and AppState::fromJson): whatever the straight reading
// gives, the other gives too, to the last field and with the same report; the files a save
// writes never fall back.

#include "store/DamagedText.h"
#include "store/coding/JsonCoding.h"
#include "store/model/AppState.h"
#include "support/Literals.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace pellorin;
using pellorin::test::kNow;

namespace {

std::string stateFixture(const char* name)
{
    QFile file(pellorin::test::testDataDir() + QStringLiteral("/store/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return file.readAll().toStdString();
}

// Turns both kinds of refusal, a DecodingError and nlohmann's own exceptions, into nullopt. An
// exception of another type still escapes and fails the test.
std::optional<AppState> throughDocument(const std::string& text, AppState::DecodeReport* report)
{
    try {
        return AppState::fromJson(parseJson(text), kNow, report);
    } catch (const DecodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Returns whether the straight reading took the text.
bool expectSameReading(const std::string& text)
{
    // Each reading fills a report of its own, so that the two can be compared at the end.
    AppState::DecodeReport straightReport;
    const std::optional<AppState> straight = AppState::readStraight(text, kNow, &straightReport);
    // Declining is no failure here: the straight reading may leave a text to the other one. A
    // caller that expects a text to be taken has to check the result.
    if (!straight)
        return false;
    AppState::DecodeReport fullReport;
    const std::optional<AppState> full = throughDocument(text, &fullReport);
    EXPECT_TRUE(full.has_value()) << "only the straight reading took: " << text;
    // The failure is already recorded, and there is no second state to compare. The result still
    // says that the straight reading took the text.
    if (!full)
        return true;
    EXPECT_TRUE(*straight == *full) << text << "\nstraight: " << dumpJson(straight->toJson())
                                    << "\nthrough a document: " << dumpJson(full->toJson());
    // Equal states are not enough: a dropped expense leaves no trace in the state, so the reports
    // have to agree as well.
    EXPECT_EQ(straightReport.droppedExpenses, fullReport.droppedExpenses) << text;
    return true;
}

// Puts the task texts into the list as they are, so they may be malformed on purpose, and adds
// `rest` as further members of the root. For example, withTasks("", "\"notes\": []") gives
// {"tasks": [], "notes": []}. A `rest` that names tasks again makes a repeated key.
std::string withTasks(const std::string& tasks, const std::string& rest = {})
{
    return "{\"tasks\": [" + tasks + "]" + (rest.empty() ? "" : ", " + rest) + "}";
}

// Only a member, without braces, so that a case can put other members around it. kNote, kRun and
// kExpense are whole objects.
const std::string kId = "\"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D01\"";
const std::string kNote = "{\"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D02\", \"text\": \"Call\\nback\", "
                          "\"createdAt\": \"2026-02-28T10:00:00Z\", \"updatedAt\": \"2026-03-01T09:00:00Z\"}";
// Left without its closing brace: withSticky, or the case itself, adds further members and then
// closes it.
const std::string kStickyStart = "{\"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D04\", \"text\": \"Milk\\nbread\", "
                                 "\"createdAt\": \"2026-02-28T10:00:00Z\", \"updatedAt\": \"2026-03-01T09:00:00Z\"";
const std::string kRun = "{\"length\": 4, \"bold\": true, \"italic\": false, \"underline\": true}";

// A state whose one sticky has the sticky's members above and then `more`.
std::string withSticky(const std::string& more)
{
    // `more` is either empty or starts with a comma, as it follows directly on the last member of
    // kStickyStart.
    return withTasks("", "\"stickies\": [" + kStickyStart + more + "}]");
}

const std::string kExpense = "{\"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D03\", \"amount\": 12.10, "
                             "\"category\": \"food\", \"date\": \"2026-02-28T10:00:00Z\"}";

} // namespace

TEST(StateReading, TakesEveryFixtureAndTheFilesASaveWritesAsTheDocumentReadingDoes)
{
    for (const char* name :
         {"default.json", "full.json", "legacy-clock.json", "legacy-tasks.json", "unreadable-expense.json"})
        EXPECT_TRUE(expectSameReading(stateFixture(name))) << name << " fell back";

    // Starts from the full fixture, so the saved text has the other parts of the state as well as
    // the tasks added below.
    AppState state = AppState::fromJson(parseJson(stateFixture("full.json")), kNow);
    for (int i = 0; i < 50; ++i) {
        FocusTask task;
        // The loop index is the first field of the id, which makes the ids distinct and the same
        // in each run.
        task.id = QUuid(static_cast<uint>(i), 0x7a51, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0x01);
        // Characters beyond ASCII, quotes, a line break and a backslash, so that the titles need
        // escapes when written and decoding when read.
        task.title = QStringLiteral("Task %1 \u00e9\u4e2d \"quoted\"\n\\").arg(i);
        // Odd tasks get 31 to 79 seconds and even ones none, so the list mixes tasks with and
        // without the optional member. The scheduled day below goes to every fourth task, which is
        // always an even one.
        if (i % 2)
            task.durationSeconds = 30 + i;
        task.status = static_cast<TaskStatus>(i % 3);
        if (i % 4 == 0)
            task.scheduledDay = QStringLiteral("2026-03-01");
        state.tasks.push_back(task);
    }
    const std::string saved = dumpJson(state.toJson());
    EXPECT_TRUE(expectSameReading(saved));
    // An empty optional never equals a state, so this also fails if the straight reading declines.
    // It compares with the state that was saved, which the agreement of the two readings alone
    // would not prove.
    EXPECT_TRUE(AppState::readStraight(saved, kNow) == state);
    EXPECT_TRUE(AppState::decode(saved, kNow) == state);
}

TEST(StateReading, AgreesOnEveryFormOfATaskAndOfTheList)
{
    // A false flag doesn't mean that the text is invalid: a second tasks list is sound JSON, yet
    // the straight reading leaves it to the other. The flag pins which texts take the short way,
    // and the helper checks the values of those that do.
    struct Case {
        std::string text;
        bool straight; // whether the straight reading takes it
    };
    // Some rules the rows pin down: 90.0 and 1e2 pass as whole seconds, 90.5 does not. Of a
    // repeated member the last counts, so a title of 5 followed by "B" is taken and the reverse is
    // not. Unknown members are skipped at any depth. A repeated hydration is taken, but a repeated
    // tasks, notes or expenseLog is declined. An expense object that can't be read is tolerated,
    // while a note like it, or a bare 5 in either list, makes the straight reading decline.
    const std::vector<Case> cases = {
        {withTasks(""), true},
        {withTasks("{" + kId + ", \"title\": \"A\"}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": 90.0, \"status\": \"done\"}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": 1e2}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": 90.5}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": 18446744073709551615}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": -99999999999}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": null, \"durationMinutes\": 100000}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"durationSeconds\": \"90\"}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\", \"status\": \"paused\", \"isDone\": true}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"status\": 2, \"isDone\": false}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"status\": [\"done\"]}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"isDone\": \"yes\"}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\", \"scheduledDay\": 5}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\", \"completedOn\": null, \"detail\": null}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"detail\": {\"x\": 1}}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\", \"later\": {\"x\": [1, {\"y\": null}]}, \"z\": \"\"}"), true},
        {withTasks("{" + kId + ", \"title\": \"\\u00e9\\ud83d\\ude00 \\\"q\\\" caf\xc3\xa9\"}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"title\": \"B\"}"), true},
        {withTasks("{" + kId + ", \"title\": 5, \"title\": \"B\"}"), true},
        {withTasks("{" + kId + ", \"title\": \"B\", \"title\": 5}"), false},
        {withTasks("{\"id\": \"nope\", \"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D01\", \"title\": \"A\"}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\", \"id\": null}"), false},
        {withTasks("{\"id\": \"2b4d6f80-1a3c-4e5f-9b7d-0c2e4a6b8d01\", \"t\\u0069tle\": \"A\"}"), true},
        {withTasks("{\"title\": \"A\"}"), false},
        {withTasks("{}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\"}, 5"), false},
        {withTasks("{" + kId + ", \"title\": \"A\"},"), false},
        {withTasks("{" + kId + ", \"title\": \"A\",}"), false},
        {withTasks("{" + kId + ", \"title\": \"A\"}", "\"hydration\": {\"intervalMinutes\": 30}"), true},
        {withTasks("{" + kId + ", \"title\": \"A\"}", "\"tasks\": []"), false},
        {"{\"hydration\": {\"intervalMinutes\": 30}, \"tasks\": [], \"hydration\": {\"intervalMinutes\": 50}}", true},
        {"{\"tasks\": null}", false},
        {"{\"tasks\": {}}", false},
        {"{\"hydration\": {}}", false},
        {"{}", false},
        {"[]", false},
        {"\xef\xbb\xbf{\"tasks\": []}", false},
        {"{\"tasks\": []} x", false},
        {"{\"tasks\": []}{}", false},
        {" \t\r\n{ \"tasks\" : [ ] } \n", true},
        {"{\"tasks\": [], \"expenseLog\": [{\"id\": 5}]}", true},
        {withTasks("", "\"notes\": [" + kNote + ", " + kNote + "]"), true},
        {withTasks("", "\"notes\": null"), true},
        {withTasks("", "\"notes\": []"), true},
        {withTasks("", "\"notes\": {}"), false},
        {withTasks("", "\"notes\": [" + kNote + ", {\"id\": 5}]"), false},
        {withTasks("", "\"notes\": [" + kNote + ", 5]"), false},
        {withTasks("", "\"notes\": [], \"notes\": [" + kNote + "]"), false},
        {withTasks("", "\"expenseLog\": [" + kExpense + ", {\"id\": 5}, " + kExpense + "]"), true},
        {withTasks("", "\"expenseLog\": [" + kExpense + ", 5]"), false},
        {withTasks("", "\"expenseLog\": {\"a\": 1}"), true},
        {withTasks("", "\"expenseLog\": null"), true},
        {withTasks("", "\"expenseLog\": [{\"amount\": -3.5, \"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D03\", "
                       "\"category\": \"rent\", \"note\": \"x\", \"date\": \"2026-02-28T10:00:00Z\"}]"),
         true},
        {withTasks("", "\"expenseLog\": [" + kExpense + "], \"expenseLog\": []"), false},
        {"{\"tasks\": [], \"focusTaskID\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D01\", "
         "\"clock\": {\"face\": \"analog\"}}",
         true},
        {"{\"tasks\": [], \"hydration\": {\"intervalMinutes\": 1e400}}", false},
        {"{\"tasks\": [], \"drinks\": {\"2026-03-01\": 18446744073709551616}}", false},
    };
    // Checks the flag as well as the agreement, so a text that silently moves from the straight
    // reading to the fallback fails too.
    for (const Case& each : cases)
        EXPECT_EQ(expectSameReading(each.text), each.straight) << each.text;
}

TEST(StateReading, AgreesOnEveryFormOfAStickyAndItsRuns)
{
    struct Case {
        std::string text;
        bool straight; // whether the straight reading takes it
    };
    const std::vector<Case> cases = {
        {withSticky(", \"runs\": [" + kRun + ", " + kRun + "], \"colorIndex\": -12"), true},
        {withSticky(", \"runs\": []"), true},
        {withSticky(""), true},
        {withSticky(", \"runs\": null, \"bold\": true"), true},
        {withSticky(", \"italic\": true, \"underline\": null"), true},
        {withSticky(", \"runs\": [{\"length\": 4.0, \"bold\": false, \"italic\": true, \"underline\": false, "
                    "\"later\": [{\"x\": null}], \"bold\": true}]"),
         true},
        {withSticky(", \"runs\": [" + kRun + "], \"text\": \"Eggs\", \"later\": {\"runs\": 5}"), true},
        {withSticky(", \"runs\": [{\"length\": 1e400, \"bold\": true, \"italic\": false, \"underline\": true}]"),
         false},
        {withSticky(", \"runs\": [{\"length\": 4, \"bold\": true, \"italic\": false}]"), false},
        {withSticky(", \"runs\": [{\"length\": 4, \"bold\": 1, \"italic\": false, \"underline\": true}]"), false},
        {withSticky(", \"runs\": [" + kRun + ", 5]"), false},
        {withSticky(", \"runs\": [" + kRun + ", [" + kRun + "]]"), false},
        {withSticky(", \"runs\": {\"length\": 4}"), false},
        {withSticky(", \"runs\": \"bold\""), false},
        {withSticky(", \"runs\": [], \"runs\": [" + kRun + "]"), false},
        {withSticky(", \"runs\": [" + kRun + "], \"runs\": null"), false},
        {withSticky(", \"runs\": null, \"r\\u0075ns\": [" + kRun + "]"), false},
        {withSticky(", \"colorIndex\": \"blue\""), false},
        {withSticky(", \"runs\": [" + kRun + "], \"id\": null"), false},
        {withTasks("", "\"stickies\": [" + kStickyStart + "}, " + kStickyStart + ", \"runs\": [" + kRun + "]}]"), true},
        {withTasks("", "\"stickies\": null"), true},
        {withTasks("", "\"stickies\": {}"), false},
        {withTasks("", "\"stickies\": [" + kStickyStart + "}, 5]"), false},
        {withTasks("", "\"stickies\": [], \"stickies\": [" + kStickyStart + "}]"), false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(expectSameReading(each.text), each.straight) << each.text;
}

TEST(StateReading, AgreesOnDamagedFiles)
{
    // Small, but with tasks, a settings object, notes, expenses and a sticky with runs, so that
    // damage can land in each of these forms. The tasks give duration and status in both their
    // spellings: durationSeconds and status, durationMinutes and isDone.
    const std::string sample =
        withTasks("{" + kId + ", \"title\": \"Write \\u00e9\", \"durationSeconds\": 1800, \"status\": \"doing\"},\n"
                              "{\"id\": \"2B4D6F80-1A3C-4E5F-9B7D-0C2E4A6B8D02\", \"title\": \"Call\", \"isDone\": true, "
                              "\"durationMinutes\": 25, \"detail\": \"caf\xc3\xa9\", \"scheduledDay\": \"2026-03-01\"}",
                  "\"hydration\": {\"intervalMinutes\": 30}, \"notes\": [" + kNote + "], \"expenseLog\": [" +
                      kExpense + "], \"stickies\": [" + kStickyStart + ", \"runs\": [" + kRun + ",\n" + kRun + "]}]");
    // The undamaged sample has to be taken first. If it were declined, most rounds below would
    // compare nothing.
    ASSERT_TRUE(expectSameReading(sample));
    // A fixed seed, so that a failing round comes back in the next run.
    std::mt19937 random(27);
    // Bytes that matter to a JSON reader: punctuation, digits and exponent signs, the letters of
    // the escapes, an x that forms none, a control character, and bytes of multi-byte sequences
    // that are invalid when they stand alone.
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \\/ubfnrtx\x01\x7f\xc3\xa9\xed";
    // Counts the rounds in which the straight reading took the text, since a declined text passes
    // without any comparison.
    int taken = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::string text = test::damagedText(sample, random, alphabet);
        taken += expectSameReading(text) ? 1 : 0;
        // Stops at the first failing round: its text is already in the message, and thousands more
        // would bury it.
        if (testing::Test::HasFailure())
            return;
    }
    // Many damaged files are still plainly valid: the comparison covered the straight path.
    EXPECT_GT(taken, 100);
}
