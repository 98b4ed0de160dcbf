// A stray value in a record read leniently (a number no double holds, a value of the wrong
// kind, at any depth) costs that record at most: the rest of the state is read as it was, and
// the file is not set aside. A strict field with the same value still sets the file aside.

#include "store/FileStatePersistence.h"
#include "store/coding/JsonCoding.h"
#include "store/model/AppState.h"
#include "support/Literals.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace pellorin;
using pellorin::test::kNow;

namespace {

std::string fixture(const char* name)
{
    QFile file(pellorin::test::testDataDir() + QStringLiteral("/store/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return file.readAll().toStdString();
}

// Values no reader of a setting or an entry takes where another kind is expected, and
// numbers beyond a double and beyond 64 bits.
const std::vector<std::string> kStrays = {
    "1e400", "-1e400", "1e-400", "1" + std::string(400, '0'), "-18446744073709551617", "0.5", "-7", "true",
    "\"x\"", "\"\"", "[]", "[1e400]", "{}", "{\"x\": 1e400}",
};

// The file with `stray` in place of the value at `path` (keys and indexes from the top).
std::string withStray(const Json& file, const Json::json_pointer& path, const std::string& stray)
{
    // The stray goes in as text, so numbers beyond a double reach the reader as written.
    Json copy = file;
    const std::string mark = "\"__stray__\"";
    copy[path] = "__stray__";
    std::string text = dumpJson(copy);
    text.replace(text.find(mark), mark.size(), stray);
    return text;
}

// Every position inside `value`, itself included.
void collectPaths(const Json& value, const Json::json_pointer& at, std::vector<Json::json_pointer>& out)
{
    out.push_back(at);
    if (value.is_object()) {
        for (auto entry = value.begin(); entry != value.end(); ++entry)
            collectPaths(entry.value(), at / entry.key(), out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            collectPaths(value[i], at / i, out);
    }
}

struct LenientRecord {
    const char* key;
    // Copies the record from one state to another, so the rest can be compared whole.
    std::function<void(AppState& to, const AppState& from)> copy;
};

const std::vector<LenientRecord> kLenientRecords = {
    {"weatherReport", [](AppState& to, const AppState& from) { to.weatherReport = from.weatherReport; }},
    {"calendar", [](AppState& to, const AppState& from) { to.calendar = from.calendar; }},
    {"worldClock", [](AppState& to, const AppState& from) { to.worldClock = from.worldClock; }},
    {"system", [](AppState& to, const AppState& from) { to.system = from.system; }},
    {"expenseLog", [](AppState& to, const AppState& from) { to.expenseLog = from.expenseLog; }},
    {"expenses", [](AppState& to, const AppState& from) { to.expenses = from.expenses; }},
    {"privacy", [](AppState& to, const AppState& from) { to.privacy = from.privacy; }},
    {"clipboard", [](AppState& to, const AppState& from) { to.clipboard = from.clipboard; }},
    {"assetsSettings", [](AppState& to, const AppState& from) { to.assetsSettings = from.assetsSettings; }},
    {"seenReleaseNotesVersion",
     [](AppState& to, const AppState& from) { to.seenReleaseNotesVersion = from.seenReleaseNotesVersion; }},
};

} // namespace

TEST(LenientRecords, AStrayValueAnywhereInsideCostsOnlyThatRecord)
{
    const Json file = parseJson(fixture("full.json"));
    const AppState intact = AppState::decode(dumpJson(file), kNow);
    for (const LenientRecord& record : kLenientRecords) {
        std::vector<Json::json_pointer> paths;
        collectPaths(file.at(record.key), Json::json_pointer("/" + std::string(record.key)), paths);
        for (const Json::json_pointer& path : paths) {
            for (const std::string& stray : kStrays) {
                SCOPED_TRACE(path.to_string() + " = " + stray.substr(0, 40));
                std::optional<AppState> read;
                ASSERT_NO_THROW(read = AppState::decode(withStray(file, path, stray), kNow));
                record.copy(*read, intact);
                EXPECT_TRUE(*read == intact);
            }
        }
    }
}

TEST(LenientRecords, AValueNoNumberHoldsMakesOnlyItsFieldUnreadable)
{
    const Json file = parseJson(fixture("full.json"));
    const AppState intact = AppState::decode(dumpJson(file), kNow);
    ASSERT_EQ(intact.expenseLog.size(), 2u);

    // An expense whose amount no decimal holds is left out alone.
    AppState::DecodeReport report;
    const AppState lostAmount =
        AppState::decode(withStray(file, Json::json_pointer("/expenseLog/0/amount"), "1e400"), kNow, &report);
    ASSERT_EQ(lostAmount.expenseLog.size(), 1u);
    EXPECT_EQ(lostAmount.expenseLog[0], intact.expenseLog[1]);
    EXPECT_TRUE(report.droppedExpenses);

    // A budget no decimal holds reads as no budget; the period stays.
    const AppState lostBudget =
        AppState::decode(withStray(file, Json::json_pointer("/expenses/dailyBudget"), "-1e400"), kNow);
    EXPECT_FALSE(lostBudget.expenses.dailyBudget);
    EXPECT_EQ(lostBudget.expenses.budgetPeriod, intact.expenses.budgetPeriod);

    // Strict fields stay strict, with a number beyond a double as with a value of another kind.
    for (const char* strict : {"/weather/place/latitude", "/hydration/intervalMinutes", "/notes/0/createdAt",
                               "/focusTimer/duration", "/assets/0/amount", "/stickies/0/runs/1/length",
                               "/stickies/0/colorIndex"}) {
        for (const char* stray : {"1e400", "true"}) {
            EXPECT_THROW(AppState::decode(withStray(file, Json::json_pointer(strict), stray), kNow), DecodingError)
                << strict << " = " << stray;
        }
    }
}

TEST(LenientRecords, OnlyAStrictFieldSetsTheFileAside)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/Pellorin");
    const QString path = folder + QStringLiteral("/state.json");
    const QString corrupt = folder + QStringLiteral("/state.corrupt.json");
    const Json file = parseJson(fixture("full.json"));
    const struct {
        const char* at;
        const char* stray;
        bool setAside;
    } rows[] = {
        {"/expenses/dailyBudget", "1e400", false},
        {"/assetsSettings", "true", false},
        {"/clipboard/paperIndex", "1e400", false},
        {"/weatherReport/now/celsius", "-1e400", false},
        {"/weather/place/latitude", "1e400", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.at) + " = " + row.stray);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(withStray(file, Json::json_pointer(row.at), row.stray)));
        out.close();
        FileStatePersistence persistence(path, [] { return kNow; });
        const std::optional<AppState> loaded = persistence.load();
        EXPECT_EQ(QFileInfo::exists(corrupt), row.setAside);
        if (row.setAside) {
            EXPECT_FALSE(loaded);
        } else {
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->notes.size(), 1u);
            EXPECT_EQ(loaded->expenseLog.size(), 2u);
        }
    }
}
