#pragma once

#include "store/StatePersistence.h"
#include "store/model/AppState.h"
#include "store/model/DayKey.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace pellorin {

class SaveWorker;

// The single owner of the AppState. Views read `state()` and call the operations; every
// operation that changes the state reads the clock once, credits running focus time,
// writes the state once, and schedules a save 0.25 s after the last change.
class AppStore : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Date()>;

    static constexpr int kSaveDelayMs = 250;
    static constexpr int kTickIntervalMs = 1000;

    AppStore(std::unique_ptr<StatePersistence> persistence, Clock clock = &Date::now, bool startTicker = false,
             QObject* parent = nullptr);
    ~AppStore() override;

    // The store of the running program: over the state file, with the system clock and
    // the ticker. Made on first use (from the main thread, after the application object).
    static AppStore& shared();

    // An in-memory copy of this store's state with a frozen clock and no ticker.
    std::unique_ptr<AppStore> makePreviewStore() const;

    const AppState& state() const { return state_; }
    // Publishes a new state; does not schedule a save. Its notes count as changed.
    void setState(AppState state);

    const Clock& clock() const { return clock_; }
    StatePersistence& persistence() const { return *persistence_; }
    bool isFreshInstall() const { return isFreshInstall_; }

    Date lastTick() const { return lastTick_; }
    // Counts the announced changes of everything `changed` reports except the time: the state
    // and the view-shared fields. A tick with nothing due leaves it as it was, so a view that
    // does not show the time can skip a `changed` whose revision it has already followed.
    std::uint64_t revision() const { return revision_; }
    // Counts the changes of the notes alone: a view of the notes can pass over every other
    // change. With it, the note the last of those changes edited in place (its position in the
    // stored list), or none when it added, removed or replaced notes.
    std::uint64_t notesRevision() const { return notesRevision_; }
    std::optional<std::size_t> editedNoteIndex() const { return editedNote_; }
    bool focusHovered() const { return focusHovered_; }
    void setFocusHovered(bool hovered);
    const std::optional<QString>& taskFilterDay() const { return taskFilterDay_; }
    void setTaskFilterDay(std::optional<QString> day);
    const std::optional<QUuid>& schedulingTaskID() const { return schedulingTaskID_; }
    void setSchedulingTaskID(std::optional<QUuid> id);
    std::int64_t drinkCount() const { return drinkCount_; }
    double levelBeforeLastDrink() const { return levelBeforeLastDrink_; }

    // Called by the tick once per reminder that falls due.
    void setHydrationDueHandler(std::function<void()> handler) { hydrationDueHandler_ = std::move(handler); }
    bool hydrationNotified() const { return hydrationNotified_; }

    // Saving: the debounce restarts on every change; the pending save, if any, can be
    // written at once (the program does so when it quits or is told to stop).
    void scheduleSave();
    void flushSave();
    bool hasPendingSave() const { return saveTimer_.isActive(); }
    // Writes the pending save at once, and waits for a save under way on the worker.
    void flushPendingSave();
    // From now on saves are written on a worker thread (SaveWorker): the main thread only
    // copies the state. flushPendingSave stays synchronous.
    void saveInBackground();
    SaveWorker* saveWorker() const { return saveWorker_.get(); }

    // Focus: the focus task of a state (the chosen one unless done, else the first task
    // that is not done), and the crediting of running focus time.
    static const FocusTask* currentFocusTask(const AppState& state);
    void accrueFocus(Date now);
    void flushFocus(Date now);
    double unflushedFocus() const { return unflushedFocus_; }
    std::optional<Date> focusCreditedAt() const { return focusCreditedAt_; }

    // The one-second step: countdown end, focus crediting, hydration reminder.
    void tick();
    // Stops the store's own once-a-second timer: its owner calls tick() once a second from then
    // on (the program does, on the frame clock: app/StoreTicker).
    void stopOwnTicker() { ticker_.stop(); }

    void toggleBatteryDetail(BatterySettings::CardDetail detail);

    // ---- Focus readings and task operations (AppStoreTasks.cpp) ----
    const FocusTask* focusTask() const;
    bool hasActiveFocus() const;
    double focusRemaining() const;
    std::optional<Date> focusEndDate() const;
    double focusEndingProgress() const;
    bool isFocusPaused() const;
    bool focusTaskHasTimer() const;
    double focusRemainingFraction() const;
    void toggleFocusTimer();
    void selectFocusTask(const QUuid& id);
    void startTask(const QUuid& id);
    void setTaskDone(const QUuid& id, bool done);
    void setTaskStatus(const QUuid& id, TaskStatus status);
    void moveTask(const QUuid& id, TaskStatus to, std::int64_t row);
    void clearDoneTasks();

    // ---- Task calendar operations (AppStoreTaskCalendar.cpp) ----
    void addTask(const QString& title, const QString& detail, std::optional<std::int64_t> durationSeconds,
                 std::optional<QString> scheduledDay);
    // The day key `daysFromToday` days after the store clock's today.
    QString dayKey(std::int64_t daysFromToday) const;
    std::map<QString, bool> scheduledTaskDays() const;
    void scheduleTask(const QUuid& id, std::optional<QString> day);
    void updateTask(const QUuid& id, std::optional<QString> title, std::optional<QString> detail);
    void setTaskDuration(const QUuid& id, std::optional<std::int64_t> seconds);
    void deleteTasks(const std::set<std::size_t>& offsets);

    // ---- Hydration and habits (AppStoreHydration.cpp) ----
    struct DrinkDay {
        Date day;
        std::int64_t count = 0;
        bool operator==(const DrinkDay&) const = default;
    };
    using Weeks = std::vector<std::vector<Date>>;
    double hydrationLevel() const;
    std::int64_t tasksCompleted(Date on) const;
    std::vector<FocusTask> completedTasks(Date on) const;
    std::vector<Date> activityGridDays() const;
    const Weeks& activityWeeks(int year);
    std::int64_t completionStreak() const;
    std::vector<Date> recentDays(std::int64_t count) const;
    std::int64_t drinksToday() const;
    std::int64_t drinks(Date on) const;
    std::int64_t hydrationStreak() const;
    double averageDrinks(std::int64_t lastDays) const;
    std::optional<DrinkDay> bestDrinkDay(std::int64_t lastDays) const;
    void logDrink();
    void setHydrationInterval(std::int64_t minutes);

    // ---- Notes and stickies (AppStoreNotes.cpp) ----
    void addNote(const QString& text, const QString& detail);
    void updateNote(const QUuid& id, std::optional<QString> text, std::optional<QString> detail);
    void deleteNote(const QUuid& id);
    const StickyNote* dockSticky() const;
    QUuid addSticky(const QString& text, std::optional<std::int64_t> colorIndex);
    void updateSticky(const QUuid& id, std::optional<QString> text, std::optional<std::int64_t> colorIndex,
                      std::optional<QList<StickyRun>> runs);
    void deleteSticky(const QUuid& id);
    void togglePinnedSticky(const QUuid& id);

    // ---- Cards and appearance (AppStoreAppearance.cpp) ----
    void setDockScale(double scale);
    void setDockOffset(double offset);
    void setTheme(ThemeChoice theme);
    void setDockFont(DockFont font);
    void setFlyoutSize(FlyoutSize size);
    void setStickyLayout(StickyLayout layout);
    void setTaskLayout(TaskLayout layout);
    void setTaskCalendarOpen(bool open);
    void setHydrationHistoryOpen(bool open);
    void setDockEdge(DockEdge edge);
    void setAutoHidesDock(bool hides);
    void setFloatsAboveWindows(bool floats);
    void setOptionDragMovesDock(bool moves);
    void setShowsSettingsHandle(bool shows);
    void setShowsMenuBarIcon(bool shows);
    void setShowsDockIcon(bool shows);
    int waysBackInCount() const;
    void moveCard(DockCard card, std::int64_t toVisibleIndex);
    void setCard(DockCard card, bool visible);
    void resetCardOrder();
    // The look to draw with: the chosen one, or for `system` dark or light by the
    // desktop's appearance as the appearance source reports it (light until one is set).
    DockTheme resolvedTheme() const;
    static DockTheme resolveTheme(ThemeChoice choice, bool systemIsDark);
    void setSystemIsDarkSource(std::function<bool()> source) { systemIsDark_ = std::move(source); }
    // The desktop turned dark or light: announces the resolved look when it changed with it.
    void systemAppearanceChanged();

    // ---- Assets and expenses (AppStoreMoney.cpp) ----
    Decimal assetsTotal() const;
    void addAsset(const QString& name, const Decimal& amount);
    void updateAsset(const QUuid& id, std::optional<QString> name, std::optional<Decimal> amount);
    void deleteAsset(const QUuid& id);
    void setAssetsHiddenOnDock(bool hidden);
    void addExpense(const Decimal& amount, ExpenseCategory category, std::optional<QString> note,
                    std::optional<Date> day);
    void setExpenseCategory(const QUuid& id, ExpenseCategory category);
    void deleteExpense(const QUuid& id);
    void setDailyBudget(std::optional<Decimal> budget);
    void setBudgetPeriod(ExpenseBudgetPeriod period);

    // ---- Feature settings (AppStoreFeatureSettings.cpp) ----
    void recordBatteryReading(std::int64_t percentage, bool charging);
    void mergeBatteryHistory(const std::vector<BatterySample>& samples);
    void setPrivacyCover(ScreenShade cover);
    void markReleaseNotesSeen(const QString& version);
    void setClipboardRemembers(bool remembers);
    void setClipboardPaperIndex(std::int64_t index);
    void setClockHourStyle(ClockSettings::HourStyle style);
    void setClockShowsSeconds(bool shows);
    void setClockShowsDate(bool shows);
    void toggleClockDetail(ClockSettings::CardDetail detail);
    void toggleAnalogClockDetail(AnalogClockSettings::Detail detail);
    // Stores the world clock's list; nothing when it equals the stored one.
    void setWorldClock(const WorldClockSettings& worldClock);
    void toggleSystemDetail(SystemSettings::CardDetail detail);
    void toggleStatusDetail(StatusSettings::CardDetail detail);
    void setWeatherPlace(std::optional<WeatherPlace> place);
    void setTemperatureUnit(TemperatureUnit unit);
    void setWeatherReport(const WeatherReport& report);
    // Hides the calendar's events from the agenda, or shows them again.
    void toggleHiddenCalendar(const QString& calendarID);

