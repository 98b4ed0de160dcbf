/*
 * Registers gallery pictures of the expenses card, the expenses flyout and the month picker.
 * expensesStore builds a store for one Spending case, with its clock set to a fixed afternoon and
 * entries dated back from that day, and the sample classes hand that store to ExpensesSample. Each
 * sample then builds its view over the store and fixes its size or lays it out. Dates, amounts and
 * budgets are constants, so a picture does not depend on the day it is taken.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ExactGeometry.h"
#include "dock/ViewEnvironment.h"
#include "features/money/ExpenseMonthPicker.h"
#include "features/money/ExpensesFlyout.h"
#include "features/money/ExpensesWidget.h"
#include "features/money/model/Expense.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

// Wednesday 11 March 2026, 15:00 in the system's zone.
Date expensesGalleryNow()
{
    return Date::fromQDateTime(QDateTime(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::systemTimeZone()));
}

// Picks what the log holds and which budget is set; expensesStore turns each case into state.
enum class Spending { none, noBudget, underBudget, overBudget, week, seven };

// Makes one entry at 20 minutes past the hour, daysBack days before 11 March 2026: 6 days back at
// hour 12 is 5 March, 12:20. For entries of the same day, hour has to stay below 15 to fall before
// the samples' current time.
Expense expenseAt(const char* amount, int daysBack, int hour, ExpenseCategory category, const char* note = nullptr)
{
    Expense made;
    made.id = makeUuid();
    // The amount is given as text, so 8.75 or 4.2 reaches Decimal without passing through a
    // double. The result is dereferenced unchecked, so amount has to be a number that Decimal can
    // parse.
    made.amount = *Decimal::fromText(amount);
    made.category = category;
    if (note != nullptr)
        made.note = QString::fromUtf8(note);
    made.date = Date::fromQDateTime(
        QDateTime(QDate(2026, 3, 11).addDays(-daysBack), QTime(hour, 20), QTimeZone::systemTimeZone()));
    return made;
}

std::unique_ptr<AppStore> expensesStore(Spending spending)
{
    auto store = gallery::sampleStore(expensesGalleryNow());
    // The state is copied, changed and set back once at the end, so the store goes from the sample
    // state to the finished one in a single step.
    AppState state = store->state();
    // Five entries from the days before, adding up to 200, none of them four days back. They run
    // from oldest to newest, and the cases below append today's entries in hour order, which keeps
    // the whole log sorted by date.
    std::vector<Expense> log = {expenseAt("18", 6, 12, ExpenseCategory::food),
                                expenseAt("42", 5, 9, ExpenseCategory::transport),
                                expenseAt("65", 3, 17, ExpenseCategory::shopping, "Shoes"),
                                expenseAt("24", 2, 20, ExpenseCategory::fun),
                                expenseAt("51", 1, 11, ExpenseCategory::health, "Pharmacy")};
    switch (spending) {
    case Spending::none:
        log.clear();
        break;
    case Spending::noBudget:
        log.push_back(expenseAt("8.75", 0, 9, ExpenseCategory::food));
        break;
    // Today's 12.5 against a budget of 60 leaves 47.5. The budget period is left as the sample
    // state has it.
    case Spending::underBudget:
        log.push_back(expenseAt("12.5", 0, 8, ExpenseCategory::food, "Breakfast"));
        state.expenses.dailyBudget = *Decimal::fromText("60");
        break;
    case Spending::overBudget:
        log.push_back(expenseAt("96", 0, 13, ExpenseCategory::home, "Groceries"));
        state.expenses.dailyBudget = *Decimal::fromText("200");
        state.expenses.budgetPeriod = ExpenseBudgetPeriod::weekly;
        break;
    // Three entries today, 4.2 + 23.9 + 12.5 = 40.6: one with a short note, one without and one
    // with a note long enough to test how the row copes.
    case Spending::week:
        log.push_back(expenseAt("4.2", 0, 8, ExpenseCategory::food, "Coffee"));
        log.push_back(expenseAt("23.9", 0, 12, ExpenseCategory::transport));
        log.push_back(expenseAt("12.5", 0, 14, ExpenseCategory::work, "A very long note about a lunch with the team"));
        state.expenses.dailyBudget = *Decimal::fromText("250");
        state.expenses.budgetPeriod = ExpenseBudgetPeriod::weekly;
        break;
    case Spending::seven:
        // Hours 7 to 13 give seven entries, 45.5 in all. The remainder by 8 yields 7, 0, 1, 2, 3,
        // 4, 5, so each has a different category; the cast relies on ExpenseCategory having
        // enumerators for these values.
        for (int hour = 7; hour < 14; ++hour)
            log.push_back(expenseAt("6.5", 0, hour, static_cast<ExpenseCategory>(hour % 8)));
        break;
    }
    state.expenseLog = log;
    store->setState(state);
    return store;
}

// A sample over a store of its own that follows the gallery canvas's look.
class ExpensesSample : public gallery::StoreSample {
public:
    ExpensesSample(Spending spending, bool preview) : StoreSample(expensesStore(spending))
    {
        ViewEnvironment::setWidgetPreview(this, preview);
    }
};

class ExpensesCardSample : public ExpensesSample {
public:
    ExpensesCardSample(Spending spending, bool preview)
        : ExpensesSample(spending, preview)
    {
        ViewEnvironment::setDockScale(this, 0.8);
        auto* card = new ExpensesWidget(store(), [] {}, this);
        // The side is 190.674 * 0.8 = 152.5392, not a whole number of pixels, hence a placement
        // that takes a QRectF. The 12 on the left and top is matched by the 24 added to the fixed
        // size below.
        ExactGeometry::place(card, QRectF(12, 12, 190.674 * 0.8, 190.674 * 0.8));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
    ~ExpensesCardSample() override
    {
        // This body runs before the base destructors, so the card is deleted while the store it
        // was given still exists.
        gallery::deleteChildWidgets(this);
    }

private:
};

class ExpensesFlyoutSample : public ExpensesSample {
public:
    explicit ExpensesFlyoutSample(Spending spending) : ExpensesSample(spending, false)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ExpensesFlyout(store(), this));
        // Pictures show the fields at rest: the window's first focus must not land in them.
        for (QWidget* field : findChildren<QWidget*>())
            field->setFocusPolicy(Qt::ClickFocus);
    }
};

class ExpensesPickerSample : public ExpensesSample {
public:
    // The picker is handed no store; the Spending case merely satisfies the base class.
    ExpensesPickerSample() : ExpensesSample(Spending::week, false)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* picker = new ExpenseMonthPicker(this);
        layout->addWidget(picker);
        const Date now = expensesGalleryNow();
        // Two days are 172,800 seconds, so the first date is 9 March and the second the samples'
        // current time, both in the same month.
        picker->open(now.addingSeconds(-2 * 86'400), now);
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(expensesCardNoBudget, {"expenses-card-no-budget", "card",
                                              [] { return std::make_unique<ExpensesCardSample>(Spending::noBudget, false); },
                                              {}, false});
PELLORIN_GALLERY_ENTRY(expensesCardUnder, {"expenses-card-under-budget", "card",
                                           [] {
                                               return std::make_unique<ExpensesCardSample>(Spending::underBudget,
                                                                                           false);
                                           },
                                           {}, false});
PELLORIN_GALLERY_ENTRY(expensesCardOver, {"expenses-card-over-budget", "card",
                                          [] {
                                              return std::make_unique<ExpensesCardSample>(Spending::overBudget, false);
                                          },
                                          {}, false});
// The one card here with the widget preview flag set, over a store whose log is empty.
PELLORIN_GALLERY_ENTRY(expensesCardPreview, {"expenses-card-preview", "card",
                                             [] { return std::make_unique<ExpensesCardSample>(Spending::none, true); },
                                             {}, false});
PELLORIN_GALLERY_ENTRY(expensesFlyoutEmpty, {"expenses-flyout-empty", "flyout", [] {
                                                 return std::make_unique<ExpensesFlyoutSample>(Spending::none);
                                             }});
PELLORIN_GALLERY_ENTRY(expensesFlyoutEntries, {"expenses-flyout-entries", "flyout", [] {
                                                   return std::make_unique<ExpensesFlyoutSample>(Spending::week);
                                               }});
PELLORIN_GALLERY_ENTRY(expensesFlyoutSeven, {"expenses-flyout-seven", "flyout", [] {
                                                 return std::make_unique<ExpensesFlyoutSample>(Spending::seven);
                                             }});
PELLORIN_GALLERY_ENTRY(expensesFlyoutPicker, {"expenses-month-picker", "flyout",
                                              [] { return std::make_unique<ExpensesPickerSample>(); }});
