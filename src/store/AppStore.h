#pragma once

#include "store/StatePersistence.h"
#include "store/model/AppState.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace pellorin {

// Mirrors of the status card's two options, refreshed after every write of any store's
// state; the card stack sizes the status card from them without observing a store.
struct StatusFlags {
    static bool showsPercentage();
    static bool showsWiFi();
    static void refresh(const StatusSettings& status);
};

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
    // Publishes a new state; does not schedule a save.
    void setState(AppState state);

    const Clock& clock() const { return clock_; }
    StatePersistence& persistence() const { return *persistence_; }
    bool isFreshInstall() const { return isFreshInstall_; }

    Date lastTick() const { return lastTick_; }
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
    void flushPendingSave();

    // Focus: the focus task of a state (the chosen one unless done, else the first task
    // that is not done), and the crediting of running focus time.
    static const FocusTask* currentFocusTask(const AppState& state);
    void accrueFocus(Date now);
    void flushFocus(Date now);
    double unflushedFocus() const { return unflushedFocus_; }
    std::optional<Date> focusCreditedAt() const { return focusCreditedAt_; }

    // The one-second step: countdown end, focus crediting, hydration reminder.
    void tick();

    void toggleBatteryDetail(BatterySettings::CardDetail detail);

signals:
    // Any published value changed: the state, the last tick, or a view-shared field.
    void changed();
    // The state was written.
    void stateChanged();

protected:
    // The change pattern: guards come before; this reads the clock once, accrues focus,
    // changes the state once, flushes focus and schedules a save.
    template <class Change>
    void applyChange(Change&& change)
    {
        const Date now = clock_();
        accrueFocus(now);
        AppState copy = state_;
        change(copy, now);
        setState(std::move(copy));
        flushFocus(now);
        scheduleSave();
    }

private:
    void startTicker();

    std::unique_ptr<StatePersistence> persistence_;
    Clock clock_;
    AppState state_;
    bool isFreshInstall_ = false;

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

    QTimer saveTimer_;
    QTimer ticker_;
};

} // namespace pellorin
