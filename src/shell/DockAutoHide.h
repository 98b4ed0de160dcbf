#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <optional>

namespace pellorin {

// When the dock hides into its edge and when it comes back, with auto-hide on: the dock slides
// off once the pointer has left it (and the notch) and no flyout is open, at the earliest
// 0.45 s later and never within 1.2 s of its last reveal; it comes back when the pointer
// reaches the notch (or 20 points around it), when the notch reports a hover, or when asked.
//
// The pointer is looked at every 0.12 s and on every pointer move the program sees, for as
// long as the setting is on, whether the dock is hidden or shown. A look is a few rectangle
// tests: the pointer is asked of the window system only when it may have moved since it was
// last asked, and a move over the program's own windows brings its position with it. What the
// dock looks like and where things are is the host's: the machine only decides. Main thread
// only.
class DockAutoHide : public QObject {
    Q_OBJECT

public:
    static constexpr int watchIntervalMs = 120;
    static constexpr double shortestDelay = 0.45;
    static constexpr double revealGrace = 1.2;

    struct Host {
        // The auto-hide setting.
        std::function<bool()> enabled;
        // Whether any flyout is open.
        std::function<bool()> flyoutOpen;
        // The pointer, in screen coordinates, as the window system has it now.
        std::function<QPointF()> pointer;
        // The pointer has not moved since `pointer` last answered, so that answer still holds;
        // none: ask `pointer` at every look.
        std::function<bool()> pointerStill;
        // Where the pointer keeps the dock out.
        std::function<QRectF()> keepOpenArea;
        // Where the pointer reveals a hidden dock; none without a notch.
        std::function<std::optional<QRectF>()> notchReach;
        // Slide the dock off its edge and show the notch; false when there is no screen to
        // slide on (the dock then stays as it is).
        std::function<bool()> slideOut;
        // Slide the dock back and take the notch away.
        std::function<void()> slideIn;
        // Seconds on a monotonic clock.
        std::function<double()> now;
        // A line for the debug log.
        std::function<void(const QString&)> log;
    };

    explicit DockAutoHide(Host host, QObject* parent = nullptr);

    bool isHidden() const { return hidden_; }
    // Marks the dock hidden without sliding: it starts hidden.
    void startHidden();

    // Follows a change of the setting.
    void applySetting();
    // Arms the hide, unless it is armed or the setting is off.
    void scheduleAutoHide();
    void cancelHide();
    void hide();
    void reveal();
    // One look at the pointer.
    void checkPointer();

    void startWatching();
    void stopWatching();
    bool isWatching() const { return watch_.isActive(); }

    // The armed hide: how long it waits, from when it was armed; none while not armed.
    std::optional<int> pendingHideMs() const;
    // Runs the armed hide now, as its wait ending would.
    void runPendingHide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pointerInKeepOpenArea();
    // The pointer: the last reading while it still holds, else the window system's answer.
    QPointF pointer();
    void lookAt(QPointF pointer);
    void log(const QString& line) const;

    Host host_;
    // The pointer as last asked; none until then and after the watch stops.
    std::optional<QPointF> knownPointer_;
    bool hidden_ = false;
    std::optional<double> revealedUntil_;
    QTimer hideTask_;
    QTimer watch_;
};

} // namespace pellorin
