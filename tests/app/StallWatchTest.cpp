#include "app/StallWatch.h"
#include "platform/ThreadCpuTime.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using pellorin::StallWatch;
using namespace std::chrono_literals;

namespace {

// A task that holds the main thread for 300 ms, running or asleep, sets its stall's wall time;
// only the running one sets its CPU time.
TEST(StallWatch, PutsTheMainThreadsCpuTimeBesideEachStall)
{
    constexpr auto kHeld = 300ms;
    struct Case {
        const char* name;
        bool runs;
    };
    for (const Case& c : {Case{"runs", true}, Case{"sleeps", false}}) {
        SCOPED_TRACE(c.name);
        StallWatch watch;
        bool done = false;
        QTimer::singleShot(20, &watch, [&] {
            if (c.runs) {
                const auto began = pellorin::threadCpuTime();
                while (pellorin::threadCpuTime() - began < kHeld) {
                }
            } else {
                // The thing measured here, not a wait for something.
                std::this_thread::sleep_for(kHeld);
            }
            done = true;
        });
        if (c.runs) {
            // Met only once the watch has measured the task's stall.
            QTRY_VERIFY(watch.busiest().cpuMs >= 240);
            EXPECT_GE(watch.busiest().wallMs, 240);
            EXPECT_LE(watch.busiest().cpuMs, watch.busiest().wallMs + StallWatch::kIntervalMs + 5);
        } else {
            // Asleep, the thread spends next to no CPU time: the stall's is well under the time
            // it was held, whatever the machine's load lengthens its wall time to.
            QTRY_VERIFY(done && watch.longest().wallMs >= 280);
            EXPECT_LT(watch.longest().cpuMs, kHeld.count() / 2);
            EXPECT_LT(watch.busiest().cpuMs, kHeld.count() / 2);
        }
    }
}

// A watch started with the moment the launch began counts the work done since (before the
// event loop ran) as its first stall, CPU time included.
TEST(StallWatch, CountsTheLaunchBeforeTheEventLoopAsAStall)
{
    const StallWatch::Moment began = StallWatch::Moment::now();
    const auto burnt = pellorin::threadCpuTime();
    while (pellorin::threadCpuTime() - burnt < 200ms) {
    }
    StallWatch watch(nullptr, began);
    QTRY_VERIFY(watch.busiest().cpuMs >= 180);
    EXPECT_GE(watch.longest().wallMs, 180);
}

} // namespace
