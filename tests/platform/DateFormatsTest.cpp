/*
 * Checks date patterns, formatted dates and relative day names against fixed expected strings for
 * several locales and zones. Most tests pass the locale explicitly and format the one fixed
 * instant, so they depend neither on the machine's settings nor on the current time. The last test
 * leaves the locale out and sets LC_ALL, LC_TIME and LANG through ScopedEnvironment, which
 * restores them at the end of each block.
 */
#include "platform/DateFormats.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <optional>

namespace DateFormats = pellorin::DateFormats;

namespace {

// Monday 5 January 2026, 21:05:07 UTC (Tuesday morning in Tokyo).
const QDateTime kInstant(QDate(2026, 1, 5), QTime(21, 5, 7), QTimeZone::utc());
const QTimeZone kUtc = QTimeZone::utc();
// The narrow no-break space that stands before AM and PM in the expected en_US strings. It looks
// like a plain space but does not compare equal to one.
const QString kNarrowSpace(QChar(0x202F));

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // Saves each old value before changing it; a null value unsets the variable. The map's keys
    // are the name pointers themselves, so the names must outlive this object, as string literals
    // do.
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            saved_.emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            value ? qputenv(name, value) : qunsetenv(name);
        }
    }
    // A variable that was unset before is removed again, not left behind as an empty string.
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_)
            value ? qputenv(name, *value) : qunsetenv(name);
    }
    // A copy would restore the same variables a second time, at some later moment.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // nullopt means that the variable was not set, which differs from set but empty.
    std::map<const char*, std::optional<QByteArray>> saved_;
};

struct LocaleCase {
    const char* locale;
    QString hour;        // best pattern of "j"
    QString shortDay;    // template "EEEdMMM"
    QString longDay;     // template "EEEEdMMMMyyyy"
    QString mediumDate;  // ICU's medium date
    QString shortTime;   // ICU's short time
    QString yesterday, today, tomorrow;
};

} // namespace

