// The state file read straight into the records. A heavy user's file is mostly its long
// lists (tasks, notes, stickies with their runs, expenses): each record of those is read
// member by member into one reused FlatObject and decoded from there by the record's own
// rules, so the lists never become a document of their own. The rest of the file, small, becomes a document as
// parseJson would make it and goes through fromJson's rules. Whatever is not plainly the form
// a save writes is declined and read the usual way, which then decides: the two readings
// always agree.

#include "store/model/AppState.h"

#include "store/coding/FlatObject.h"
#include "store/coding/JsonDomBuilder.h"
#include "store/coding/JsonScanner.h"

#include <optional>
#include <string>
#include <utility>

namespace pellorin {

namespace {

using StateScanner = json_scanner::Scanner<json_dom::DomBuilder>;

// Containers around a record's members: the top-level object, the list, the record.
constexpr std::size_t kRecordMemberDepth = 3;
// Containers around a member of a record in a record's list (a sticky's run).
constexpr std::size_t kInnerRecordMemberDepth = 5;
// Containers around a top-level member's value.
constexpr std::size_t kTopMemberDepth = 1;

// What a record's own reader did with a member: left it to the list's reading, read its
// value, or declined the file.
enum class OwnMember { notOwn, read, declined };

// A list of records (the scanner before its '['), each handed to `take` as its members;
// false where it declines (an element that is not an object, or anything not plainly valid).
// `readOwn(key)` may read a member's value itself (the scanner before the value), before the
// record's members are cleared for the next; `startRecord()` comes before each record.
template <class StartRecord, class ReadOwn, class Take>
bool readRecordList(StateScanner& scanner, json_dom::DomBuilder& builder, coding::FlatObject& members,
                    std::size_t memberDepth, StartRecord startRecord, ReadOwn readOwn, Take take)
{
    if (!scanner.take('['))
        return false;
    if (scanner.take(']'))
        return true;
    std::string key;
    do {
        if (!scanner.take('{'))
            return false;
        members.clear();
        startRecord();
        if (!scanner.take('}')) {
            do {
                key.clear();
                if (!scanner.readString(key) || !scanner.take(':'))
                    return false;
                const OwnMember own = readOwn(key);
                if (own == OwnMember::declined)
                    return false;
                if (own == OwnMember::read)
                    continue;
                if (scanner.peek() == '"') {
                    if (!scanner.readString(members.addString(key)))
                        return false;
                } else {
                    builder.setRoot(members.add(key));
                    if (!scanner.readValue(memberDepth))
                        return false;
                }
            } while (scanner.take(','));
            if (!scanner.take('}'))
                return false;
        }
        take(members);
    } while (scanner.take(','));
    return scanner.take(']');
}

// A list of records whose members are all read into `members`.
template <class Take>
bool readRecordList(StateScanner& scanner, json_dom::DomBuilder& builder, coding::FlatObject& members, Take take)
{
    return readRecordList(
        scanner, builder, members, kRecordMemberDepth, [] {}, [](const std::string&) { return OwnMember::notOwn; },
        take);
}

// The stickies, each sticky's runs read straight too when they are a list. A sticky that
// names its runs twice is declined, so whichever value a lookup would take is left to fromJson.
bool readStickies(StateScanner& scanner, json_dom::DomBuilder& builder, std::vector<StickyNote>& stickies)
{
    coding::FlatObject members;
    coding::FlatObject runMembers;
    std::optional<QList<StickyRun>> runs;
    bool sawRuns = false;
    return readRecordList(
        scanner, builder, members, kRecordMemberDepth,
        [&] {
            runs.reset();
            sawRuns = false;
        },
        [&](const std::string& key) {
            if (key != "runs")
                return OwnMember::notOwn;
            if (sawRuns)
                return OwnMember::declined;
            sawRuns = true;
            if (scanner.peek() != '[')
                return OwnMember::notOwn;
            runs.emplace();
            const bool read = readRecordList(
                scanner, builder, runMembers, kInnerRecordMemberDepth, [] {},
                [](const std::string&) { return OwnMember::notOwn; },
                [&](const coding::FlatObject& run) { runs->push_back(StickyRun::fromMembers(run)); });
            return read ? OwnMember::read : OwnMember::declined;
        },
        [&](const coding::FlatObject& sticky) {
            stickies.push_back(StickyNote::fromMembers(sticky, runs ? &*runs : nullptr));
        });
}

} // namespace

std::optional<AppState> AppState::readStraight(std::string_view bytes, Date now, DecodeReport* report)
{
    Json root = Json::object();
    json_dom::DomBuilder builder(root);
    StateScanner scanner(bytes, builder, json_dom::kMaxDepth);
    coding::FlatObject members;
    Lists lists;
    bool sawTasks = false;
    bool sawNotes = false;
    bool sawStickies = false;
    bool sawExpenses = false;
    try {
        if (!scanner.take('{'))
            return std::nullopt;
        if (!scanner.take('}')) {
            auto& rootMembers = root.get_ref<Json::object_t&>();
            std::string key;
            do {
                key.clear();
                if (!scanner.readString(key) || !scanner.take(':'))
                    return std::nullopt;
                bool& saw = key == "tasks"   ? sawTasks
                            : key == "notes" ? sawNotes
                            : key == "stickies" ? sawStickies
                                                : sawExpenses;
                const bool list = key == "tasks" || key == "notes" || key == "stickies" || key == "expenseLog";
                // A list given twice is left to fromJson, and so is a task list that is none.
                if (list && (saw || (key == "tasks" && scanner.peek() != '[')))
                    return std::nullopt;
                if (list)
                    saw = true;
                bool read = true;
                if (list && scanner.peek() == '[') {
                    if (key == "tasks") {
                        read = readRecordList(scanner, builder, members, [&](const coding::FlatObject& task) {
                            lists.tasks.push_back(FocusTask::fromMembers(task));
                        });
                    } else if (key == "notes") {
                        lists.notes.emplace();
                        read = readRecordList(scanner, builder, members, [&](const coding::FlatObject& note) {
                            lists.notes->push_back(Note::fromMembers(note));
                        });
                    } else if (key == "stickies") {
                        lists.stickies.emplace();
                        read = readStickies(scanner, builder, *lists.stickies);
                    } else {
                        // As Expense::decodeLog: an unreadable entry is left out, the rest kept.
                        lists.expenseLog.emplace();
                        read = readRecordList(scanner, builder, members, [&](const coding::FlatObject& expense) {
                            try {
                                lists.expenseLog->push_back(Expense::fromMembers(expense));
                            } catch (const DecodingError&) {
                                lists.droppedExpenses = true;
                            }
                        });
                    }
                } else {
                    // As parseJson keeps a repeated key: the last value.
                    builder.setRoot(rootMembers[key]);
                    read = scanner.readValue(kTopMemberDepth);
                }
                if (!read)
                    return std::nullopt;
            } while (scanner.take(','));
            if (!scanner.take('}'))
                return std::nullopt;
        }
        if (!scanner.atEnd() || !sawTasks)
            return std::nullopt;
        DecodeReport found;
        AppState state = fromJsonAndLists(root, std::move(lists), now, &found);
        if (report)
            *report = found;
        return state;
    } catch (const DecodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

AppState AppState::decode(std::string_view bytes, Date now, DecodeReport* report)
{
    if (std::optional<AppState> state = readStraight(bytes, now, report))
        return std::move(*state);
    return fromJson(parseJson(bytes), now, report);
}

} // namespace pellorin
