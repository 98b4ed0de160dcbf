// The one-second tick and the crediting of focus time.

#include "store/AppStore.h"

#include "store/model/DayKey.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pellorin {

namespace {

constexpr double kFlushThresholdSeconds = 60;

bool isRunning(const FocusTimer& timer)
{
    return timer.phase.kind == FocusTimer::Phase::Kind::running;
}


} // namespace

// A chosen task that is missing or done falls back to the first task not done. The pointer leads
// into `state.tasks`, so it must not outlive that vector or a change that moves its elements.
const FocusTask* AppStore::currentFocusTask(const AppState& state)
{
    if (state.focusTaskID) {
        const auto chosen = std::find_if(state.tasks.begin(), state.tasks.end(),
                                         [&](const FocusTask& task) { return task.id == *state.focusTaskID; });
        if (chosen != state.tasks.end() && chosen->status != TaskStatus::done)
            return &*chosen;
    }
    const auto open = std::find_if(state.tasks.begin(), state.tasks.end(),
                                   [](const FocusTask& task) { return task.status != TaskStatus::done; });
    return open == state.tasks.end() ? nullptr : &*open;
}

// Adds the time since the last credited moment to `unflushedFocus_`, counting nothing past the
// countdown's end. With the mark at 100 s, the end at 100.4 and now at 101, it adds 0.4.
void AppStore::accrueFocus(Date now)
{
    if (!isRunning(state_.focusTimer) || !currentFocusTask(state_)) {
        focusCreditedAt_.reset();
        return;
    }
    // Without a mark the start is `now`, so the first call after a stop credits nothing and only
    // sets the mark.
    const Date start = focusCreditedAt_.value_or(now);
    const Date end = std::min(state_.focusTimer.phase.endDate, now);
    if (end > start)
        unflushedFocus_ += end.secondsSince(start);
    // The mark never moves back, so a clock set back does not count the same seconds twice.
    focusCreditedAt_ = std::max(start, end);
}

void AppStore::flushFocus(Date now)
{
    const bool stopped = !isRunning(state_.focusTimer) || !currentFocusTask(state_);
    if (stopped)
        focusCreditedAt_.reset();
    else if (!focusCreditedAt_)
        focusCreditedAt_ = now;

    const double gathered = unflushedFocus_;
    // While the timer runs, focus waits for a full threshold; once stopped, any remainder is
    // taken.
    if (!(gathered >= kFlushThresholdSeconds || (stopped && gathered > 0)))
        return;
    // Only whole seconds are credited and the fraction is carried: 60.7 credits 60 and leaves 0.7.
    const double whole = std::floor(gathered);
    unflushedFocus_ = gathered - whole;
    if (whole < 1)
        return;

    const QString today = pellorin::dayKey(now);
    const QString cutoff = keptDaysCutoff(now).value_or(today);

    AppState credited = state_;
    // A day without an entry starts from zero.
    std::int64_t& total = credited.focusSeconds[today];
    // An overflowing total stays at the largest value instead of wrapping.
    if (__builtin_add_overflow(total, static_cast<std::int64_t>(whole), &total))
        total = std::numeric_limits<std::int64_t>::max();
    publish(std::move(credited), NotesChange::unchanged);
    AppState pruned = state_;
    pruneDays(pruned.focusSeconds, cutoff);
    publish(std::move(pruned), NotesChange::unchanged);
}

void AppStore::tick()
{
    const Date now = clock_();
    accrueFocus(now);

    // The state is copied only when the countdown ends: most ticks change nothing.
    if (FocusTimer probe = state_.focusTimer; probe.expire(now)) {
        AppState copy = state_;
        copy.focusTimer.expire(now);
        if (const FocusTask* finished = currentFocusTask(copy)) {
            const QUuid finishedId = finished->id;
            // Searched again by id because `finished` is a pointer to const; this one can be
            // written through.
            const auto task = std::find_if(copy.tasks.begin(), copy.tasks.end(),
                                           [&](const FocusTask& candidate) { return candidate.id == finishedId; });
            const QString today = pellorin::dayKey(now);
            task->status = TaskStatus::done;
            task->completedOn = today;
            copy.activityLog.adjustTasksCompleted(today, 1);
        }
        // The finished task is done by now, so the reset picks the next open one, or null when
        // none is left.
        copy.focusTimer = FocusTimer::resetTo(currentFocusTask(copy));

        const Date now2 = clock_();
        // Must come before the publish, while `state_` still holds the timer whose end date limits
        // the credit.
        accrueFocus(now2);
        publish(std::move(copy), NotesChange::unchanged);
        flushFocus(now2);
        scheduleSave();
    } else if (unflushedFocus_ >= kFlushThresholdSeconds) {
        const Date now2 = clock_();
        accrueFocus(now2);
        // Moved out and back: nothing is copied to publish what the tick credited.
        publish(std::move(state_), NotesChange::unchanged);
        flushFocus(now2);
        scheduleSave();
    }

    // The flag is set before the handler runs, so later ticks do not repeat the call while it
    // stays set.
    if (now >= state_.hydrationTimer.dueDate && !hydrationNotified_) {
        hydrationNotified_ = true;
        ++revision_;
        if (hydrationDueHandler_)
            hydrationDueHandler_();
    }

    lastTick_ = now;
    emit changed();
}

} // namespace pellorin
