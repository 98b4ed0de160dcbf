/*
 * Pins down how seconds become text: timerText gives separate minutes and seconds, lengthText a
 * single label. Both run through tables that set ordinary values beside the extremes of their
 * type.
 */
#include "dock/TimerText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace pellorin;

TEST(TimerText, RoundsUpAndHoldsTheTimerWithinNinetyNineMinutes)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Row {
        double seconds;
        const char* minutes;
        const char* secondsText;
    };
    // Fractions round up: 59.2 becomes 60 and reads 01:00. Rounding 5999.5 up would give 6000, or
    // 100:00, so it is held at 99:59. Negative values and NaN read as zero.
    const std::vector<Row> rows{
        {0, "00", "00"},
        {0.001, "00", "01"},
        {59.2, "01", "00"},
        {90, "01", "30"},
        {1500, "25", "00"},
        {5999, "99", "59"},
        {5999.5, "99", "59"},
        {7200, "99", "59"},
        {-5, "00", "00"},
        {-0.5, "00", "00"},
        {1e300, "99", "59"},
        {-1e300, "00", "00"},
        {infinity, "99", "59"},
        {-infinity, "00", "00"},
        {std::numeric_limits<double>::quiet_NaN(), "00", "00"},
    };
    for (const Row& row : rows) {
        const TimerText text = timerText(row.seconds);
        EXPECT_EQ(text, (TimerText{QString::fromLatin1(row.minutes), QString::fromLatin1(row.secondsText)}))
            << row.seconds << " gave " << text.minutes.toStdString() << ":" << text.seconds.toStdString();
    }
}

TEST(TimerText, LengthsShowWholeMinutesOrTheTimer)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::int64_t seconds;
        const char* text;
    };
    // Whole minutes have no upper limit, but other lengths take the timer's form and its cap: 6030
    // would be 100:30 and reads 99:59. Here most % 60 is 7, so the last row is the largest whole
    // minute that fits.
    const std::vector<Row> rows{
        {0, "0m"},
        {60, "1m"},
        {1500, "25m"},
        {3600, "60m"},
        {7200, "120m"},
        {61, "01:01"},
        {90, "01:30"},
        {6030, "99:59"},
        {-60, "0m"},
        {-90, "0m"},
        {std::numeric_limits<std::int64_t>::min(), "0m"},
        {most, "99:59"},
        {most - most % 60, "153722867280912930m"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lengthText(row.seconds), QString::fromLatin1(row.text)) << row.seconds;
}
