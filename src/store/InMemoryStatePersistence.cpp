/*
 * Holds the last saved state in a mutex-guarded optional; loading before any save returns nothing.
 */
#include "store/InMemoryStatePersistence.h"

namespace pellorin {

std::optional<AppState> InMemoryStatePersistence::load()
{
    const std::lock_guard guard(lock_);
    return stored_;
}

void InMemoryStatePersistence::save(const AppState& state)
{
    const std::lock_guard guard(lock_);
    stored_ = state;
}

} // namespace pellorin
