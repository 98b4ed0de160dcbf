/*
 * Gives the expense tests an English locale that lasts as long as the object, and short ways to
 * make expenses and decimal amounts.
 */
#pragma once

#include "features/money/model/Expense.h"
#include "support/LocaleVariable.h"
#include "support/StoreFixtures.h"

namespace pellorin::test {

// English money and dates for the length of a test.
struct EnglishLocale : LocaleVariable {
    EnglishLocale() : LocaleVariable("en_US.UTF-8") {}
};

inline Expense spending(const char* amount, Date date, ExpenseCategory category = ExpenseCategory::food,
                        std::optional<QString> note = std::nullopt)
{
    Expense made;
    made.id = QUuid::createUuid();
    // The text must be a readable number, as the result is dereferenced unchecked.
    made.amount = *Decimal::fromText(amount);
    made.category = category;
    made.note = std::move(note);
    made.date = date;
    return made;
}

inline Decimal money(const char* text)
{
    return *Decimal::fromText(text);
}

} // namespace pellorin::test
