/*
 * Builds, decodes and encodes the whole saved state. A fresh state and a decoded one draw on the
 * same helpers for the hydration timer, the weather unit and the world clock. Decoding ends in
 * fromJsonAndLists, which takes the lists already read and gets the remaining parts from the root
 * object in an order where some steps use parts read before them. The caller's time sets the
 * fallback timer and zones and trims both logs, so the same file can decode differently at a later
 * time.
 */
#include "store/model/AppState.h"

#include "store/coding/JsonCoding.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace pellorin {

namespace {

constexpr double kDefaultTaskSeconds = 1500;
constexpr std::int64_t kDefaultHydrationMinutes = 45;
// The reminder interval's bounds, as the interval setter keeps them.
constexpr std::int64_t kMinHydrationMinutes = 5;
constexpr std::int64_t kMaxHydrationMinutes = 180;

FocusTask sampleTask(const QString& title)
{
    FocusTask task;
    task.id = makeUuid();
    task.title = title;
    task.durationSeconds = static_cast<std::int64_t>(kDefaultTaskSeconds);
    task.status = TaskStatus::todo;
    task.detail = QString();
    return task;
}


// Builds a timer that falls due one whole interval after `now`. An interval of 45 minutes gives
// 2700 seconds; 0 is raised to 5 minutes and gives 300 seconds.
HydrationTimer hydrationTimerFor(std::int64_t intervalMinutes, Date now)
{
    // Clamped to the setter's range, so a stored interval of any size cannot overflow.
    const std::int64_t minutes = std::clamp(intervalMinutes, kMinHydrationMinutes, kMaxHydrationMinutes);
    HydrationTimer timer;
    timer.interval = static_cast<double>(minutes * 60);
    timer.dueDate = now.addingSeconds(timer.interval);
    return timer;
}

WeatherSettings defaultWeather()
{
    WeatherSettings weather;
    weather.unit = localeDefaultTemperatureUnit(QLocale::system());
    return weather;
}

WorldClockSettings defaultWorldClock(Date now)
{
    WorldClockSettings settings;
    settings.zones = WorldClockSettings::defaultZones(now, QTimeZone::systemTimeZone());
    return settings;
}

// Older files kept the clock face under "clock"; "analog" moves the analog card into the
// digital card's place and hides the digital card.
void migrateLegacyClock(const Json& root, AppearanceSettings& appearance)
{
    std::optional<QString> face;
    try {
        if (const Json* clock = coding::member(root, "clock"))
            face = coding::optional(coding::object(*clock), "face", coding::readString);
    } catch (const DecodingError&) {
        // A legacy value that cannot be read counts as no face, so it leaves the layout alone
        // instead of failing the whole decoding.
        face.reset();
    }
    // An empty `face` also differs from "analog" and returns here. The check on the hidden digital
    // card makes the step repeatable: a layout that has been through it once is not changed again.
    if (face != QStringLiteral("analog") || appearance.hiddenCards.count(DockCard::clock) != 0)
        return;
    // The analog card inherits the digital card's position. If the order already listed both, it
    // now holds analogClock twice and clock not at all, and that is the list normalizedOrder
    // receives below.
    std::replace(appearance.cardOrder.begin(), appearance.cardOrder.end(), DockCard::clock, DockCard::analogClock);
    appearance.hiddenCards.insert(DockCard::clock);
    appearance.hiddenCards.erase(DockCard::analogClock);
    appearance.cardOrder = normalizedOrder(appearance.cardOrder);
}

std::optional<QUuid> readOptionalUuid(const Json& root, std::string_view key)
{
    return coding::optional(root, key, coding::readUuid);
}

} // namespace

AppState AppState::defaultState(Date now)
{
    AppState state;
    state.tasks = {sampleTask(QStringLiteral("Fix bug reported by Sentry")),
                   sampleTask(QStringLiteral("Design client task"))};
    state.hydration.intervalMinutes = kDefaultHydrationMinutes;
    // The timer is set from the first task, so the task list must be filled before this line.
    state.focusTimer = FocusTimer::resetTo(&state.tasks.front());
    // Built from the same constant as the interval setting above, so the setting and the first due
    // date agree.
    state.hydrationTimer = hydrationTimerFor(kDefaultHydrationMinutes, now);
    state.weather = defaultWeather();
    state.worldClock = defaultWorldClock(now);
    return state;
}

