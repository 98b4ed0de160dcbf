#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace pellorin {

// A repeating timer for the presence wait (a fake in tests).
class PresenceTimer {
public:
    virtual ~PresenceTimer() = default;
    // Calls `tick` every `intervalMs` until stopped.
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Where the presence wait reads how long nobody has touched the computer and gets its timers.
struct PresenceSources {
    // Seconds since the last input; nothing when it cannot be told, which counts as present.
    std::function<std::optional<double>()> idleSeconds;
    // A new, stopped timer.
    std::function<std::unique_ptr<PresenceTimer>()> makeTimer;

    // The X session's idle time and coarse Qt timers.
    static PresenceSources system();
};

// Somebody is at the computer: there was input less than 15 s ago (or it cannot be told).
bool userIsPresent(const PresenceSources& sources);

// A pending presence wait, owning its repeating timer: invalidating it (or destroying it)
// cancels the wait, and its action then never runs.
class PresenceWait {
public:
    static constexpr int pollIntervalMs = 3000;

    PresenceWait(PresenceSources sources, std::function<void()> action);
    ~PresenceWait();
    PresenceWait(const PresenceWait&) = delete;
    PresenceWait& operator=(const PresenceWait&) = delete;

    // Stops the timer; the action never runs.
    void invalidate();
    // Still waiting: neither run nor invalidated.
    bool isValid() const;

private:
    void tick();

    PresenceSources sources_;
    std::function<void()> action_;
    std::unique_ptr<PresenceTimer> timer_;
};

// Runs `action` now when somebody is at the computer and answers nothing; otherwise answers
// a wait that polls every 3 s and runs `action` once, at the first poll that finds somebody.
// Each call has a timer of its own. Main thread only.
std::unique_ptr<PresenceWait> whenUserIsPresent(std::function<void()> action,
                                                const PresenceSources& sources = PresenceSources::system());

} // namespace pellorin
