#pragma once

#include <cstdint>

namespace pellorin {

// `value` rounded to the nearest integer, halves away from zero; values beyond the
// 64-bit range saturate and NaN gives 0.
std::int64_t roundedWhole(double value);

} // namespace pellorin
