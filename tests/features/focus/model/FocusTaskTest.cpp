/*
 * Checks how a FocusTask is read from JSON, written back and compared, and how the layout and
 * status enums are coded as strings. Reading tests mostly go through taskJson, which supplies a
 * valid id and title so that only the appended members decide the outcome. Table loops print the
 * input on failure, since one assertion serves many cases. Writing is checked by the exact key set
 * and by values, then by a round trip through text.
 */
#include "features/focus/model/FocusTask.h"
#include "features/focus/model/TaskLayout.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using namespace pellorin;

namespace {

// Upper case matters here: the written id is compared with this text directly, without any case
// folding.
constexpr const char* kId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// A task object with the required keys followed by `extra` (a comma-led list of members).
Json taskJson(const std::string& extra)
{
    // `extra` is spliced in unescaped after the title's closing quote, so an empty string still
    // leaves a valid object with the two required keys.
    return parseJson(std::string(R"({"id": ")") + kId + R"(", "title": "Write")" + extra + "}");
}

// A set makes the comparison independent of key order, yet still exact: a surplus key fails just
// as a missing one does.
std::set<std::string> keysOf(const Json& object)
{
    std::set<std::string> keys;
    for (const auto& item : object.items())
        keys.insert(item.key());
    return keys;
}

} // namespace

TEST(FocusTask, LengthIsClampedAndFallsBackOnMinutes)
{
    // Lengths end up between 30 and 5999 seconds, so 10 rises to 30 and 7200 drops to 5999.
    // Seconds win when present, and minutes are then not even type-checked; null counts as absent.
    // 25 minutes give 25 * 60 = 1500. The two 64-bit extremes must clamp without the
    // multiplication overflowing.
    const struct {
        const char* members;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"", std::nullopt},
        {R"(, "durationSeconds": 1500)", 1500},
        {R"(, "durationSeconds": 10)", 30},
        {R"(, "durationSeconds": 7200)", 5999},
        {R"(, "durationSeconds": -5)", 30},
        {R"(, "durationSeconds": null, "durationMinutes": 25)", 1500},
        {R"(, "durationMinutes": 0)", 30},
        {R"(, "durationMinutes": 120)", 5999},
        {R"(, "durationSeconds": 600, "durationMinutes": "never read")", 600},
        {R"(, "durationMinutes": 9223372036854775807)", 5999},
        {R"(, "durationMinutes": -9223372036854775808)", 30},
        {R"(, "durationMinutes": null)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FocusTask::fromJson(taskJson(c.members)).durationSeconds, c.seconds) << c.members;
}

TEST(FocusTask, StatusFallsBackOnTheOlderDoneFlag)
{
    const struct {
        const char* members;
        TaskStatus status;
    } cases[] = {
        {"", TaskStatus::todo},
        {R"(, "status": "doing", "isDone": true)", TaskStatus::doing},
        {R"(, "status": "doing", "isDone": "not looked at")", TaskStatus::doing},
        {R"(, "status": "finished", "isDone": true)", TaskStatus::done},
        {R"(, "status": 2, "isDone": true)", TaskStatus::done},
        {R"(, "status": null, "isDone": false)", TaskStatus::todo},
        {R"(, "isDone": null)", TaskStatus::todo},
        {R"(, "status": "done")", TaskStatus::done},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FocusTask::fromJson(taskJson(c.members)).status, c.status) << c.members;
}

TEST(FocusTask, UnreadableValuesFailTheTask)
{
    // These are spelled out in full because taskJson always adds a valid id and title.
    for (const char* bad : {
             R"({"title": "Write"})",
             R"({"id": null, "title": "Write"})",
             R"({"id": "not-a-uuid", "title": "Write"})",
             R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})",
             R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "title": 4})",
             R"([])",
         })
        EXPECT_THROW(FocusTask::fromJson(parseJson(bad)), DecodingError) << bad;
    // Null is tolerated for optional members, but a wrong type is not. Integers out of range are
    // clamped, whereas 2.5 and 1e30 throw. The bogus status forces a look at isDone, whose 1 then
    // fails.
    for (const char* members : {
             R"(, "durationSeconds": "25")",
             R"(, "durationSeconds": 2.5)",
             R"(, "durationSeconds": 1e30)",
             R"(, "durationMinutes": true)",
             R"(, "isDone": "yes")",
             R"(, "status": "bogus", "isDone": 1)",
             R"(, "scheduledDay": 20260301)",
             R"(, "completedOn": false)",
             R"(, "detail": [])",
         })
        EXPECT_THROW(FocusTask::fromJson(taskJson(members)), DecodingError) << members;
}