TEST(DateFormats, FollowTheLocale)
{
    const LocaleCase cases[] = {
        {"en_US", "h" + kNarrowSpace + "a", "Mon, Jan 5", "Monday, January 5, 2026", "Jan 5, 2026",
         "9:05" + kNarrowSpace + "PM", "Yesterday", "Today", "Tomorrow"},
        {"en_GB", "HH", "Mon, 5 Jan", "Monday, 5 January 2026", "5 Jan 2026", "21:05", "Yesterday", "Today",
         "Tomorrow"},
        {"de_DE", "HH 'Uhr'", "Mo., 5. Jan.", "Montag, 5. Januar 2026", "05.01.2026", "21:05", "Gestern", "Heute",
         "Morgen"},
        {"ja_JP", "H時", "1月5日(月)", "2026年1月5日月曜日", "2026/01/05", "21:05", "昨日", "今日", "明日"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString locale = QString::fromLatin1(c.locale);
        EXPECT_EQ(DateFormats::bestPattern(QStringLiteral("j"), locale), c.hour);
        EXPECT_EQ(DateFormats::formatTemplate(kInstant, QStringLiteral("EEEdMMM"), kUtc, locale), c.shortDay);
        EXPECT_EQ(DateFormats::formatTemplate(kInstant, QStringLiteral("EEEE d MMMM yyyy"), kUtc, locale), c.longDay);
        EXPECT_EQ(DateFormats::mediumDate(kInstant, kUtc, locale), c.mediumDate);
        EXPECT_EQ(DateFormats::shortTime(kInstant, kUtc, locale), c.shortTime);
        EXPECT_EQ(DateFormats::relativeDayName(-1, locale), c.yesterday);
        EXPECT_EQ(DateFormats::relativeDayName(0, locale), c.today);
        EXPECT_EQ(DateFormats::relativeDayName(1, locale), c.tomorrow);
    }
}

// German has words for two days away, English has none, and neither has one for three. Without a
// word the result is empty, so a caller can tell that it needs another text.
TEST(DateFormats, RelativeDayNamesOnlyWhereTheLocaleHasAWord)
{
    EXPECT_EQ(DateFormats::relativeDayName(-2, QStringLiteral("de_DE")), QStringLiteral("Vorgestern"));
    EXPECT_EQ(DateFormats::relativeDayName(2, QStringLiteral("de_DE")), QStringLiteral("Übermorgen"));
    EXPECT_EQ(DateFormats::relativeDayName(2, QStringLiteral("en_US")), QString());
    EXPECT_EQ(DateFormats::relativeDayName(3, QStringLiteral("de_DE")), QString());
}

TEST(DateFormats, FormatInTheGivenZone)
{
    const QString pattern = QStringLiteral("EEE d HH:mm:ss");
    const QString en = QStringLiteral("en_GB");
    EXPECT_EQ(DateFormats::format(kInstant, pattern, kUtc, en), QStringLiteral("Mon 5 21:05:07"));
    // Tokyo is nine hours ahead, so 21:05 on Monday becomes 06:05 on Tuesday: weekday and day must
    // move with the hour.
    EXPECT_EQ(DateFormats::format(kInstant, pattern, QTimeZone("Asia/Tokyo"), en), QStringLiteral("Tue 6 06:05:07"));
    EXPECT_EQ(DateFormats::format(kInstant, pattern, QTimeZone("America/New_York"), en),
              QStringLiteral("Mon 5 16:05:07"));
    // Formatters are kept between calls: the same zone at another instant has its own offset.
    EXPECT_EQ(DateFormats::format(kInstant.addMonths(6), pattern, QTimeZone("America/New_York"), en),
              QStringLiteral("Sun 5 17:05:07"));
    // A zone known only by its offset.
    EXPECT_EQ(DateFormats::format(kInstant, pattern, QTimeZone(-9000), en), QStringLiteral("Mon 5 18:35:07"));
    // The instant counts, not the zone it was written in.
    EXPECT_EQ(DateFormats::format(kInstant.toTimeZone(QTimeZone("Asia/Tokyo")), pattern, kUtc, en),
              QStringLiteral("Mon 5 21:05:07"));
    // An invalid date gives an empty string.
    EXPECT_EQ(DateFormats::format(QDateTime(), pattern, kUtc, en), QString());
}

TEST(DateFormats, LocaleNamesAsTheEnvironmentWritesThem)
{
    // The codeset after the dot and the modifier after "@" must not change the pattern.
    EXPECT_EQ(DateFormats::bestPattern(QStringLiteral("EEEdMMM"), QStringLiteral("de_DE.UTF-8")),
              DateFormats::bestPattern(QStringLiteral("EEEdMMM"), QStringLiteral("de_DE")));
    EXPECT_EQ(DateFormats::bestPattern(QStringLiteral("EEEdMMM"), QStringLiteral("de_DE.UTF-8@euro")),
              DateFormats::bestPattern(QStringLiteral("EEEdMMM"), QStringLiteral("de_DE")));
    // "C" is the POSIX locale: English words, ASCII digits.
    EXPECT_EQ(DateFormats::format(kInstant, QStringLiteral("EEE h:mm a"), kUtc, QStringLiteral("C")),
              QStringLiteral("Mon 9:05 PM"));
    EXPECT_EQ(DateFormats::format(kInstant, QStringLiteral("EEE h:mm a"), kUtc, QStringLiteral("POSIX")),
              QStringLiteral("Mon 9:05 PM"));
}

// LC_ALL goes before LC_TIME, and LC_TIME before LANG. The variables change between calls in one
// process, so a locale remembered from the first block would fail the second.
TEST(DateFormats, TimeLocaleIsReadAtEachCall)
{
    {
        ScopedEnvironment env{{"LC_ALL", nullptr}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}};
        EXPECT_EQ(DateFormats::timeLocale(), QStringLiteral("de_DE.UTF-8"));
        EXPECT_EQ(DateFormats::relativeDayName(0), QStringLiteral("Heute"));
    }
    {
        ScopedEnvironment env{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}};
        EXPECT_EQ(DateFormats::relativeDayName(0), QStringLiteral("今日"));
    }
    {
        // An LC_ALL that is set but empty counts as not set, so the search goes on to LANG.
        ScopedEnvironment env{{"LC_ALL", ""}, {"LC_TIME", nullptr}, {"LANG", "en_GB.UTF-8"}};
        EXPECT_EQ(DateFormats::timeLocale(), QStringLiteral("en_GB.UTF-8"));
        EXPECT_EQ(DateFormats::shortTime(kInstant, kUtc), QStringLiteral("21:05"));
    }
    {
        // With none of the three set, the result is the POSIX locale "C".
        ScopedEnvironment env{{"LC_ALL", nullptr}, {"LC_TIME", nullptr}, {"LANG", nullptr}};
        EXPECT_EQ(DateFormats::timeLocale(), QStringLiteral("C"));
    }
}
