#pragma once

#include "store/StatePersistence.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace pellorin {

// Writes the state on a thread of its own, so that encoding, the round-trip check and the
// flushed writes never hold up the main thread. The main thread hands over a copy of the
// state; the worker saves the copies one at a time, in the order they came, through the same
// persistence (its temporary files, flushes and renames are unchanged). A copy still waiting
// when a newer one comes is replaced by it: only the newest unsaved state is worth writing,
// and it never overtakes a save already under way.
//
// The last save before quitting goes through saveNow, which waits for the save under way
// and writes on the calling thread.
class SaveWorker final {
public:
    explicit SaveWorker(StatePersistence& persistence);
    // Writes whatever is waiting, then stops the thread.
    ~SaveWorker();

    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;

    // Queues a save of `state`; returns at once.
    void submit(AppState state);
    // Writes `state` now on the calling thread, after the save under way and in place of
    // the one waiting. Throws PersistenceError as the persistence does.
    void saveNow(const AppState& state);
    // Waits until no save is waiting or under way.
    void waitUntilIdle();
    // Saves the worker has finished (written or refused).
    std::uint64_t finishedCount() const;
    // Whether a copy waits for the worker (neither under way nor dropped yet).
    bool hasWaiting() const;

private:
    void run();

    StatePersistence& persistence_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<AppState> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t finished_ = 0;
    // Held for the length of every write, so that two never overlap.
    std::mutex writing_;
    std::thread thread_;
};

} // namespace pellorin
