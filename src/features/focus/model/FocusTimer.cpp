/*
 * Keeps the focus countdown without any ticking of its own. A running phase holds just the date it
 * ends, so the time left is worked out from the `now` a caller passes in, while idle and paused
 * phases hold seconds. toggle, setDuration and expire convert between the two forms. Reading the
 * time left changes nothing, so a countdown past its end date stays in the running phase until one
 * of those calls moves it on.
 */
#include "features/focus/model/FocusTimer.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pellorin {

FocusTimer FocusTimer::idleAt(double seconds)
{
    FocusTimer timer;
    timer.duration = seconds;
    timer.phase = Phase::idle(seconds);
    return timer;
}

FocusTimer FocusTimer::resetTo(const FocusTask* task)
{
    // At 0 seconds the timer can't be started, since toggle needs time left.
    return idleAt(task && task->durationSeconds ? static_cast<double>(*task->durationSeconds) : 0.0);
}

namespace {

using Kind = FocusTimer::Phase::Kind;

// Positive seconds as they are; zero, negative and not-a-number as 0.
double atLeastZero(double seconds)
{
    return seconds > 0 ? seconds : 0;
}

} // namespace

bool FocusTimer::Phase::operator==(const Phase& other) const
{
    if (kind != other.kind)
        return false;
    return kind == Kind::running ? endDate == other.endDate : remaining == other.remaining;
}

FocusTimer::Phase FocusTimer::Phase::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    static constexpr std::array<std::string_view, 3> kKeys{"idle", "running", "paused"};
    const std::string_view* found = nullptr;
    int count = 0;
    for (const std::string_view& key : kKeys) {
        if (object.contains(key)) {
            // The pointer stays valid after the loop because kKeys is static. Keys other than
            // these three are not counted.
            found = &key;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError("Invalid number of keys found, expected one.");
    const Json& payload = coding::object(object.at(*found));
    if (*found == "running")
        return running(coding::readDate(coding::required(payload, "endDate")));
    const double seconds = coding::readDouble(coding::required(payload, "remaining"));
    return *found == "idle" ? idle(seconds) : paused(seconds);
}

Json FocusTimer::Phase::toJson() const
{
    Json payload = Json::object();
    Json object = Json::object();
    switch (kind) {
    case Kind::idle:
        payload["remaining"] = coding::writeDouble(remaining);
        object["idle"] = payload;
        break;
    case Kind::running:
        payload["endDate"] = coding::writeDate(endDate);
        object["running"] = payload;
        break;
    case Kind::paused:
        payload["remaining"] = coding::writeDouble(remaining);
        object["paused"] = payload;
        break;
    }
    return object;
}

double FocusTimer::remaining(Date now) const
{
    if (phase.kind == Kind::running)
        return atLeastZero(phase.endDate.secondsSince(now));
    return atLeastZero(phase.remaining);
}

void FocusTimer::toggle(Date now)
{
    if (phase.kind == Kind::running) {
        phase = Phase::paused(atLeastZero(phase.endDate.secondsSince(now)));
        return;
    }
    // Resuming sets a new end date, so the pause costs no time: with 90 seconds left the countdown
    // ends 90 seconds from now. With none left the phase stays as it is.
    if (phase.remaining > 0)
        phase = Phase::running(now.addingSeconds(phase.remaining));
}

void FocusTimer::setDuration(double newDuration, Date now)
{
    // Time spent is kept by moving the time left by the same amount: 600 left of 1500, set to
    // 1800, becomes 900 left, with 900 spent both before and after.
    const double delta = newDuration - duration;
    duration = newDuration;
    switch (phase.kind) {
    case Kind::idle:
        phase = Phase::idle(newDuration);
        break;
    case Kind::running: {
        const double left = std::min(std::max(phase.endDate.secondsSince(now) + delta, 0.0), newDuration);
        // Shortening past the time already spent ends the countdown here: 1000 left of 1500, set
        // to 300, gives -200, held at 0, so the phase becomes idle at 0 and expire will not report
        // it.
        phase = left > 0 ? Phase::running(now.addingSeconds(left)) : Phase::idle(0);
        break;
    }
    case Kind::paused:
        phase = Phase::paused(std::min(std::max(phase.remaining + delta, 0.0), newDuration));
        break;
    }
}

bool FocusTimer::expire(Date now)
{
    if (phase.kind != Kind::running || now < phase.endDate)
        return false;
    // Idle at 0 rather than at the full length, so true comes back once per countdown and toggle
    // can't restart it until a length is set again.
    phase = Phase::idle(0);
    return true;
}

FocusTimer FocusTimer::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    FocusTimer timer;
    timer.duration = coding::readDouble(coding::required(object, "duration"));
    timer.phase = Phase::fromJson(coding::required(object, "phase"));
    return timer;
}

Json FocusTimer::toJson() const
{
    Json object = Json::object();
    object["duration"] = coding::writeDouble(duration);
    object["phase"] = phase.toJson();
    return object;
}

} // namespace pellorin
