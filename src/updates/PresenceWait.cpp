#include "updates/PresenceWait.h"

#include "platform/UserIdle.h"

#include <QTimer>

namespace pellorin {

namespace {

// A coarse Qt timer: a poll may come up to a few hundred milliseconds late.
class CoarsePresenceTimer final : public PresenceTimer {
public:
    CoarsePresenceTimer()
        : timer_(new QTimer)
    {
        timer_->setTimerType(Qt::CoarseTimer);
    }

    ~CoarsePresenceTimer() override
    {
        // The wait may end inside this timer's own tick: the timer goes once the tick is over.
        timer_->stop();
        timer_->disconnect();
        timer_->deleteLater();
    }

    void start(int intervalMs, std::function<void()> tick) override
    {
        timer_->disconnect();
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(tick));
        timer_->start(intervalMs);
    }

    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

constexpr double presentWithinSeconds = 15.0;

} // namespace

PresenceSources PresenceSources::system()
{
    return {&UserIdle::secondsSinceInput, [] { return std::make_unique<CoarsePresenceTimer>(); }};
}

bool userIsPresent(const PresenceSources& sources)
{
    const std::optional<double> idle = sources.idleSeconds ? sources.idleSeconds() : std::nullopt;
    return !idle || *idle < presentWithinSeconds;
}

PresenceWait::PresenceWait(PresenceSources sources, std::function<void()> action)
    : sources_(std::move(sources)), action_(std::move(action)), timer_(sources_.makeTimer())
{
    timer_->start(pollIntervalMs, [this] { tick(); });
}

PresenceWait::~PresenceWait()
{
    invalidate();
}

void PresenceWait::invalidate()
{
    action_ = nullptr;
    if (timer_)
        timer_->stop();
}

bool PresenceWait::isValid() const
{
    return action_ != nullptr;
}

void PresenceWait::tick()
{
    if (!action_ || !userIsPresent(sources_))
        return;
    // The action may end this wait's owner (and the wait with it): nothing of it is used after.
    const std::function<void()> action = std::move(action_);
    action_ = nullptr;
    timer_->stop();
    action();
}

std::unique_ptr<PresenceWait> whenUserIsPresent(std::function<void()> action, const PresenceSources& sources)
{
    if (userIsPresent(sources)) {
        action();
        return nullptr;
    }
    return std::make_unique<PresenceWait>(sources, std::move(action));
}

} // namespace pellorin
