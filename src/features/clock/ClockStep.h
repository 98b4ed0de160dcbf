#pragma once

#include "store/coding/Date.h"

#include <cstdint>

namespace pellorin {

// Which step of `seconds` since the epoch `date` falls in. Every zone's offset is whole
// minutes, so a clock without seconds shows new texts only when the minute's step changes.
inline std::int64_t clockStep(Date date, std::int64_t seconds)
{
    const std::int64_t length = seconds * 1000;
    const std::int64_t ms = date.millisecondsSinceEpoch();
    return ms / length - (ms % length < 0 ? 1 : 0);
}

} // namespace pellorin
