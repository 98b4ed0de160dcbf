/*
 * Checks how locale names from the environment become ICU ids, and that the C and POSIX locales,
 * or no LANG at all, format as United States English. textsUnder() sets the environment through
 * LocaleVariables, runs the currency, date and relative time formatters, and returns their texts
 * in a fixed order, so that whole locales can be compared as lists. The last test covers Qt's own
 * default locale, which is separate state shared by the process.
 */
#include "platform/DateFormats.h"
#include "platform/LocaleNames.h"
#include "platform/NumberFormats.h"
#include "platform/RelativeTime.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace pellorin;

namespace {

// Sets (or, for none, unsets) the locale variables for the life of the object.
class LocaleVariables {
public:
    // All the variables in kNames are cleared first, because LC_ALL and the LC_ categories outrank
    // LANG and would otherwise decide the result.
    explicit LocaleVariables(std::optional<QByteArray> lang)
    {
        for (const char* name : kNames) {
            // A variable that is set but empty is kept apart from one that is not set, so the
            // destructor can bring back either state.
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
        if (lang)
            qputenv("LANG", *lang);
    }
    ~LocaleVariables()
    {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            saved_[i] ? qputenv(kNames[i], *saved_[i]) : qunsetenv(kNames[i]);
    }

private:
    // saved_ is filled in this order and read back by the same index.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_TIME", "LC_MONETARY", "LANG"};
    std::vector<std::optional<QByteArray>> saved_;
};

const QDateTime kLateDecember(QDate(2026, 12, 14), QTime(21, 5), QTimeZone::utc());
const QTimeZone kUtcZone = QTimeZone::utc();

// Every formatter's text for the locale the environment names (LANG alone, or nothing).
QStringList textsUnder(const std::optional<QByteArray>& lang)
{
    // Must live until every text is made: the old environment returns when it goes out of scope.
    const LocaleVariables variables(lang);
    QStringList texts;
    // Two texts for each of five amounts fill indexes 0 to 9. The currency code is then at 10 and
    // the four date patterns at 11 to 14, positions the tests below rely on.
    for (const char* amount : {"0", "12.30", "1250.5", "-3", "100000"}) {
        texts << NumberFormats::currency(QString::fromLatin1(amount), QStringLiteral("USD"));
        texts << NumberFormats::currency(QString::fromLatin1(amount), QStringLiteral("USD"),
                                         {.symbol = QStringLiteral("$"), .fractionDigits = 0});
    }
    texts << NumberFormats::currencyCode();
    for (const char* pattern : {"d MMM yyyy", "MMMM yyyy", "EEE d MMM", "j"})
        texts << DateFormats::formatTemplate(kLateDecember, QString::fromLatin1(pattern), kUtcZone);
    texts << DateFormats::mediumDate(kLateDecember, kUtcZone) << DateFormats::shortTime(kLateDecember, kUtcZone)
          << DateFormats::relativeDayName(-1);
    // Covers now, about two minutes ago, just over a day ago and exactly three days ago.
    for (const double seconds : {0.0, -125.0, -86400.0 - 5, -3 * 86400.0})
        texts << RelativeTime::format(seconds);
    return texts;
}

} // namespace

TEST(LocaleNames, ICUIdsOfEnvironmentNames)
{
    // The codeset after the dot is dropped while a modifier after @ is kept: de_DE.UTF-8@euro
    // gives de_DE@euro.
    const struct {
        const char* name;
        const char* id;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE"}, {"de_DE.UTF-8@euro", "de_DE@euro"}, {"ca_ES@valencia", "ca_ES@valencia"},
        {"en_GB", "en_GB"},       {"C", "en_US"},                     {"C.UTF-8", "en_US"},
        {"C.utf8", "en_US"},      {"POSIX", "en_US"},                 {"", "en_US"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocaleNames::icuId(QString::fromLatin1(c.name)), QByteArray(c.id)) << c.name;
        // The expected answer is derived from the id, which works only while no row names en_US
        // itself. Such a row would be taken for a C locale.
        EXPECT_EQ(LocaleNames::isCLocale(QString::fromLatin1(c.name)), QByteArray(c.id) == "en_US") << c.name;
    }
}

// A C locale names no language: money, dates and relative times read as English (United
// States), not as the POSIX locale's "$ 12.30".
TEST(LocaleNames, CLocalesFormatAsEnglishUnitedStates)
{
    // The reference list. A few entries are checked by value first, so that the comparison below
    // cannot pass on lists that are equally wrong.
    const QStringList english = textsUnder(QByteArray("en_US.UTF-8"));
    EXPECT_EQ(english.mid(0, 4), (QStringList{"$0.00", "$0", "$12.30", "$12"}));
    EXPECT_EQ(english.at(10), QStringLiteral("USD"));
    EXPECT_EQ(english.mid(11, 2), (QStringList{"Dec 14, 2026", "December 2026"}));
    for (const std::optional<QByteArray>& lang :
         {std::optional<QByteArray>("C"), std::optional<QByteArray>("C.UTF-8"), std::optional<QByteArray>("POSIX"),
          std::optional<QByteArray>()})
        EXPECT_EQ(textsUnder(lang), english) << (lang ? lang->constData() : "no LANG");
}

TEST(LocaleNames, QtReadsTheCLocaleAsEnglishUnitedStates)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    // Depends on the environment the tests run in, so either branch below may be the one that is
    // checked.
    const bool systemIsC = QLocale::system().language() == QLocale::C;
    LocaleNames::useEnglishForCLocale();
    if (systemIsC) {
        EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
        EXPECT_EQ(QLocale().toString(1250.5, 'f', 1), QStringLiteral("1,250.5"));
    } else {
        EXPECT_EQ(QLocale(), QLocale::c()) << "a chosen language is left as it is";
    }
    // The default locale belongs to the whole process, so later tests would format differently if
    // it were not put back.
    QLocale::setDefault(before);
}