TEST(FocusTask, DecodesEveryFieldAsWritten)
{
    // Day strings are kept unvalidated, detail is not trimmed, and unknown keys are skipped.
    const FocusTask task = FocusTask::fromJson(taskJson(
        R"(, "durationSeconds": 900, "status": "done", "scheduledDay": "not a day", "completedOn": "2026-03-01",)"
        R"( "detail": "  as typed  ", "unknown": [1, 2])"));
    // QUuid prints lower-case digits, hence the conversion before comparing.
    EXPECT_EQ(task.id.toString(QUuid::WithoutBraces).toUpper(), kId);
    EXPECT_EQ(task.title, "Write");
    EXPECT_EQ(task.durationSeconds, 900);
    EXPECT_EQ(task.status, TaskStatus::done);
    EXPECT_EQ(task.scheduledDay, QString("not a day"));
    EXPECT_EQ(task.completedOn, QString("2026-03-01"));
    EXPECT_EQ(task.detail, "  as typed  ");
}

TEST(FocusTask, WritesCurrentKeysOnlyAndReadsThemBack)
{
    const FocusTask legacy = FocusTask::fromJson(taskJson(R"(, "durationMinutes": 25, "isDone": true)"));
    const Json written = legacy.toJson();
    // The older keys are gone, and the absent days are omitted rather than written as null, while
    // detail is written even when empty.
    EXPECT_EQ(keysOf(written), (std::set<std::string>{"id", "title", "durationSeconds", "status", "detail"}));
    EXPECT_EQ(written["id"], kId);
    EXPECT_EQ(written["durationSeconds"], 1500);
    EXPECT_EQ(written["status"], "done");
    EXPECT_EQ(written["detail"], "");
    EXPECT_EQ(FocusTask::fromJson(parseJson(dumpJson(written))), legacy);

    FocusTask full = legacy;
    // Clearing the length must drop its key as well.
    full.durationSeconds.reset();
    full.scheduledDay = "2026-03-02";
    full.completedOn = "2026-03-03";
    full.detail = "notes";
    const Json fullWritten = full.toJson();
    EXPECT_EQ(keysOf(fullWritten), (std::set<std::string>{"id", "title", "status", "scheduledDay", "completedOn", "detail"}));
    EXPECT_EQ(FocusTask::fromJson(parseJson(dumpJson(fullWritten))), full);
}

TEST(FocusTask, EqualityTellsAbsentFromPresent)
{
    const FocusTask base = FocusTask::fromJson(taskJson(""));
    FocusTask other = base;
    // An empty string is still a present value, so it differs from an unset day.
    other.scheduledDay = "";
    EXPECT_NE(base, other);
    other = base;
    other.durationSeconds = 30;
    EXPECT_NE(base, other);
    EXPECT_EQ(base, FocusTask::fromJson(taskJson(R"(, "detail": null)")));
}

TEST(TaskLayout, CodesByCaseName)
{
    EXPECT_EQ(encodeEnum(TaskLayout::board), "board");
    EXPECT_EQ(decodeEnum<TaskLayout>(Json("list")), TaskLayout::list);
    EXPECT_THROW(decodeEnum<TaskLayout>(Json("grid")), DecodingError);
    // Matching is case-sensitive, so "Done" is not "done".
    EXPECT_THROW(decodeEnum<TaskStatus>(Json("Done")), DecodingError);
}
