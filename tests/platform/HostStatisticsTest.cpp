#include "platform/HostStatistics.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

using namespace pellorin;

using pellorin::test::writeFile;

namespace {

class HostStatisticsTest : public ::testing::Test {
protected:
    QString proc() const { return dir_.path() + "/proc"; }
    QString sys() const { return dir_.path() + "/sys"; }
    HostStatistics host() const { return HostStatistics(proc(), sys()); }

    // A zone at `temperature` with the trips given as (type, temp).
    void zone(int index, int temperature, const std::vector<std::pair<QByteArray, int>>& trips)
    {
        const QString base = sys() + QStringLiteral("/class/thermal/thermal_zone%1/").arg(index);
        writeFile(base + "temp", QByteArray::number(temperature) + "\n");
        for (std::size_t i = 0; i < trips.size(); ++i) {
            writeFile(base + QStringLiteral("trip_point_%1_type").arg(i), trips[i].first + "\n");
            writeFile(base + QStringLiteral("trip_point_%1_temp").arg(i), QByteArray::number(trips[i].second) + "\n");
        }
    }

    QTemporaryDir dir_;
};

TEST_F(HostStatisticsTest, ReadsProcessorTimesMemoryUptimeAndProcessors)
{
    writeFile(proc() + "/stat", "cpu  100 5 40 800 20 3 2 1 7 0\ncpu0 50 2 20 400 10 1 1 0 3 0\n");
    writeFile(proc() + "/meminfo",
              "MemTotal:       16000000 kB\nMemFree:  1000 kB\nAnonPages:       4000000 kB\n"
              "Unevictable:        100 kB\nSUnreclaim:   200 kB\nKernelStack:  300 kB\nPageTables:  400 kB\n"
              "Zswap:   1000 kB\n");
    writeFile(sys() + "/block/zram0/mm_stat", "1000 500 2048 0 4096 0 0 0 0\n");
    // Only zram devices hold compressed memory.
    writeFile(sys() + "/block/sda/mm_stat", "1000 500 7777 0 4096 0 0 0 0\n");
    writeFile(proc() + "/uptime", "273600.42 900000.00\n");
    writeFile(sys() + "/devices/system/cpu/online", "0-3,6\n");

    EXPECT_EQ(host().processorTimes(), (ProcessorTimes{.user = 100, .system = 46, .idle = 820, .nice = 5}));
    EXPECT_EQ(host().memory(), (MemoryUse{.app = 4'096'000'000,
                                          .wired = 1000 * 1024,
                                          .compressed = 1000 * 1024 + 2048,
                                          .total = 16'384'000'000}));
    EXPECT_DOUBLE_EQ(*host().uptime(), 273600.42);
    EXPECT_EQ(host().activeProcessors(), 5);
}

// Figures past what a machine can have are no reading, and no part of the memory is more than
// the whole: nothing wraps round or overflows on the way to the card.
TEST_F(HostStatisticsTest, ImpossibleFiguresAreNoReading)
{
    const QByteArray huge = "18446744073709551615";
    writeFile(proc() + "/stat", "cpu  " + huge + " 5 40 800 20 3 2 1 7 0\n");
    writeFile(proc() + "/meminfo", "MemTotal: 1000 kB\nAnonPages: 5000 kB\nUnevictable: " + huge +
                                       " kB\nZswap: 1099511627777 kB\n");
    writeFile(sys() + "/block/zram0/mm_stat", "1000 500 " + huge + " 0 4096 0 0 0 0\n");
    EXPECT_EQ(host().processorTimes(), std::nullopt);
    EXPECT_EQ(host().memory(), (MemoryUse{.app = 1000 * 1024, .wired = 0, .compressed = 0, .total = 1000 * 1024}));
    writeFile(proc() + "/meminfo", "MemTotal: 0 kB\nAnonPages: 5 kB\n");
    EXPECT_EQ(host().memory(), std::nullopt);

    for (const QByteArray uptime : {"1e300", "-5", "inf", "nan"}) {
        writeFile(proc() + "/uptime", uptime + " 1\n");
        EXPECT_EQ(host().uptime(), std::nullopt) << uptime.constData();
    }
    // A list past the kernel's numbering is not read: the processors Qt counts stand in.
    const int counted = std::max(1, QThread::idealThreadCount());
    for (const QByteArray online : {"0-2147483647", "0-3,70000", "-4-3"}) {
        writeFile(sys() + "/devices/system/cpu/online", online + "\n");
        EXPECT_EQ(host().activeProcessors(), counted) << online.constData();
    }
}

// The zram devices are found once and again when a device comes or goes, as on the machine:
// each in devices/virtual/block, linked from block. One reader follows them all along.
TEST_F(HostStatisticsTest, CompressedMemoryFollowsZramDevicesAsTheyComeAndGo)
{
    writeFile(proc() + "/meminfo", "MemTotal: 1000 kB\nAnonPages: 100 kB\n");
    const auto addZram = [this](int index, std::uint64_t used) {
        const QString name = QStringLiteral("zram%1").arg(index);
        const QString device = sys() + "/devices/virtual/block/" + name;
        writeFile(device + "/mm_stat", "1000 500 " + QByteArray::number(used) + " 0 4096 0 0 0 0\n");
        ASSERT_TRUE(QDir().mkpath(sys() + "/block"));
        ASSERT_TRUE(QFile::link(device, sys() + "/block/" + name));
    };
    const auto removeZram = [this](int index) {
        const QString name = QStringLiteral("zram%1").arg(index);
        ASSERT_TRUE(QFile::remove(sys() + "/block/" + name));
        ASSERT_TRUE(QDir(sys() + "/devices/virtual/block/" + name).removeRecursively());
    };
    const HostStatistics reader = host();
    addZram(0, 2048);
    // Another virtual block device that holds nothing compressed.
    ASSERT_TRUE(QDir().mkpath(sys() + "/devices/virtual/block/loop0"));
    EXPECT_EQ(reader.memory()->compressed, 2048u);

    addZram(1, 4096);
    EXPECT_EQ(reader.memory()->compressed, 2048u + 4096u);
    writeFile(sys() + "/devices/virtual/block/zram1/mm_stat", "1000 500 8192 0 4096 0 0 0 0\n");
    EXPECT_EQ(reader.memory()->compressed, 2048u + 8192u) << "each reading reads the devices' use afresh";

    removeZram(0);
    EXPECT_EQ(reader.memory()->compressed, 8192u);
    // One gone and another come between two readings: as many devices as before.
    removeZram(1);
    addZram(2, 1024);
    EXPECT_EQ(reader.memory()->compressed, 1024u);
    EXPECT_EQ(reader.memory()->compressed, 1024u);
}

// One reader kept for every sample, as the System monitor keeps it: the files it holds open
// are read afresh each time, whatever they held before, however long they grow, and one
// missing at first is read once it is there.
TEST_F(HostStatisticsTest, OneReaderSeesEachFileAfreshAtEveryReading)
{
    const HostStatistics reader = host();
    EXPECT_EQ(reader.processorTimes(), std::nullopt);
    EXPECT_EQ(reader.uptime(), std::nullopt);

    writeFile(proc() + "/stat", "cpu  100 5 40 800 20 3 2 1 7 0\ncpu0 50 2 20 400 10 1 1 0 3 0\n");
    writeFile(proc() + "/uptime", "273600.42 900000.00\n");
    EXPECT_EQ(reader.processorTimes(), (ProcessorTimes{.user = 100, .system = 46, .idle = 820, .nice = 5}));
    EXPECT_DOUBLE_EQ(*reader.uptime(), 273600.42);

    // Shorter than before: nothing of the old text is left over.
    writeFile(proc() + "/stat", "cpu  7 1 2 9\n");
    writeFile(proc() + "/uptime", "9.5 1\n");
    EXPECT_EQ(reader.processorTimes(), (ProcessorTimes{.user = 7, .system = 2, .idle = 9, .nice = 1}));
    EXPECT_DOUBLE_EQ(*reader.uptime(), 9.5);

    // Far longer than one read's room (a machine of many processors): read to its end, where
    // the last MemTotal counts.
    QByteArray meminfo = "MemTotal: 1000 kB\nAnonPages: 100 kB\n";
    while (meminfo.size() < 100'000)
        meminfo += "Filler:          123456789 kB\n";
    EXPECT_EQ(reader.memory(), std::nullopt);
    writeFile(proc() + "/meminfo", meminfo + "MemTotal: 2000 kB\n");
    EXPECT_EQ(reader.memory()->total, 2000u * 1024);
    writeFile(proc() + "/meminfo", "MemTotal: 3000 kB\nAnonPages: 300 kB\n");
    EXPECT_EQ(reader.memory(), (MemoryUse{.app = 300 * 1024, .wired = 0, .compressed = 0, .total = 3000 * 1024}));
}

TEST_F(HostStatisticsTest, MissingFilesGiveNothing)
{
    EXPECT_EQ(host().processorTimes(), std::nullopt);
    EXPECT_EQ(host().memory(), std::nullopt);
    EXPECT_EQ(host().uptime(), std::nullopt);
    EXPECT_GE(host().activeProcessors(), 1);
    EXPECT_EQ(host().thermalPressure(), ThermalPressure::nominal);
    writeFile(proc() + "/stat", "intr 1 2 3\n");
    EXPECT_EQ(host().processorTimes(), std::nullopt);
}

TEST_F(HostStatisticsTest, ThermalPressureFromTripPoints)
{
    const std::vector<std::pair<QByteArray, int>> trips{
        {"active", 60000}, {"active", 50000}, {"passive", 85000}, {"hot", 95000}, {"critical", 105000}};
    const std::pair<int, ThermalPressure> cases[] = {
        {40000, ThermalPressure::nominal},
        {50000, ThermalPressure::fair},
        {85000, ThermalPressure::serious},
        {95000, ThermalPressure::critical},
    };
    for (const auto& [temperature, expected] : cases) {
        zone(0, temperature, trips);
        EXPECT_EQ(host().thermalPressure(), expected) << temperature;
    }
    // The hottest zone decides; a throttling processor is serious.
    zone(0, 40000, trips);
    zone(1, 120000, {{"critical", 110000}});
    EXPECT_EQ(host().thermalPressure(), ThermalPressure::critical);
    zone(1, 20000, {{"critical", 110000}});
    writeFile(sys() + "/class/thermal/cooling_device0/type", "Processor\n");
    writeFile(sys() + "/class/thermal/cooling_device0/cur_state", "2\n");
    EXPECT_EQ(host().thermalPressure(), ThermalPressure::serious);
}

TEST(HostStatistics, VolumeSpaceOfTheRoot)
{
    const std::optional<VolumeSpace> space = HostStatistics::volumeSpace(QStringLiteral("/"));
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0);
    EXPECT_LE(space->available, space->total);
    EXPECT_GE(space->available, 0);
}

} // namespace
