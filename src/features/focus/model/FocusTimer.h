#pragma once

#include "store/coding/Date.h"
#include "store/coding/Json.h"
#include "features/focus/model/FocusTask.h"

namespace pellorin {

// The one focus countdown: the length it was set to and where it stands.
struct FocusTimer {
    // Where the countdown stands. Only the payload of the current kind counts: `remaining`
    // for idle and paused, `endDate` for running.
    struct Phase {
        enum class Kind { idle, running, paused };

        Kind kind = Kind::idle;
        double remaining = 0; // seconds; idle and paused
        Date endDate;         // running

        static Phase idle(double remaining) { return {Kind::idle, remaining, Date()}; }
        static Phase running(Date endDate) { return {Kind::running, 0, endDate}; }
        static Phase paused(double remaining) { return {Kind::paused, remaining, Date()}; }

        bool operator==(const Phase& other) const;

        // An object with exactly one of the keys "idle", "running", "paused".
        static Phase fromJson(const Json& value);
        Json toJson() const;
    };

    double duration = 1500; // seconds; 0 when the focus task has no length
    Phase phase = Phase::idle(1500);

    bool operator==(const FocusTimer&) const = default;

    // A timer of `seconds` length, idle with all of it remaining.
    static FocusTimer idleAt(double seconds);
    // Reset to a task: idle at its length, or idle at 0 when there is no task or it has none.
    static FocusTimer resetTo(const FocusTask* task);

    // Seconds left at `now`, never negative.
    double remaining(Date now) const;
    // Starts or resumes a countdown that has time left; pauses a running one.
    void toggle(Date now);
    // Sets a new length, carrying the time already spent over to it.
    void setDuration(double newDuration, Date now);
    // Ends a running countdown whose end date has come; true when it ended one.
    bool expire(Date now);

    static FocusTimer fromJson(const Json& value);
    Json toJson() const;
};

} // namespace pellorin
