/*
 * Holds the program's state, tells listeners when it changes and gets it to storage. The
 * constructor loads the stored state or makes a default one; after that, publish swaps in a new
 * state, raises the counters and emits the signals. scheduleSave starts a delay, and flushSave
 * then writes the state directly or, after saveInBackground, through a worker. The hover, day
 * filter and scheduling choices lie beside the state and raise only the revision.
 */
#include "store/AppStore.h"

#include "store/FileStatePersistence.h"
#include "store/InMemoryStatePersistence.h"
#include "store/PersistenceLog.h"
#include "store/SaveWorker.h"
#include "store/model/DayKey.h"

#include <QCoreApplication>

namespace pellorin {

AppStore::AppStore(std::unique_ptr<StatePersistence> persistence, Clock clock, bool startTicker, QObject* parent)
    : QObject(parent)
    , persistence_(std::move(persistence))
    , clock_(std::move(clock))
{
    saveTimer_.setSingleShot(true);
    saveTimer_.setTimerType(Qt::PreciseTimer);
    saveTimer_.setInterval(kSaveDelayMs);
    connect(&saveTimer_, &QTimer::timeout, this, &AppStore::flushSave);

    const Date now = clock_();
    std::optional<AppState> loaded;
    try {
        loaded = persistence_->load();
    } catch (const std::exception&) {
        // Nothing read ends the program: a state that cannot be loaded is nothing stored.
        loaded.reset();
    }
    // A load that threw counts as a fresh install too, just like one that found nothing.
    isFreshInstall_ = !loaded.has_value();
    if (loaded) {
        // Old day counts go at load; the pruned record reaches the file with the next save.
        if (const auto cutoff = keptDaysCutoff(now))
            loaded->activityLog.prune(*cutoff);
        state_ = std::move(*loaded);
    } else {
        state_ = AppState::defaultState(now);
    }
    lastTick_ = now;
    if (startTicker)
        this->startTicker();
}

AppStore::~AppStore() = default;

AppStore& AppStore::shared()
{
    // Made at the first call and owned by the application object, which must exist by then.
    static AppStore* const store = [] {
        auto* made = new AppStore(std::make_unique<FileStatePersistence>(FileStatePersistence::defaultURL()),
                                  &Date::now, true, QCoreApplication::instance());
        // The dock never waits for the disk; the save at quit is written before the program ends.
        made->saveInBackground();
        return made;
    }();
    return *store;
}

// The copy lives in memory with a clock stopped at this moment and no ticker, so a preview neither
// writes to the real storage nor moves on.
std::unique_ptr<AppStore> AppStore::makePreviewStore() const
{
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(state_);
    const Date frozen = clock_();
    return std::make_unique<AppStore>(std::move(memory), [frozen] { return frozen; }, false);
}

void AppStore::setState(AppState state)
{
    publish(std::move(state), NotesChange::replaced);
}

void AppStore::publish(AppState state, NotesChange notes)
{
    // State and counters are all in place before the first signal, so a listener that reads the
    // store back sees the new values; changed goes last, after the theme.
    state_ = std::move(state);
    if (notes != NotesChange::unchanged) {
        ++notesRevision_;
        if (notes != NotesChange::edited)
            editedNote_.reset();
    }
    ++stateWrites_;
    ++revision_;
    emit stateChanged();
    announceResolvedTheme();
    emit changed();
}

void AppStore::setFocusHovered(bool hovered)
{
    if (focusHovered_ == hovered)
        return;
    focusHovered_ = hovered;
    ++revision_;
    emit changed();
}

void AppStore::setTaskFilterDay(std::optional<QString> day)
{
    taskFilterDay_ = std::move(day);
    ++revision_;
    emit changed();
}

void AppStore::setSchedulingTaskID(std::optional<QUuid> id)
{
    schedulingTaskID_ = id;
    ++revision_;
    emit changed();
}

void AppStore::scheduleSave()
{
    qCDebug(persistenceLog, "Save scheduled");
    // Starting a running timer begins its delay again, so a burst of changes ends in one save.
    saveTimer_.start();
}

void AppStore::flushSave()
{
    saveTimer_.stop();
    if (saveWorker_) {
        saveWorker_->submit(state_);
        return;
    }
    try {
        persistence_->save(state_);
    } catch (const std::exception&) {
        // The persistence logs its own refusals; the next change schedules another save.
    }
}

void AppStore::flushPendingSave()
{
    if (!saveWorker_) {
        if (hasPendingSave())
            flushSave();
        return;
    }
    if (!hasPendingSave()) {
        // With no save waiting, one handed to the worker earlier may still be on its way to
        // storage, so this blocks until it is done.
        saveWorker_->waitUntilIdle();
        return;
    }
    saveTimer_.stop();
    try {
        saveWorker_->saveNow(state_);
    } catch (const std::exception&) {
        // Logged by the persistence, as for any save.
    }
}

void AppStore::saveInBackground()
{
    // The worker borrows the persistence by reference, so persistence_ must outlive it.
    if (!saveWorker_)
        saveWorker_ = std::make_unique<SaveWorker>(*persistence_);
}

void AppStore::startTicker()
{
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(kTickIntervalMs);
    connect(&ticker_, &QTimer::timeout, this, &AppStore::tick);
    ticker_.start();
}

void AppStore::toggleBatteryDetail(BatterySettings::CardDetail detail)
{
    applyChange([detail](AppState& state, Date) {
        switch (detail) {
        case BatterySettings::CardDetail::percentage:
            state.battery.showsPercentage = !state.battery.showsPercentage;
            break;
        }
    });
}

} // namespace pellorin
