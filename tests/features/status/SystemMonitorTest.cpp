/*
 * Drives SystemMonitor through replaceable readers and explicit sample times instead of the
 * machine's own counters. FakeHost holds the values, the monitor reads them when it samples, and
 * the tests check the reading it publishes. The processor share needs two samples, and the disk is
 * read off the main thread, so its result arrives later through the event loop and the tests wait
 * for it.
 */
#include "features/status/SystemMonitor.h"
#include "support/StoreFixtures.h"

#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

using namespace pellorin;

namespace {

// Readers a test drives: counters it sets, a disk whose reads it counts.
struct FakeHost {
    CPUTicks ticks{.user = 100, .system = 100, .idle = 800, .nice = 0};
    std::optional<MemoryReading> memory = MemoryReading{.app = 4, .wired = 2, .compressed = 1, .total = 16};
    DiskReading disk{.total = 1000, .available = 400};
    // Atomic because the disk reader runs on a pool thread while the test reads the count.
    std::atomic<int> diskReads{0};

    // The functions keep a pointer to this host and read its fields at each call, so the host must
    // outlive the monitor and stay where it is. Each test declares it first.
    SystemMonitor::Readers readers()
    {
        SystemMonitor::Readers r;
        r.ticks = [this] { return std::optional<CPUTicks>(ticks); };
        r.memory = [this] { return memory; };
        r.thermal = [] { return SystemThermal::fair; };
        r.uptime = [] { return std::optional<double>(5000); };
        r.disk = [this] {
            ++diskReads;
            return std::optional<DiskReading>(disk);
        };
        r.processors = [] { return 8; };
        r.clock = [] { return Date::fromSecondsSinceEpoch(1000); };
        return r;
    }
};

// The same instant as the clock reader gives, so offsets from it count from the sample that
// start() takes.
const Date t0 = Date::fromSecondsSinceEpoch(1000);

} // namespace

TEST(SystemMonitor, SamplesOnlyWhileTheCardIsOnTheDock)
{
    FakeHost host;
    SystemMonitor monitor(host.readers());
    test::StoreHarness harness(test::withCards({DockCard::focus}));
    monitor.follow(*harness.store);
    EXPECT_FALSE(monitor.isSampling());
    EXPECT_EQ(monitor.reading(), SystemReading{});

    // Shown: a sample at once, without a processor share yet.
    harness.store->setCard(DockCard::system, true);
    ASSERT_TRUE(monitor.isSampling());
    EXPECT_EQ(monitor.reading().cpu, std::nullopt);
    EXPECT_EQ(monitor.reading().memory, host.memory);
    EXPECT_EQ(monitor.reading().thermal, SystemThermal::fair);
    EXPECT_EQ(monitor.reading().uptime, 5000);
    QTRY_COMPARE(monitor.reading().disk, std::optional<DiskReading>(host.disk));

    // The share comes with the second sample.
    host.ticks = {.user = 130, .system = 120, .idle = 850, .nice = 0};
    // Since the first sample user grew by 30, system by 20 and idle by 50: 50 busy of 100 ticks is
    // 0.5.
    monitor.sample(t0.addingSeconds(2));
    EXPECT_EQ(monitor.reading().cpu, 0.5);
    EXPECT_EQ(monitor.reading().history.values(), std::vector<double>{0.5});

    // Hidden: the share and history go, the rest stays.
    harness.store->setCard(DockCard::system, false);
    EXPECT_FALSE(monitor.isSampling());
    EXPECT_EQ(monitor.reading().cpu, std::nullopt);
    EXPECT_TRUE(monitor.reading().history.values().empty());
    EXPECT_EQ(monitor.reading().memory, host.memory);
    EXPECT_EQ(monitor.reading().disk, std::optional<DiskReading>(host.disk));
}

TEST(SystemMonitor, SharesNeedMovingCountersAndReadingsPublishOnlyChanges)
{
    FakeHost host;
    SystemMonitor monitor(host.readers());
    monitor.start();
    // The disk result has to land before the spy exists, or its own change would be counted below.
    QTRY_VERIFY(monitor.reading().disk.has_value());
    QSignalSpy published(&monitor, &SystemMonitor::readingChanged);

    monitor.sample(t0.addingSeconds(2)); // identical counters: no share, nothing changed
    EXPECT_EQ(monitor.reading().cpu, std::nullopt);
    EXPECT_EQ(published.count(), 0);

    host.ticks = {.user = 50, .system = 100, .idle = 900, .nice = 0}; // a counter fell
    monitor.sample(t0.addingSeconds(4));
    EXPECT_EQ(monitor.reading().cpu, std::nullopt);
    host.ticks = {.user = 60, .system = 100, .idle = 990, .nice = 0}; // measured from the fallen ones
    // The fallen counters became the new base although they gave no share: user grew by 10 and
    // idle by 90, so 10 / 100 = 0.1.
    monitor.sample(t0.addingSeconds(6));
    EXPECT_EQ(monitor.reading().cpu, 0.1);

    host.memory.reset(); // a failed read keeps the last memory
    monitor.sample(t0.addingSeconds(8));
    EXPECT_TRUE(monitor.reading().memory.has_value());
    monitor.stop();
}

TEST(SystemMonitor, ReadsTheDiskAtMostOnceAMinuteAndDropsStaleReads)
{
    FakeHost host;
    SystemMonitor monitor(host.readers());
    monitor.start(); // the first sample reads the disk
    QTRY_VERIFY(monitor.reading().disk.has_value());
    EXPECT_EQ(host.diskReads, 1);
    // Samples run from 2 to 58 seconds, all short of the minute.
    for (int seconds = 2; seconds < 60; seconds += 2)
        monitor.sample(t0.addingSeconds(seconds));
    EXPECT_EQ(host.diskReads, 1);

    host.disk = {.total = 1000, .available = 100};
    // Exactly 60 seconds after the first read is already due.
    monitor.sample(t0.addingSeconds(60));
    QTRY_COMPARE(monitor.reading().disk->available, std::int64_t(100));
    EXPECT_EQ(host.diskReads, 2);

    // A read overtaken by a stop is dropped.
    host.disk = {.total = 1000, .available = 999};
    monitor.sample(t0.addingSeconds(120));
    // Stops before the event loop turns again, so the read just started cannot have been delivered
    // yet.
    monitor.stop();
    QTRY_COMPARE(host.diskReads.load(), 3);
    QCoreApplication::processEvents();
    // The count rises before the reader returns, so the pool must finish too. The events after it
    // then deliver anything posted, and only then does 100 rather than 999 prove the drop.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.reading().disk->available, 100);
}
