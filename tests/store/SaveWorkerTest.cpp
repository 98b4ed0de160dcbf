#include "store/AppStore.h"
#include "store/SaveWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace pellorin;

namespace {

// A persistence whose saves wait at a gate until the test opens it, and which records the
// states it wrote (by their number of tasks), and whether two writes ever overlapped.
class GatedPersistence final : public StatePersistence {
public:
    std::optional<AppState> load() override { return std::nullopt; }
    std::optional<QString> url() const override { return std::nullopt; }

    void save(const AppState& state) override
    {
        if (++writing_ > 1)
            overlapped = true;
        {
            std::unique_lock guard(lock_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(guard, [this] { return open_; });
            written_.push_back(state.tasks.size());
        }
        --writing_;
    }

    void open()
    {
        const std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    void waitForWrites(int count)
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return entered_ >= count; });
    }
    std::vector<std::size_t> written()
    {
        const std::lock_guard guard(lock_);
        return written_;
    }

    std::atomic<bool> overlapped = false;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
    int entered_ = 0;
    std::vector<std::size_t> written_;
    std::atomic<int> writing_ = 0;
};

AppState withTasks(std::size_t count)
{
    AppState state;
    state.tasks.resize(count);
    return state;
}

} // namespace

TEST(SaveWorker, WritesInOrderOneAtATimeAndTheLastSaveWaitsForTheOneUnderWay)
{
    GatedPersistence persistence;
    {
        SaveWorker worker(persistence);
        worker.submit(withTasks(1));
        persistence.waitForWrites(1);
        // While 1 is being written, 2 waits and 3 replaces it: only the newest is worth writing.
        worker.submit(withTasks(2));
        worker.submit(withTasks(3));
        // The last save (at quit) waits for the one under way, then writes on this thread. The
        // gate opens once the last save has dropped the waiting copy: opened earlier, the worker
        // could finish 1 and write 3 before the last save was asked for.
        std::thread opener([&] {
            while (worker.hasWaiting())
                std::this_thread::yield();
            persistence.open();
        });
        worker.saveNow(withTasks(4));
        opener.join();
        EXPECT_EQ(persistence.written(), (std::vector<std::size_t>{1, 4})) << "the waiting copy is older than the last";

        worker.submit(withTasks(5));
        worker.waitUntilIdle();
        EXPECT_EQ(persistence.written().back(), 5u);
        worker.submit(withTasks(6));
    }
    EXPECT_EQ(persistence.written(), (std::vector<std::size_t>{1, 4, 5, 6})) << "a stopping worker writes what waits";
    EXPECT_FALSE(persistence.overlapped);
}

TEST(SaveWorker, AStoreSavingInTheBackgroundCompletesTheSaveUnderWayWhenItQuits)
{
    auto owned = std::make_unique<GatedPersistence>();
    GatedPersistence& persistence = *owned;
    AppStore store(std::move(owned), [] { return Date(); });
    store.saveInBackground();
    AppState first = store.state();
    first.tasks.resize(7);
    store.setState(first);
    store.flushSave();
    persistence.waitForWrites(1);

    // A later change is pending when the program quits: it is written after the one under
    // way, never before it, and flushPendingSave returns only once both are on disk.
    AppState second = store.state();
    second.tasks.resize(8);
    store.setState(second);
    store.scheduleSave();
    std::thread opener([&] { persistence.open(); });
    store.flushPendingSave();
    opener.join();
    EXPECT_EQ(persistence.written(), (std::vector<std::size_t>{7, 8}));
    EXPECT_FALSE(store.hasPendingSave());
    EXPECT_FALSE(persistence.overlapped);

    // Nothing pending: quitting still waits for a save under way.
    AppState third = store.state();
    third.tasks.resize(9);
    store.setState(third);
    store.flushSave();
    store.flushPendingSave();
    EXPECT_EQ(persistence.written().back(), 9u);
}
