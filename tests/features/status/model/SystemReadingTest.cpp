/*
 * Checks the figures behind the system display: processor use worked out from two tick counts, a
 * fixed ring of past values, and the text forms of uptime, share and size.
 */
#include "features/status/model/SystemFormat.h"
#include "features/status/model/SystemReading.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;

TEST(CPUTicks, Usage)
{
    const CPUTicks old{.user = 100, .system = 50, .idle = 800, .nice = 50};
    // Busy ticks grew by 30 + 10 + 10 = 50 and idle by 50, so use is 50 of 100; nice counts as
    // busy.
    EXPECT_EQ((CPUTicks{.user = 130, .system = 60, .idle = 850, .nice = 60}).usage(old), 50.0 / 100.0);
    // No ticks have passed, so there is no share to give.
    EXPECT_EQ(old.usage(old), std::nullopt);
    // User went from 100 back to 99; one falling counter voids the whole reading.
    EXPECT_EQ((CPUTicks{.user = 99, .system = 60, .idle = 900, .nice = 60}).usage(old), std::nullopt);
    EXPECT_EQ((CPUTicks{.user = 200, .system = 50, .idle = 800, .nice = 50}).usage(old), 1.0);
}

TEST(CPUHistory, RingKeepsTheLastSixtyOldestFirst)
{
    CPUHistory history;
    EXPECT_TRUE(history.values().empty());
    for (int i = 0; i < 60; ++i)
        history.append(i / 100.0);
    EXPECT_EQ(history.head, 0u);
    EXPECT_EQ(history.values().front(), 0.0);
    // The ring is full with head back at 0, so this overwrites the oldest value, 0.0, and moves
    // head to 1, where 0.01 is now the oldest.
    history.append(0.6);
    EXPECT_EQ(history.head, 1u);
    EXPECT_EQ(history.storage.size(), 60u);
    EXPECT_EQ(history.values().front(), 0.01);
    EXPECT_EQ(history.values().back(), 0.6);
}

TEST(SystemFormat, Texts)
{
    EXPECT_EQ(SystemFormat::uptime(273'600), QStringLiteral("Up 3 d 4 h"));
    EXPECT_EQ(SystemFormat::uptime(5'000), QStringLiteral("Up 1 h 23 m"));
    EXPECT_EQ(SystemFormat::uptime(600), QStringLiteral("Up 10 m"));
    EXPECT_EQ(SystemFormat::uptime(-5), QStringLiteral("Up 0 m"));

    EXPECT_EQ(SystemFormat::percent(1.2), QStringLiteral("100%"));
    EXPECT_EQ(SystemFormat::percent(-0.1), QStringLiteral("0%"));
    EXPECT_EQ(SystemFormat::percent(0.005), QStringLiteral("1%"));
    // Not a number gives 0%, where 1.2 and -0.1 are held to the range.
    EXPECT_EQ(SystemFormat::percent(std::nan("")), QStringLiteral("0%"));

    using B = SystemFormat::Bytes;
    // True selects units of 1,024, in which this is exactly 16; false selects units of 1,000.
    EXPECT_EQ(SystemFormat::bytes(17'179'869'184, true), (B{"16", "GB"}));
    EXPECT_EQ(SystemFormat::bytes(494'000'000'000, false), (B{"494", "GB"}));
    EXPECT_EQ(SystemFormat::bytes(2'000'000'000'000, false), (B{"2", "TB"}));
    EXPECT_EQ(SystemFormat::bytes(990'000'000'000, false), (B{"1", "TB"}));
    EXPECT_EQ(SystemFormat::bytes(9'960'000'000, false), (B{"10", "GB"}));
    EXPECT_EQ(SystemFormat::bytes(9'840'000'000, false), (B{"9.8", "GB"}));
    EXPECT_EQ(SystemFormat::bytes(512'400'000'000, false), (B{"512", "GB"}));

    EXPECT_EQ(SystemFormat::used(10'522'669'875, 17'179'869'184, true), QStringLiteral("9.8 of 16 GB"));
    EXPECT_EQ(SystemFormat::used(512'000'000'000, 1'000'000'000'000, false), QStringLiteral("512 GB of 1 TB"));
}
