#pragma once

#include <QAbstractNativeEventFilter>

namespace pellorin {

// Whether the pointer may have moved since it was last read, for a reader that looks at it
// every fraction of a second: while it rests, its last reading still holds and the X server
// need not be asked again (a round trip each time). Armed before each reading, the watch asks
// the server for the next raw motion of any pointer (XInput 2 raw events on the root window,
// wherever the pointer goes) and stops asking at the first, so a moving pointer costs one
// event per reading, a resting one none. Moves nobody made with a device (another program
// warping the pointer) send no raw motion and are seen at the next real move. Off the xcb
// platform, or without XInput 2.2, the pointer may always have moved. Main thread only.
class PointerMotionWatch final : public QAbstractNativeEventFilter {
public:
    PointerMotionWatch() = default;
    ~PointerMotionWatch() override;
    PointerMotionWatch(const PointerMotionWatch&) = delete;
    PointerMotionWatch& operator=(const PointerMotionWatch&) = delete;

    // Call just before reading the pointer: motion from then on is noticed.
    void arm();
    // No motion has come since the last `arm`.
    bool still() const { return armed_ && !moved_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void stopAsking();

    bool filtering_ = false;
    bool armed_ = false;
    bool asking_ = false;
    bool moved_ = true;
};

} // namespace pellorin
