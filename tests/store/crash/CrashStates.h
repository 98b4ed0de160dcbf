#pragma once

#include "store/model/AppState.h"

#include <cstdint>
#include <optional>

namespace pellorin::test {

// The moment the crash test's states are saved and decoded at.
Date crashTestNow();

// State number `n`: a fixed base of a hundred tasks and a hundred notes (a file of about
// 60 KB) with `n` folded into a few fields. The same `n` always gives the same state, in
// every process.
AppState crashTestState(std::int64_t n);

// The `n` a state made by crashTestState carries, or none for any other state.
std::optional<std::int64_t> crashTestStateNumber(const AppState& state);

} // namespace pellorin::test
