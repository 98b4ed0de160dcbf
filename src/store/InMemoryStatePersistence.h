#pragma once

#include "store/StatePersistence.h"

#include <mutex>

namespace pellorin {

// Keeps the state in memory only; preview stores use it.
class InMemoryStatePersistence final : public StatePersistence {
public:
    std::optional<AppState> load() override;
    void save(const AppState& state) override;
    std::optional<QString> url() const override { return std::nullopt; }

private:
    std::mutex lock_;
    std::optional<AppState> stored_;
};

} // namespace pellorin
