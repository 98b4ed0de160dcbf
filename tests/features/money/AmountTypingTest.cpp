#include "features/money/ExpenseFormat.h"
#include "features/money/model/AmountText.h"
#include "platform/AmountInput.h"

#include "support/Literals.h"

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::dec;

// What a user of each locale types into an amount field, what the field then shows, the
// amount stored from it (an expense's and an asset's reading alike, exact decimals), and how
// the expense list shows that amount. The field reads with the marks the list writes with, so
// typing what the list shows stores what it shows.
TEST(AmountTyping, TypedTextStoredAndShownInEachLocale)
{
    const struct {
        const char* locale;
        const char* typed;
        const char* field;
        const char* stored;
        const char* listed;
    } rows[] = {
        // English (United States): "," groups and "." is the point, as ever.
        {"en_US", "12,50", "1,250", "1250", "$1,250"},
        {"en_US", "12.50", "12.50", "12.5", "$12.50"},
        {"en_US", "1.234,5", "1.23", "1.23", "$1.23"},
        {"en_US", "1,234.5", "1,234.5", "1234.5", "$1,234.50"},
        {"en_US", "-3,75", "-375", "-375", "-$375"},
        {"en_US", "0,5", "5", "5", "$5"},
        // German: "," is the point and "." groups.
        {"de_DE", "12,50", "12,50", "12.5", "12,50\u00A0$"},
        {"de_DE", "12.50", "1.250", "1250", "1.250\u00A0$"},
        {"de_DE", "1.234,5", "1.234,5", "1234.5", "1.234,50\u00A0$"},
        {"de_DE", "1,234.5", "1,23", "1.23", "1,23\u00A0$"},
        {"de_DE", "-3,75", "-3,75", "-3.75", "-3,75\u00A0$"},
        {"de_DE", "0,5", "0,5", "0.5", "0,50\u00A0$"},
        // French: "," is the point, a narrow no-break space groups, and "." is a point too.
        {"fr_FR", "12,50", "12,50", "12.5", "12,50\u00A0$"},
        {"fr_FR", "12.50", "12,50", "12.5", "12,50\u00A0$"},
        {"fr_FR", "1.234,5", "1,23", "1.23", "1,23\u00A0$"},
        {"fr_FR", "1,234.5", "1,23", "1.23", "1,23\u00A0$"},
        {"fr_FR", "-3,75", "-3,75", "-3.75", "-3,75\u00A0$"},
        {"fr_FR", "0,5", "0,5", "0.5", "0,50\u00A0$"},
        {"fr_FR", "1234,5", "1\u202F234,5", "1234.5", "1\u202F234,50\u00A0$"},
        // Swiss German: "." is the point, "’" groups, and "," is a point too.
        {"de_CH", "12,50", "12.50", "12.5", "$\u00A012.50"},
        {"de_CH", "12.50", "12.50", "12.5", "$\u00A012.50"},
        {"de_CH", "1.234,5", "1.23", "1.23", "$\u00A01.23"},
        {"de_CH", "1,234.5", "1.23", "1.23", "$\u00A01.23"},
        {"de_CH", "-3,75", "-3.75", "-3.75", "$-3.75"},
        {"de_CH", "0,5", "0.5", "0.5", "$\u00A00.50"},
        {"de_CH", "1234,5", "1\u2019234.5", "1234.5", "$\u00A01\u2019234.50"},
        // Hindi (India): as English, with the whole digits grouped 2-2-3.
        {"hi_IN", "12,50", "1,250", "1250", "$1,250"},
        {"hi_IN", "12.50", "12.50", "12.5", "$12.50"},
        {"hi_IN", "1.234,5", "1.23", "1.23", "$1.23"},
        {"hi_IN", "1,234.5", "1,234.5", "1234.5", "$1,234.50"},
        {"hi_IN", "-3,75", "-375", "-375", "-$375"},
        {"hi_IN", "0,5", "5", "5", "$5"},
        {"hi_IN", "1234567,5", "1,23,45,675", "12345675", "$1,23,45,675"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " typed " << row.typed);
        const QString locale = QString::fromLatin1(row.locale);
        const QString field = AmountInput::formatAmountInput(QString::fromUtf8(row.typed), locale);
        EXPECT_EQ(field, QString::fromUtf8(row.field));

        const std::optional<Decimal> expense = ExpenseFormat::parseAmount(field, locale);
        const std::optional<Decimal> asset = parseAmountText(AmountInput::withPlainPoint(field, locale));
        ASSERT_TRUE(expense.has_value());
        ASSERT_TRUE(asset.has_value());
        // Exact decimals, digit for digit: never through a binary number.
        EXPECT_EQ(*expense, dec(row.stored));
        EXPECT_EQ(*asset, dec(row.stored));
        EXPECT_EQ(ExpenseFormat::currency(*expense, locale), QString::fromUtf8(row.listed));

        // The stored amount comes back into a field as the same text (no third decimal was typed).
        EXPECT_EQ(AmountInput::editableText(QString::fromStdString(expense->toText()), locale),
                  AmountInput::formatAmountInput(field, locale));
    }
}
