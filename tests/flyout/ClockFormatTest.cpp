/*
 * Checks the functions that turn an instant into clock and date texts, with zone, hour style and
 * locale name passed in as arguments. The hour style settles on a 12- or 24-hour clock, asking the
 * locale only for the system choice. Time texts then keep one plain form, while day dates take
 * their order, names and digits from the locale.
 */
#include "flyout/ClockFormat.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

using namespace pellorin;

namespace {

const QTimeZone kUtc = QTimeZone::utc();

// The default day, 5 January 2026, is a Monday, which the day-date expectations rely on.
QDateTime utc(int hour, int minute, int second, int day = 5)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second), kUtc);
}

} // namespace

TEST(ClockFormat, HourStyleFollowsTheLocaleOnlyForSystem)
{
    EXPECT_TRUE(uses12Hour(HourStyle::system, QStringLiteral("en_US")));   // "h a"
    EXPECT_FALSE(uses12Hour(HourStyle::system, QStringLiteral("en_GB")));  // "HH"
    EXPECT_FALSE(uses12Hour(HourStyle::system, QStringLiteral("de_DE")));  // "HH 'Uhr'"
    EXPECT_FALSE(uses12Hour(HourStyle::system, QStringLiteral("ja_JP")));  // "H時"
    // An encoding suffix, as found in POSIX locale variables, must not keep the locale from being
    // recognised.
    EXPECT_TRUE(uses12Hour(HourStyle::system, QStringLiteral("en_AU.UTF-8")));
    // An explicit style wins in both directions, whatever the locale's own habit.
    for (const char* locale : {"en_US", "en_GB", "de_DE", "ja_JP"}) {
        EXPECT_TRUE(uses12Hour(HourStyle::twelve, QString::fromLatin1(locale))) << locale;
        EXPECT_FALSE(uses12Hour(HourStyle::twentyFour, QString::fromLatin1(locale))) << locale;
    }
}

TEST(ClockFormat, TimeAndMeridiemTexts)
{
    const QString us = QStringLiteral("en_US");
    // The 12-hour clock drops the leading zero and puts AM or PM in a separate text; the 24-hour
    // clock pads the hour to two digits and leaves that text empty.
    EXPECT_EQ(clockTimeText(utc(21, 5, 7), kUtc, HourStyle::twelve, false, us),
              (ClockTimeText{QStringLiteral("9:05"), QStringLiteral("PM")}));
    EXPECT_EQ(clockTimeText(utc(21, 5, 7), kUtc, HourStyle::twentyFour, true, us),
              (ClockTimeText{QStringLiteral("21:05:07"), QString()}));
    EXPECT_EQ(clockTimeText(utc(9, 5, 7), kUtc, HourStyle::twentyFour, false, us),
              (ClockTimeText{QStringLiteral("09:05"), QString()}));
    EXPECT_EQ(clockTimeText(utc(9, 5, 7), kUtc, HourStyle::twelve, true, us),
              (ClockTimeText{QStringLiteral("9:05:07"), QStringLiteral("AM")}));
    // Midnight is hour 0, which the 12-hour clock shows as 12 AM.
    EXPECT_EQ(clockTimeText(utc(0, 5, 0), kUtc, HourStyle::twelve, false, us),
              (ClockTimeText{QStringLiteral("12:05"), QStringLiteral("AM")}));
    // The locale picks the clock; the texts stay ASCII with AM or PM in every language.
    EXPECT_EQ(clockTimeText(utc(21, 5, 7), kUtc, HourStyle::system, false, QStringLiteral("en_GB")),
              (ClockTimeText{QStringLiteral("21:05"), QString()}));
    EXPECT_EQ(clockTimeText(utc(21, 5, 7), kUtc, HourStyle::twelve, false, QStringLiteral("ar_EG")),
              (ClockTimeText{QStringLiteral("9:05"), QStringLiteral("PM")}));
    EXPECT_EQ(posixDateString(utc(21, 5, 7), QStringLiteral("a"), kUtc), QStringLiteral("PM"));
}

TEST(ClockFormat, OneInstantInTwoZones)
{
    // Late enough in UTC for the zones to disagree on the date: Tokyo, nine hours ahead, is at
    // 08:30 on Sunday, while New York, five behind in January, is at 18:30 on Saturday.
    const QDateTime instant = utc(23, 30, 0, 10); // Saturday 10 January
    const QTimeZone tokyo("Asia/Tokyo");
    const QTimeZone newYork("America/New_York");
    EXPECT_EQ(posixDateString(instant, QStringLiteral("HH:mm"), tokyo), QStringLiteral("08:30"));
    EXPECT_EQ(posixDateString(instant, QStringLiteral("HH:mm"), newYork), QStringLiteral("18:30"));
    EXPECT_EQ(shortDayDateString(instant, QStringLiteral("en_GB"), tokyo), QStringLiteral("Sun, 11 Jan"));
    EXPECT_EQ(shortDayDateString(instant, QStringLiteral("en_GB"), newYork), QStringLiteral("Sat, 10 Jan"));
}

TEST(ClockFormat, DayDatesFollowTheLocale)
{
    const QDateTime instant = utc(21, 5, 7);
    const struct {
        const char* locale;
        // QString decodes a narrow literal as UTF-8, which the Japanese and Arabic rows need.
        QString shortDay;
        QString longDay;
    } cases[] = {
        {"en_US", "Mon, Jan 5", "Monday, January 5, 2026"},
        {"en_GB", "Mon, 5 Jan", "Monday, 5 January 2026"},
        {"de_DE", "Mo., 5. Jan.", "Montag, 5. Januar 2026"},
        {"ja_JP", "1月5日(月)", "2026年1月5日月曜日"},
        {"ar_EG", "الاثنين، ٥ يناير", "الاثنين، ٥ يناير ٢٠٢٦"},
    };
    for (const auto& c : cases) {
        const QString locale = QString::fromLatin1(c.locale);
        EXPECT_EQ(shortDayDateString(instant, locale, kUtc), c.shortDay) << c.locale;
        EXPECT_EQ(longDayDateString(instant, locale, kUtc), c.longDay) << c.locale;
    }
}
