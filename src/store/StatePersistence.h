#pragma once

#include "store/model/AppState.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace pellorin {

// A load or save that did not happen; the message says why.
struct PersistenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the store's state is loaded from and saved to.
class StatePersistence {
public:
    virtual ~StatePersistence() = default;

    // The stored state, or none when nothing is stored. Throws PersistenceError when a
    // stored state exists but cannot be read.
    virtual std::optional<AppState> load() = 0;
    // Throws PersistenceError when the state was not saved.
    virtual void save(const AppState& state) = 0;
    // The state file's location; none when the state is not kept in a file.
    virtual std::optional<QString> url() const = 0;
};

} // namespace pellorin