signals:
    // Any published value changed: the state, the last tick, or a view-shared field.
    void changed();
    // The state was written.
    void stateChanged();
    // The resolved look changed: the stored choice, or the desktop under "system". The one
    // signal the views follow the look by.
    void resolvedThemeChanged(DockTheme theme);

protected:
    // What a published state did to the notes.
    enum class NotesChange {
        unchanged,
        // One note, at editedNote_, was edited in place.
        edited,
        // Notes were added, removed or replaced.
        replaced,
    };

    // The change pattern: guards come before; this reads the clock once, accrues focus,
    // changes the state once, flushes focus and schedules a save. A change that leaves the
    // state as it was (refused, or nothing to do) writes nothing and schedules no save, unless
    // crediting focus time wrote the state. It leaves the notes as they are.
    template <class Change>
    void applyChange(Change&& change)
    {
        const Date now = clock_();
        accrueFocus(now);
        const std::uint64_t writesBefore = stateWrites_;
        AppState copy = state_;
        change(copy, now);
        if (!(copy == state_)) {
            // The notes change only where they stand (applyKnownChange): a heavy user's list is
            // not compared at every other change.
            Q_ASSERT(copy.notes == state_.notes);
            publish(std::move(copy), NotesChange::unchanged);
        }
        flushFocus(now);
        if (stateWrites_ != writesBefore)
            scheduleSave();
    }

    // The same pattern for a change known to alter the state, made where the state stands
    // rather than on a copy: for changes written at every key of a record that may be large,
    // and for the long lists, whose copy alone would cost what they hold. `notes` says what
    // the change does to the notes.
    template <class Change>
    void applyKnownChange(NotesChange notes, Change&& change)
    {
        const Date now = clock_();
        accrueFocus(now);
        change(state_, now);
        // Moved out and back (no copy) to be published as any new state is.
        publish(std::move(state_), notes);
        flushFocus(now);
        scheduleSave();
    }

