#pragma once

#include <QString>

#include <cstdint>

namespace pellorin {

// A duration as a timer shows it: minutes and seconds, two digits each.
struct TimerText {
    QString minutes;
    QString seconds;

    bool operator==(const TimerText&) const = default;
};

// `seconds` rounded up to a whole second and held to 0 ... 99:59, so 59.2 gives "01" "00",
// 0.001 gives "00" "01" and 7200 gives "99" "59". Not-a-number and anything below zero
// (minus infinity too) give "00" "00"; plus infinity gives "99" "59".
TimerText timerText(double seconds);

// A task length: whole minutes as "25m" (0 gives "0m", 3600 "60m"), anything else as the
// timer's "MM:SS" (90 gives "01:30", 6030 "99:59"). A negative length reads as 0 and gives
// "0m". Whole minutes are never capped: a huge whole length gives its full count of minutes,
// while a huge length with spare seconds gives "99:59" like the timer.
QString lengthText(std::int64_t seconds);

} // namespace pellorin
