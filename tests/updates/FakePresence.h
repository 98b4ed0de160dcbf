#pragma once

#include "updates/PresenceWait.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pellorin::test {

// The presence wait's idle time and timers, driven by hand: `idle` is what the idle source
// answers, and fire() runs one poll of every running timer.
class FakePresence {
public:
    class Timer final : public PresenceTimer {
    public:
        explicit Timer(FakePresence& owner) : owner_(owner) { owner_.timers_.push_back(this); }
        ~Timer() override { std::erase(owner_.timers_, this); }
        void start(int intervalMs, std::function<void()> tick) override
        {
            interval = intervalMs;
            tick_ = std::move(tick);
            active_ = true;
        }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }
        void fire()
        {
            if (!active_)
                return;
            // The tick may end the wait and this timer with it.
            const std::function<void()> tick = tick_;
            tick();
        }
        int interval = 0;

    private:
        FakePresence& owner_;
        std::function<void()> tick_;
        bool active_ = false;
    };

    std::optional<double> idle = 60;
    int made = 0;

    PresenceSources sources()
    {
        return {[this] { return idle; }, [this]() -> std::unique_ptr<PresenceTimer> {
                    ++made;
                    return std::make_unique<Timer>(*this);
                }};
    }

    int running() const
    {
        return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](Timer* t) { return t->isActive(); }));
    }

    void fire()
    {
        // A copy: a poll may make or end timers.
        const std::vector<Timer*> timers = timers_;
        for (Timer* timer : timers) {
            if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end())
                timer->fire();
        }
    }

private:
    std::vector<Timer*> timers_;
};

} // namespace pellorin::test
