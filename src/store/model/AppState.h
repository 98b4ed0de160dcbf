#pragma once

#include "features/calendar/model/CalendarSettings.h"
#include "features/clipboard/model/ClipboardSettings.h"
#include "features/clock/model/ClockSettings.h"
#include "features/clock/model/WorldClockSettings.h"
#include "features/focus/model/FocusTask.h"
#include "features/focus/model/FocusTimer.h"
#include "features/hydration/model/HydrationTimer.h"
#include "features/money/model/Asset.h"
#include "features/money/model/Expense.h"
#include "features/notes/model/Note.h"
#include "features/privacy/model/PrivacySettings.h"
#include "features/status/model/BatteryLog.h"
#include "features/status/model/BatterySettings.h"
#include "features/status/model/StatusSettings.h"
#include "features/status/model/SystemSettings.h"
#include "features/stickies/model/StickyNote.h"
#include "features/weather/model/WeatherReport.h"
#include "features/weather/model/WeatherSettings.h"
#include "store/coding/Date.h"
#include "store/coding/Json.h"
#include "store/model/ActivityLog.h"
#include "store/model/AppearanceSettings.h"
#include "store/model/HydrationSettings.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace pellorin {

// The one persisted record: every setting and every piece of user data. The state file is
// its JSON encoding.
struct AppState {
    std::vector<FocusTask> tasks;
    ActivityLog activityLog;
    HydrationSettings hydration;
    FocusTimer focusTimer;
    HydrationTimer hydrationTimer;
    AppearanceSettings appearance;
    ClockSettings clock;
    AnalogClockSettings analogClock;
    BatterySettings battery;
    StatusSettings status;
    WeatherSettings weather;
    std::optional<WeatherReport> weatherReport;
    CalendarSettings calendar;
    WorldClockSettings worldClock;
    SystemSettings system;
    BatteryLog batteryLog;
    std::map<QString, std::int64_t> drinks;
    std::map<QString, std::int64_t> focusSeconds;
    std::vector<Note> notes;
    std::vector<StickyNote> stickies;
    std::optional<QUuid> pinnedStickyID;
    std::vector<Expense> expenseLog;
    ExpenseSettings expenses;
    PrivacySettings privacy;
    ClipboardSettings clipboard;
    std::vector<Asset> assets;
    AssetsSettings assetsSettings;
    std::optional<QUuid> focusTaskID;
    std::optional<QString> seenReleaseNotesVersion;

    // The fresh-install value at `now`.
    static AppState defaultState(Date now);

    // What decoding had to leave behind although the file as a whole was readable.
    struct DecodeReport {
        // Entries of the expense log that could not be read (the readable ones are kept).
        bool droppedExpenses = false;
    };

    // Reads the state file's top-level value; `now` feeds the derived fallbacks and the
    // trimming of the battery and expense logs. Throws DecodingError when the file fails.
    static AppState fromJson(const Json& value, Date now, DecodeReport* report = nullptr);
    // The same from the state file's bytes: read straight into the records where the file
    // has the plain form a save writes, through parseJson and fromJson otherwise.
    static AppState decode(std::string_view bytes, Date now, DecodeReport* report = nullptr);
    // The straight reading alone: none where it declines (a document that is not plainly
    // valid, or that fromJson would refuse); whatever it gives, fromJson gives too.
    static std::optional<AppState> readStraight(std::string_view bytes, Date now, DecodeReport* report = nullptr);
    Json toJson() const;

    bool operator==(const AppState&) const = default;

private:
    // The long lists, read straight from the file; a list left out is read from the root.
    struct Lists {
        std::vector<FocusTask> tasks;
        std::optional<std::vector<Note>> notes;
        std::optional<std::vector<StickyNote>> stickies;
        std::optional<std::vector<Expense>> expenseLog;
        bool droppedExpenses = false; // entries left out of `expenseLog`
    };
    // Every part from the top-level object `root`, but the lists given.
    static AppState fromJsonAndLists(const Json& root, Lists lists, Date now, DecodeReport* report);
};

} // namespace pellorin