// Only the tasks are read up front, through `required`. The other lists stay unset, which tells
// fromJsonAndLists to take them from the root itself.
AppState AppState::fromJson(const Json& value, Date now, DecodeReport* report)
{
    const Json& root = coding::object(value);
    Lists lists;
    lists.tasks = coding::readArray(coding::required(root, "tasks"), FocusTask::fromJson);
    return fromJsonAndLists(root, std::move(lists), now, report);
}

// Fills the state part by part from `root`, with `lists` taking precedence over the keys of the
// same name. `report` may be null and is written only once the expense log has been handled, so a
// decoding that throws before then leaves it untouched.
AppState AppState::fromJsonAndLists(const Json& root, Lists lists, Date now, DecodeReport* report)
{
    using namespace coding;
    AppState state;

    state.tasks = std::move(lists.tasks);
    state.activityLog = valueOr(root, "activityLog", ActivityLog{}, ActivityLog::fromJson);
    state.hydration = valueOr(root, "hydration", HydrationSettings{kDefaultHydrationMinutes}, HydrationSettings::fromJson);
    state.focusTimer = valueOr(root, "focusTimer", FocusTimer::idleAt(kDefaultTaskSeconds), FocusTimer::fromJson);
    // The fallback uses the interval just read into state.hydration, so this must come after it: a
    // stored interval of 60 minutes without a timer gives one due 3600 seconds from `now`.
    if (const Json* timer = member(root, "hydrationTimer"))
        state.hydrationTimer = HydrationTimer::fromJson(*timer);
    else
        state.hydrationTimer = hydrationTimerFor(state.hydration.intervalMinutes, now);
    state.appearance = valueOr(root, "appearance", AppearanceSettings{}, AppearanceSettings::fromJson);
    state.clock = valueOr(root, "clock", ClockSettings{}, ClockSettings::fromJson);
    state.analogClock = valueOr(root, "analogClock", AnalogClockSettings{}, AnalogClockSettings::fromJson);
    state.battery = valueOr(root, "battery", BatterySettings{}, BatterySettings::fromJson);
    state.status = valueOr(root, "status", StatusSettings{}, StatusSettings::fromJson);
    if (const Json* weather = member(root, "weather"))
        state.weather = WeatherSettings::fromJson(*weather);
    else
        state.weather = defaultWeather();
    // The reader wraps its result in an optional so that it has the same type as the empty
    // fallback.
    state.weatherReport = lenient(root, "weatherReport", std::optional<WeatherReport>{},
                                  [](const Json& v) { return std::optional<WeatherReport>(WeatherReport::fromJson(v)); });
    state.calendar = lenient(root, "calendar", CalendarSettings{}, CalendarSettings::fromJson);
    // The fallback is an ordinary argument, so the default zones are worked out on every decoding,
    // even when the file has its own.
    state.worldClock = lenient(root, "worldClock", defaultWorldClock(now), [now](const Json& v) {
        return WorldClockSettings::fromJson(v, now, QTimeZone::systemTimeZone());
    });
    state.system = lenient(root, "system", SystemSettings{}, SystemSettings::fromJson);
    state.batteryLog = valueOr(root, "batteryLog", BatteryLog{}, BatteryLog::fromJson);
    state.batteryLog.trim(now);
    // Has to follow the reading of the appearance, which it edits in place. It looks up the face
    // in `root` itself, not in state.clock.
    migrateLegacyClock(root, state.appearance);
    state.drinks = valueOr(root, "drinks", std::map<QString, std::int64_t>{}, readCounts);
    state.focusSeconds = valueOr(root, "focusSeconds", std::map<QString, std::int64_t>{}, readCounts);
    // What counts is whether the list was given, not whether it has entries: a given empty list
    // stands, and the root's "notes" is not consulted.
    if (lists.notes)
        state.notes = std::move(*lists.notes);
    else
        state.notes = valueOr(root, "notes", std::vector<Note>{}, [](const Json& v) { return readArray(v, Note::fromJson); });
    if (lists.stickies)
        state.stickies = std::move(*lists.stickies);
    else
        state.stickies = valueOr(root, "stickies", std::vector<StickyNote>{},
                                 [](const Json& v) { return readArray(v, StickyNote::fromJson); });
    state.pinnedStickyID = readOptionalUuid(root, "pinnedStickyID");
    state.assetsSettings = lenient(root, "assetsSettings", AssetsSettings{}, AssetsSettings::fromJson);
    state.assets = valueOr(root, "assets", std::vector<Asset>{}, [](const Json& v) { return readArray(v, Asset::fromJson); });

    // The expense log keeps every entry it can read: one unreadable entry (or a value that
    // is not a list at all) must not cost the user the others.
    bool droppedExpenses = false;
    // Entries skipped while this list was read earlier are known only through the flag that comes
    // with it, so the flag is carried over too.
    if (lists.expenseLog) {
        state.expenseLog = std::move(*lists.expenseLog);
        droppedExpenses = lists.droppedExpenses;
    } else if (const Json* log = member(root, "expenseLog")) {
        // A value that is not a list leaves the log empty and sets the flag; a missing key also
        // leaves it empty but counts as nothing lost.
        if (log->is_array())
            state.expenseLog = Expense::decodeLog(*log, droppedExpenses);
        else
            droppedExpenses = true;
    }
    // Pruning by age comes after the flag is settled, so entries removed here are not reported as
    // dropped.
    state.expenseLog = Expense::pruned(state.expenseLog, now);
    // Written for false as well as true, so a report used for an earlier decoding does not keep
    // its old answer.
    if (report)
        report->droppedExpenses = droppedExpenses;

    state.expenses = lenient(root, "expenses", ExpenseSettings{}, ExpenseSettings::fromJson);
    state.privacy = lenient(root, "privacy", PrivacySettings{}, PrivacySettings::fromJson);
    state.clipboard = lenient(root, "clipboard", ClipboardSettings{}, ClipboardSettings::fromJson);
    state.focusTaskID = readOptionalUuid(root, "focusTaskID");
    state.seenReleaseNotesVersion = lenient(root, "seenReleaseNotesVersion", std::optional<QString>{},
                                            [](const Json& v) { return std::optional<QString>(readString(v)); });
    return state;
}

