#pragma once

#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/coding/EnumCoding.h"
#include "store/model/DayKey.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pellorin::test {

// A clock the test moves by hand.
struct FakeClock {
    Date now;
    // How often the store asked for the time: a refused request asks never.
    int reads = 0;

    AppStore::Clock function()
    {
        return [this] {
            ++reads;
            return now;
        };
    }
    void advance(double seconds) { now = now.addingSeconds(seconds); }
};

// Keeps the state in memory and counts loads and saves.
class CountingPersistence final : public StatePersistence {
public:
    explicit CountingPersistence(std::optional<AppState> stored = std::nullopt)
        : stored_(std::move(stored))
    {
    }

    std::optional<AppState> load() override
    {
        ++loads;
        if (failLoad)
            throw PersistenceError("unreadable");
        return stored_;
    }
    void save(const AppState& state) override
    {
        ++saves;
        ++*saveCounter;
        if (failSave)
            throw PersistenceError("refused");
        stored_ = state;
    }
    std::optional<QString> url() const override { return std::nullopt; }

    const std::optional<AppState>& stored() const { return stored_; }

    int loads = 0;
    int saves = 0;
    // Outlives the persistence, for stores that are released in a test.
    std::shared_ptr<int> saveCounter = std::make_shared<int>(0);
    bool failLoad = false;
    bool failSave = false;

private:
    std::optional<AppState> stored_;
};

// A local wall-clock moment in the day-key calendar's zone.
inline Date localDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), dayKeyCalendar().timeZone());
    return Date::fromQDateTime(local);
}

// A fresh state whose dock shows only the cards in `shown`.
inline AppState withCards(const std::vector<DockCard>& shown)
{
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (std::find(shown.begin(), shown.end(), card) == shown.end())
            state.appearance.hiddenCards.insert(card);
    }
    return state;
}

// A store whose change pattern tests can drive directly.
class OpenStore : public AppStore {
public:
    using AppStore::AppStore;
    using AppStore::applyChange;
};

// A store over a CountingPersistence, without ticker; `persistence` stays owned by it.
struct StoreHarness {
    explicit StoreHarness(std::optional<AppState> stored = std::nullopt, Date start = localDate(2026, 3, 1))
    {
        clock.now = start;
        auto owned = std::make_unique<CountingPersistence>(std::move(stored));
        persistence = owned.get();
        store = std::make_unique<OpenStore>(std::move(owned), clock.function(), false);
    }

    FakeClock clock;
    CountingPersistence* persistence = nullptr;
    std::unique_ptr<OpenStore> store;
};

} // namespace pellorin::test
