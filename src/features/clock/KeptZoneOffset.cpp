/*
 * Compares a moment with the kept span and, outside it, asks the zone for the offset and its next
 * transition.
 */
#include "features/clock/KeptZoneOffset.h"

#include <QDateTime>

namespace pellorin {

int KeptZoneOffset::at(Date date, const QTimeZone& zone)
{
    const std::int64_t ms = date.millisecondsSinceEpoch();
    // `until_` starts at the smallest 64-bit value, so the first call finds no moment inside the
    // span.
    if (ms >= from_ && ms < until_ && zone == zone_)
        return offset_;
    const QDateTime moment = date.toQDateTime();
    offset_ = zone.offsetFromUtc(moment);
    zone_ = zone;
    from_ = ms;
    // A zone without transitions ahead keeps its offset for good.
    const QTimeZone::OffsetData next = zone.hasTransitions() ? zone.nextTransition(moment) : QTimeZone::OffsetData();
    until_ = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<std::int64_t>::max();
    ++workings_;
    return offset_;
}

} // namespace pellorin
