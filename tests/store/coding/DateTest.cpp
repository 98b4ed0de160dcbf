/*
 * Checks Date's ISO text, its arithmetic and its conversion from QDateTime. The text form has
 * whole seconds only, while instants keep fractions, and values out of range stop at the limit
 * instead of wrapping.
 */
#include "store/coding/Date.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using pellorin::Date;

TEST(Date, IsoTextIsUtcWithWholeSeconds)
{
    const Date date = Date::fromSecondsSinceEpoch(1772373600.75); // 2026-03-01T14:00:00.75Z
    EXPECT_EQ(date.isoText(), "2026-03-01T14:00:00Z");
    const auto back = Date::fromIsoText(date.isoText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->secondsSinceEpoch(), 1772373600.0);
    // Half a second before the epoch belongs to the second that began at 23:59:59; cutting towards
    // zero would give 1970.
    EXPECT_EQ(Date::fromSecondsSinceEpoch(-0.5).isoText(), "1969-12-31T23:59:59Z");
}

TEST(Date, ReadsOffsetsAndRejectsOtherForms)
{
    EXPECT_EQ(Date::fromIsoText("2026-03-01T15:00:00+01:00"), Date::fromIsoText("2026-03-01T14:00:00Z"));
    // Dates beyond the nanosecond range saturate and survive another trip through the text.
    const auto far = Date::fromIsoText("9999-12-31T23:59:59Z");
    ASSERT_TRUE(far);
    EXPECT_EQ(Date::fromIsoText(far->isoText()), far);
    EXPECT_LT(*Date::fromIsoText("1013-02-27T20:00:00Z"), Date());
    // The day 2026-02-30 has the right form but doesn't exist, and an offset needs its colon.
    for (const char* bad : {"", "2026-03-01", "2026-03-01T14:00:00", "2026-03-01T14:00:00.5Z", "2026-02-30T00:00:00Z",
                            "2026-13-01T00:00:00Z", "2026-03-01 14:00:00Z", "2026-03-01T14:00:00+0100", "x026-03-01T14:00:00Z"})
        EXPECT_FALSE(Date::fromIsoText(bad).has_value()) << bad;
}

TEST(Date, ArithmeticIsExactAndSaturates)
{
    const Date start = Date::fromSecondsSinceEpoch(1000);
    EXPECT_EQ(start.addingSeconds(2700).secondsSince(start), 2700.0);
    EXPECT_EQ(start.addingSeconds(0.25).secondsSince(start), 0.25);
    EXPECT_GT(start.addingSeconds(1e30), start);
    EXPECT_LT(start.addingSeconds(-1e30), start);
    // Adding NaN leaves the date as it was.
    EXPECT_EQ(start.addingSeconds(std::nan("")), start);
    // Instants beyond the range of nanoseconds saturate instead of wrapping.
    const QDateTime far(QDate(3000, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The year 3000 is about 32.5e9 seconds after the epoch, and 64-bit nanoseconds end near
    // 9.22e9, so a saturated date lies just above 9e9.
    EXPECT_GT(Date::fromQDateTime(far), Date::fromSecondsSinceEpoch(9e9));
    EXPECT_LT(Date::fromQDateTime(QDateTime(QDate(1000, 1, 1), QTime(0, 0), QTimeZone::utc())), Date());
}
