#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace pellorin {

class Backlight;

// Walks the built-in panel's backlight down while the dark cover is up and back to where it
// was when the cover comes down: one walk at a time, 60 steps a second, eased by smoothstep
// and timed by a monotonic clock. Only the built-in panel is dimmed, and only while it is the
// primary screen; without a backlight, or without a readable level, nothing is dimmed (the
// dark cover then shows undimmed). Main thread only.
class ScreenBrightness : public QObject {
    Q_OBJECT

public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double dimSeconds = 1.2;
    static constexpr double restoreSeconds = 0.45;
    // Levels this close to the target are set at once.
    static constexpr double closeEnough = 0.002;

    // `backlight` may be null (no backlight at all); `applies` tells whether the primary
    // screen is the panel the backlight lights (none: always); `clock` is the monotonic clock
    // (none: the process's own).
    ScreenBrightness(Backlight* backlight, std::function<bool()> applies = {}, Clock clock = {},
                     QObject* parent = nullptr);
    ~ScreenBrightness() override;

    // The level before the first walk down, while it is not restored.
    std::optional<double> savedLevel() const { return savedLevel_; }
    bool isWalking() const { return timer_.isActive(); }

    // Walks the level to `target` over `seconds` (at once when 0, when the level cannot be
    // read or is already within closeEnough of it); stops any walk first.
    void ramp(double target, double seconds);
    // The dark cover goes up: saves the level unless one is saved, then walks to 0.
    void dim();
    // The cover comes down or turns to frost: walks a saved level back and forgets it; with
    // nothing saved only stops a running walk.
    void restore(double seconds = restoreSeconds);
    // Sets a saved level back at once and waits for it: the program is about to end.
    void restoreNow();

    // One step of the running walk (the timer's; tests call it after moving their clock).
    void tick();

private:
    bool usable() const;
    double now() const;

    Backlight* backlight_;
    std::function<bool()> applies_;
    Clock clock_;
    QTimer timer_;
    std::optional<double> savedLevel_;
    double walkStart_ = 0;
    double walkSeconds_ = 0;
    double fromLevel_ = 0;
    double toLevel_ = 0;
};

} // namespace pellorin