// Each key must match the one fromJsonAndLists reads, so a new field needs a line in both.
Json AppState::toJson() const
{
    using namespace coding;
    Json root = Json::object();
    root["tasks"] = writeArray(tasks, [](const FocusTask& task) { return task.toJson(); });
    root["activityLog"] = activityLog.toJson();
    root["hydration"] = hydration.toJson();
    root["focusTimer"] = focusTimer.toJson();
    root["hydrationTimer"] = hydrationTimer.toJson();
    root["appearance"] = appearance.toJson();
    root["clock"] = clock.toJson();
    root["analogClock"] = analogClock.toJson();
    root["battery"] = battery.toJson();
    root["status"] = status.toJson();
    root["weather"] = weather.toJson();
    // An unset optional is left out of the object, not written as null; the same goes for the two
    // ids and the release notes version below.
    if (weatherReport)
        root["weatherReport"] = weatherReport->toJson();
    root["calendar"] = calendar.toJson();
    root["worldClock"] = worldClock.toJson();
    root["system"] = system.toJson();
    root["batteryLog"] = batteryLog.toJson();
    root["drinks"] = writeCounts(drinks);
    root["focusSeconds"] = writeCounts(focusSeconds);
    root["notes"] = writeArray(notes, [](const Note& note) { return note.toJson(); });
    root["stickies"] = writeArray(stickies, [](const StickyNote& sticky) { return sticky.toJson(); });
    if (pinnedStickyID)
        root["pinnedStickyID"] = writeUuid(*pinnedStickyID);
    // The entries go under "expenseLog" and their settings under "expenses"; decoding reads the
    // two separately, so the keys must not be swapped.
    root["expenseLog"] = writeArray(expenseLog, [](const Expense& expense) { return expense.toJson(); });
    root["expenses"] = expenses.toJson();
    root["privacy"] = privacy.toJson();
    root["clipboard"] = clipboard.toJson();
    root["assets"] = writeArray(assets, [](const Asset& asset) { return asset.toJson(); });
    root["assetsSettings"] = assetsSettings.toJson();
    if (focusTaskID)
        root["focusTaskID"] = writeUuid(*focusTaskID);
    if (seenReleaseNotesVersion)
        root["seenReleaseNotesVersion"] = writeString(*seenReleaseNotesVersion);
    return root;
}

} // namespace pellorin
