// The state file read straight into the records. A file of thousands of tasks is mostly its
// task list: each task is read member by member into one reused FlatObject and decoded from
// there, so the list never becomes a document of its own. The rest of the file, small,
// becomes a document as parseJson would make it and goes through fromJson's own rules.
// Whatever is not plainly the form a save writes is declined and read the usual way, which
// then decides: the two readings always agree.

#include "store/model/AppState.h"

#include "store/coding/FlatObject.h"
#include "store/coding/JsonDomBuilder.h"
#include "store/coding/JsonScanner.h"

#include <string>
#include <utility>

namespace pellorin {

namespace {

using StateScanner = json_scanner::Scanner<json_dom::DomBuilder>;

// Containers around a task's members: the top-level object, the list, the task.
constexpr std::size_t kTaskMemberDepth = 3;
// Containers around a top-level member's value.
constexpr std::size_t kTopMemberDepth = 1;

// The task list (the scanner before its '['); false where it declines.
bool readTaskList(StateScanner& scanner, json_dom::DomBuilder& builder, std::vector<FocusTask>& tasks)
{
    if (!scanner.take('['))
        return false;
    if (scanner.take(']'))
        return true;
    coding::FlatObject members;
    std::string key;
    do {
        if (!scanner.take('{'))
            return false;
        members.clear();
        if (!scanner.take('}')) {
            do {
                key.clear();
                if (!scanner.readString(key) || !scanner.take(':'))
                    return false;
                if (scanner.peek() == '"') {
                    if (!scanner.readString(members.addString(key)))
                        return false;
                } else {
                    builder.setRoot(members.add(key));
                    if (!scanner.readValue(kTaskMemberDepth))
                        return false;
                }
            } while (scanner.take(','));
            if (!scanner.take('}'))
                return false;
        }
        tasks.push_back(FocusTask::fromMembers(members));
    } while (scanner.take(','));
    return scanner.take(']');
}

} // namespace

std::optional<AppState> AppState::readStraight(std::string_view bytes, Date now, DecodeReport* report)
{
    Json root = Json::object();
    json_dom::DomBuilder builder(root);
    StateScanner scanner(bytes, builder, json_dom::kMaxDepth);
    std::optional<std::vector<FocusTask>> tasks;
    try {
        if (!scanner.take('{'))
            return std::nullopt;
        if (!scanner.take('}')) {
            auto& members = root.get_ref<Json::object_t&>();
            std::string key;
            do {
                key.clear();
                if (!scanner.readString(key) || !scanner.take(':'))
                    return std::nullopt;
                if (key == "tasks") {
                    // A repeated list, or one that is not a list, is left to fromJson.
                    if (tasks || scanner.peek() != '[')
                        return std::nullopt;
                    tasks.emplace();
                    if (!readTaskList(scanner, builder, *tasks))
                        return std::nullopt;
                } else {
                    // As parseJson keeps a repeated key: the last value.
                    builder.setRoot(members[key]);
                    if (!scanner.readValue(kTopMemberDepth))
                        return std::nullopt;
                }
            } while (scanner.take(','));
            if (!scanner.take('}'))
                return std::nullopt;
        }
        if (!scanner.atEnd() || !tasks)
            return std::nullopt;
        DecodeReport found;
        AppState state = fromJsonAndTasks(root, std::move(*tasks), now, &found);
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
