#pragma once

#include "store/coding/Date.h"

#include <QTimeZone>

#include <cstdint>
#include <limits>

namespace pellorin {

// A zone's offset from UTC as a clock asks for it every second: worked out once and kept
// until the zone's next transition. Worked out again for another zone, from that transition
// on, and for a moment before the one it was worked out at (the clock set back).
class KeptZoneOffset {
public:
    // Seconds east of UTC in `zone` at `date`.
    int at(Date date, const QTimeZone& zone);
    // How many times the offset was worked out.
    std::uint64_t workings() const { return workings_; }

private:
    QTimeZone zone_;
    // The offset holds from `from_` up to `until_` (milliseconds since the epoch).
    std::int64_t from_ = 0;
    std::int64_t until_ = std::numeric_limits<std::int64_t>::min();
    int offset_ = 0;
    std::uint64_t workings_ = 0;
};

} // namespace pellorin
