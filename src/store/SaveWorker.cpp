#include "store/SaveWorker.h"

namespace pellorin {

SaveWorker::SaveWorker(StatePersistence& persistence) : persistence_(persistence), thread_([this] { run(); }) {}

SaveWorker::~SaveWorker()
{
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SaveWorker::submit(AppState state)
{
    {
        const std::lock_guard guard(lock_);
        waiting_ = std::move(state);
    }
    wake_.notify_all();
}

void SaveWorker::saveNow(const AppState& state)
{
    {
        // The waiting copy is older than this one: it need not be written.
        std::unique_lock guard(lock_);
        waiting_.reset();
        idle_.wait(guard, [this] { return !busy_; });
    }
    const std::lock_guard writing(writing_);
    persistence_.save(state);
}

void SaveWorker::waitUntilIdle()
{
    std::unique_lock guard(lock_);
    idle_.wait(guard, [this] { return !busy_ && !waiting_; });
}

std::uint64_t SaveWorker::finishedCount() const
{
    const std::lock_guard guard(lock_);
    return finished_;
}

bool SaveWorker::hasWaiting() const
{
    const std::lock_guard guard(lock_);
    return waiting_.has_value();
}

void SaveWorker::run()
{
    for (;;) {
        std::optional<AppState> next;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || waiting_.has_value(); });
            if (!waiting_)
                return;
            next = std::move(waiting_);
            waiting_.reset();
            busy_ = true;
        }
        {
            const std::lock_guard writing(writing_);
            try {
                persistence_.save(*next);
            } catch (const std::exception&) {
                // The persistence logs its own refusals; the next change brings another save.
            }
        }
        // The copy goes here, off the main thread, and before the worker reports idle.
        next.reset();
        {
            const std::lock_guard guard(lock_);
            busy_ = false;
            ++finished_;
        }
        idle_.notify_all();
    }
}

} // namespace pellorin
