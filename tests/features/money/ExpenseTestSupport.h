#pragma once

#include "features/money/model/Expense.h"
#include "support/StoreFixtures.h"

#include <QByteArray>

namespace pellorin::test {

// English money and dates for the length of a test.
struct EnglishLocale {
    EnglishLocale() : saved_(qgetenv("LC_ALL")) { qputenv("LC_ALL", "en_US.UTF-8"); }
    ~EnglishLocale() { qputenv("LC_ALL", saved_); }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    QByteArray saved_;
};

inline Expense spending(const char* amount, Date date, ExpenseCategory category = ExpenseCategory::food,
                        std::optional<QString> note = std::nullopt)
{
    Expense made;
    made.id = QUuid::createUuid();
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
