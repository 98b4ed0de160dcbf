/*
 * Checks how typed and stored amounts are turned into the text of an input field, and back into
 * text with a plain point, by the marks of a locale. Typed text is cleaned and grouped, a stored
 * amount is first read with "." as its point, and groupDigits() places the group marks. The
 * cleaned text must clean to itself, because it stands in the field and is cleaned again at the
 * next key.
 */
#include "platform/AmountInput.h"

#include <gtest/gtest.h>

namespace AmountInput = pellorin::AmountInput;

namespace {

const char* const kNarrowNoBreakSpace = "\u202F";

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// In English (United States) the clean-up is the one of the dollar amounts' own rules.
TEST(AmountInput, CleansTypedTextTheEnglishWay)
{
    // A minus counts only as the very first character, so "5-" and " -5" both lose it. Half-typed
    // amounts such as "-", "." and ".5" stay as they are, or the user could not go on typing.
    // Leading zeros go but one stays before a point, "00.5" giving "0.5". Two decimals are kept:
    // "12.345" becomes "12.34", not "12.35".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"-", "-"},
        {"--5", "-5"},
        {"5-", "5"},
        {" -5", "5"},
        {"007", "7"},
        {"000", "0"},
        {"-0", "-0"},
        {"1234567", "1,234,567"},
        {"1,234.5", "1,234.5"},
        {"12.345", "12.34"},
        {"1.2.3", "1.23"},
        {".5", ".5"},
        {".", "."},
        {"0.50", "0.50"},
        {"00.5", "0.5"},
        {"$1 000", "1,000"},
        {"abc", ""},
        {"\u0661\u0662\u0663\u0664", "\u0661,\u0662\u0663\u0664"}, // Arabic-Indic digits are digits
        {"1\u00BD", "1\u00BD"},                                     // so is a vulgar fraction
        {"5\u20E3", "5\u20E3"},                                     // one character with its mark
    };
    // The C locale has no group mark of its own in Qt's default text, yet has to group as English
    // does here.
    for (const char* locale : {"en_US", "en_US.UTF-8", "C"}) {
        for (const auto& [input, expected] : cases) {
            const QString once = AmountInput::formatAmountInput(u8(input), QString::fromLatin1(locale));
            EXPECT_EQ(once, u8(expected)) << locale << " " << input;
            EXPECT_EQ(AmountInput::formatAmountInput(once, QString::fromLatin1(locale)), once) << locale << " " << input;
        }
    }
}

// Elsewhere the locale's point is the point and its group mark groups; a "." or "," it gives
// no part is a point too. Whatever comes out cleans to itself.
TEST(AmountInput, CleansTypedTextWithTheLocalesMarks)
{
    // The same typed point means different things. In German "." is the group mark, so "12.50"
    // drops it, becomes 1250 and is shown as "1.250"; in French "." has no part, so "12.5" becomes
    // "12,5". Once there is a point, later ones are dropped: "1,2,3" gives "1,23". Hindi groups
    // three digits, then twos.
    const struct {
        const char* locale;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"de_DE", "12,50", "12,50"},
        {"de_DE", "12.50", "1.250"},
        {"de_DE", "1234567,891", "1.234.567,89"},
        {"de_DE", "1.2.3", "123"},
        {"de_DE", "1,2,3", "1,23"},
        {"de_DE", ",5", ",5"},
        {"fr_FR", "12.5", "12,5"},
        {"fr_FR", "1234,5", "1\u202F234,5"},
        {"fr_FR", "1 234,5", "1\u202F234,5"},
        {"de_CH", "1234,5", "1\u2019234.5"},
        {"de_CH", "1\u2019234.5", "1\u2019234.5"},
        {"hi_IN", "1234567.5", "12,34,567.5"},
        {"hi_IN", "123", "123"},
        {"hi_IN", "12345", "12,345"},
    };
    for (const auto& c : cases) {
        const QString locale = QString::fromLatin1(c.locale);
        const QString once = AmountInput::formatAmountInput(u8(c.typed), locale);
        EXPECT_EQ(once, u8(c.shown)) << c.locale << " " << c.typed;
        EXPECT_EQ(AmountInput::formatAmountInput(once, locale), once) << c.locale << " " << c.typed;
    }
}

// A stored amount's plain text is read with "." as its point, whatever the locale.
TEST(AmountInput, EditableTextOfAStoredAmount)
{
    // Here "12.125" in German is twelve and a fraction and shows "12,12"; passed as typed text its
    // "." would be taken for a group mark.
    const struct {
        const char* locale;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"en_US", "1250.5", "1,250.5"}, {"de_DE", "1250.5", "1.250,5"},     {"de_DE", "12.125", "12,12"},
        {"de_DE", "1250", "1.250"},     {"fr_FR", "1250.5", "1\u202F250,5"}, {"de_CH", "-1250.5", "-1\u2019250.5"},
        {"hi_IN", "1234567", "12,34,567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInput::editableText(u8(c.stored), QString::fromLatin1(c.locale)), u8(c.shown))
            << c.locale << " " << c.stored;
}

// Turns the locale's point into "." and removes a "." or "," that groups, so German "1.234,50"
// becomes "1234.50". Other characters stay for the reader to deal with: the dollar sign, the
// French narrow space and the Swiss apostrophe.
TEST(AmountInput, PlainPointForTheReaders)
{
    const struct {
        const char* locale;
        const char* typed;
        const char* plain;
    } cases[] = {
        {"en_US", "1,234.50", "1234.50"}, {"en_US", "$12,50", "$1250"},  {"de_DE", "1.234,50", "1234.50"},
        {"de_DE", "12.50", "1250"},       {"de_DE", "-3,75", "-3.75"},   {"fr_FR", "1\u202F234,5", "1\u202F234.5"},
        {"fr_FR", "12.5", "12.5"},        {"de_CH", "12,5", "12.5"},     {"de_CH", "1\u2019234.5", "1\u2019234.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInput::withPlainPoint(u8(c.typed), QString::fromLatin1(c.locale)), u8(c.plain))
            << c.locale << " " << c.typed;
}

// The first size is for the group at the right end, the second for those further left: with 3 and
// 2, "1234567" splits into 567, then 34, then 12. No mark is put in front of the leftmost group,
// and size 0 turns grouping off.
TEST(AmountInput, GroupDigitsCountsFromTheRight)
{
    const struct {
        const char* digits;
        int size;
        int secondary;
        const char* grouped;
    } cases[] = {
        {"", 3, 3, ""},           {"1", 3, 3, "1"},           {"123", 3, 3, "123"},
        {"1234", 3, 3, "1,234"},  {"123456", 3, 3, "123,456"}, {"1234567", 3, 3, "1,234,567"},
        {"1234567", 3, 2, "12,34,567"}, {"123456789", 3, 2, "12,34,56,789"}, {"1234", 3, 2, "1,234"},
        {"1234567", 0, 0, "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInput::groupDigits(QString::fromLatin1(c.digits), QStringLiteral(","), c.size, c.secondary),
                  QString::fromLatin1(c.grouped))
            << c.digits << " " << c.size << "/" << c.secondary;
    EXPECT_EQ(AmountInput::groupDigits(QStringLiteral("1234"), QString::fromUtf8(kNarrowNoBreakSpace), 3, 3),
              QString::fromUtf8("1\u202F234"));
}
