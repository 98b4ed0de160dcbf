#pragma once

#include "dock/FrameClock.h"

#include <QtGlobal>

namespace pellorin {

class AppStore;

// Steps the store once a second on the frame clock instead of the store's own timer. Each tick
// is due a whole number of seconds after the first and may come up to a frame (1/24 s) later:
// while the dock's parts move, it comes with the first of their frames served at or after that
// moment and costs no wake-up of its own; with nothing moving, the program wakes for it a frame
// late. It never comes early, and a late one does not move the next. Main thread only.
class StoreTicker {
public:
    explicit StoreTicker(AppStore& store);
    StoreTicker(const StoreTicker&) = delete;
    StoreTicker& operator=(const StoreTicker&) = delete;

    // How late a tick may come.
    static constexpr int kSlackMs = 1000 / 24;

private:
    void step();

    AppStore& store_;
    qint64 dueMs_ = 0;
    FrameClock::Frame frame_;
};

} // namespace pellorin