private:
    void publish(AppState state, NotesChange notes);
    // The position of the note with the id in the stored list: the one edited last is looked
    // at first, so that typing into a note does not walk the list at every key.
    std::optional<std::size_t> noteIndex(const QUuid& id);
    void startTicker();

    std::unique_ptr<StatePersistence> persistence_;
    Clock clock_;
    AppState state_;
    // How often the state was written; tells the change pattern whether anything changed.
    std::uint64_t stateWrites_ = 0;
    bool isFreshInstall_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t notesRevision_ = 0;
    std::optional<std::size_t> editedNote_;
    std::size_t noteHint_ = 0;

    bool focusHovered_ = false;
    Date lastTick_;
    std::optional<QString> taskFilterDay_;
    std::optional<QUuid> schedulingTaskID_;
    std::int64_t drinkCount_ = 0;
    double levelBeforeLastDrink_ = 1.0;
    std::function<void()> hydrationDueHandler_;
    bool hydrationNotified_ = false;
    std::optional<Date> focusCreditedAt_;
    double unflushedFocus_ = 0;
    std::map<int, Weeks> activityWeekCache_;
    // Today's key, which views read at every tick.
    mutable KeptDayKey today_;
    std::function<bool()> systemIsDark_;
    // The look last announced; none before the first announcement.
    std::optional<DockTheme> announcedTheme_;
    void announceResolvedTheme();

    QTimer saveTimer_;
    QTimer ticker_;
    // Declared after the persistence it writes through, so it stops first.
    std::unique_ptr<SaveWorker> saveWorker_;
};

} // namespace pellorin
