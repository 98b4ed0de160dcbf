/*
 * Builds the expenses card over a seeded store with a fixed clock and checks what it derives:
 * figure, foot text, budget fraction, colours, week bars and spoken text. Each case makes an
 * AppState, hands it to a harness that owns store, window and card, then reads the result back
 * through the card. Because the amounts are counted by date relative to kCardNow, moving that date
 * changes the expected values throughout.
 */
#include "features/money/ExpensesWidget.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/ViewEnvironment.h"
#include "features/money/ExpenseTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Wednesday 11 March 2026, 15:00; the week (from Sunday in English) began on the 8th.
const Date kCardNow = localDate(2026, 3, 11, 15);

// Members are destroyed in reverse order, so the store declared before the window outlives it, and
// the locale outlives both. The card keeps a callback that captures this harness.
struct ExpensesCardHarness {
    explicit ExpensesCardHarness(AppState state, bool preview = false) : store(state, kCardNow)
    {
        // The scale and the preview flag are set on the window before the card is created, so they
        // are already in place on its parent when its constructor runs.
        ViewEnvironment::setDockScale(&window, 1);
        if (preview)
            ViewEnvironment::setWidgetPreview(&window, true);
        card = new ExpensesWidget(*store.store, [this] { ++opened; }, &window);
        ExactGeometry::place(card, QRectF(20, 20, 190.674, 190.674));
        window.resize(240, 240);
        window.show();
    }
    ~ExpensesCardHarness()
    {
        // Deleting the card here, while store and window are still whole, also removes it from the
        // window's children, so the window does not delete it again.
        delete card;
    }

    EnglishLocale english;
    StoreHarness store;
    QWidget window;
    ExpensesWidget* card = nullptr;
    int opened = 0;
};

AppState withBudget(std::optional<const char*> budget, ExpenseBudgetPeriod period, std::vector<Expense> log)
{
    AppState state;
    // With nullopt the state's default budget stays untouched, while "0" stores an explicit zero;
    // the table covers both.
    if (budget)
        state.expenses.dailyBudget = money(*budget);
    // The amount goes into dailyBudget whatever the period: weekly 100 is stored as 100, not
    // divided by seven.
    state.expenses.budgetPeriod = period;
    state.expenseLog = std::move(log);
    return state;
}

} // namespace

TEST(ExpensesWidget, ReadsFigureFootColourAndFractionByBudgetAndPeriod)
{
    const Date earlierThisWeek = localDate(2026, 3, 9, 10);
    const Date lastMonth = localDate(2026, 2, 27, 10);
    // The figure is today's spending in every row, while foot and fraction follow the budget
    // period. In the weekly row, 70 on Monday plus 20 today gives 90 of 100, hence 0.9 and $10
    // left; the 500 on Saturday the 7th falls before the week's start. With no budget, the foot
    // totals the month: 12.10 + 0.20 + 30 = 42.30, without February's 99. An invalid QColor means
    // the colours are not checked.
    const struct {
        const char* name;
        AppState state;
        const char* figure;
        const char* foot;
        bool warning;
        std::optional<double> fraction;
        QColor footColor;
    } rows[] = {
        {"no budget: the month's total",
         withBudget(std::nullopt, ExpenseBudgetPeriod::daily,
                    {spending("12.10", kCardNow), spending("0.20", kCardNow), spending("30", localDate(2026, 3, 2)),
                     spending("99", lastMonth)}),
         "$12.30", "$42.30 this month", false, std::nullopt, QColor()},
        {"zero budget counts as none", withBudget("0", ExpenseBudgetPeriod::daily, {spending("5", kCardNow)}), "$5",
         "$5 this month", false, std::nullopt, QColor()},
        {"daily 50, 40 spent: amber", withBudget("50", ExpenseBudgetPeriod::daily, {spending("40", kCardNow)}), "$40",
         "$10 left today", true, 0.8, warningAmberColor()},
        {"daily, exactly spent: red", withBudget("50", ExpenseBudgetPeriod::daily, {spending("50", kCardNow)}), "$50",
         "$0 left today", true, 1.0, alertRedColor()},
        {"weekly 100, 70 earlier and 20 today",
         withBudget("100", ExpenseBudgetPeriod::weekly,
                    {spending("70", earlierThisWeek), spending("20", kCardNow), spending("500", localDate(2026, 3, 7))}),
         "$20", "$10 left this week", true, 0.9, warningAmberColor()},
        {"monthly 200, 250 spent: over",
         withBudget("200", ExpenseBudgetPeriod::monthly, {spending("250", localDate(2026, 3, 1, 9))}), "$0",
         "$50 over", true, 1.25, alertRedColor()},
        {"under three quarters: faint",
         withBudget("100", ExpenseBudgetPeriod::daily, {spending("12.5", kCardNow)}), "$12.50", "$87.50 left today", false,
         0.125, QColor()},
        {"thousands", withBudget(std::nullopt, ExpenseBudgetPeriod::daily, {spending("12500", kCardNow)}), "$12.5K",
         "$12.5K this month", false, std::nullopt, QColor()},
        {"to the cent", withBudget(std::nullopt, ExpenseBudgetPeriod::daily, {spending("9999.99", kCardNow)}),
         "$9,999.99", "$9,999.99 this month", false, std::nullopt, QColor()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpensesCardHarness harness(row.state);
        const ExpensesReading& reading = harness.card->reading();
        EXPECT_EQ(reading.figure, QString::fromUtf8(row.figure));
        // Fatal, since the next line dereferences the optional; a failure here also ends the
        // remaining rows.
        ASSERT_TRUE(reading.foot.has_value());
        EXPECT_EQ(*reading.foot, QString::fromUtf8(row.foot));
        EXPECT_EQ(reading.footIsWarning, row.warning);
        // Both sides must agree on having a fraction before either is dereferenced below.
        ASSERT_EQ(reading.budgetFraction.has_value(), row.fraction.has_value());
        if (row.fraction) {
            EXPECT_DOUBLE_EQ(*reading.budgetFraction, *row.fraction);
        }
        if (row.footColor.isValid()) {
            EXPECT_EQ(harness.card->footColor(), row.footColor);
            EXPECT_EQ(harness.card->barFill(), row.footColor);
        }
        EXPECT_EQ(reading.week.size(), 7U);
    }
}

TEST(ExpensesWidget, PreviewShowsTheSampleWhateverTheStoreHolds)
{
    // The stored 500 against a budget of 1 would read as far over, so any leak of real data into
    // the preview shows up in the figure.
    ExpensesCardHarness harness(withBudget("1", ExpenseBudgetPeriod::daily, {spending("500", kCardNow)}), true);
    const ExpensesReading& reading = harness.card->reading();
    EXPECT_EQ(reading.figure, QStringLiteral("$37"));
    EXPECT_EQ(reading.foot, QStringLiteral("$23 left today"));
    // The sample is 37 spent of 60, which leaves the 23 in the foot and a fraction of about 0.617.
    EXPECT_NEAR(*reading.budgetFraction, 37.0 / 60.0, 1e-12);
    EXPECT_EQ(harness.card->barFill(), DockPalette(ViewEnvironment::of(harness.card).dockTheme).ink());
    EXPECT_EQ(reading.spoken, QStringLiteral("Spent today $37. $23 left today"));
    EXPECT_EQ(harness.card->accessibleName(), reading.spoken);
}

TEST(ExpensesWidget, WeekBarsAreStubsFullOrAtLeastTheShortest)
{
    {
        // With nothing spent, all seven bars are 2 high. They cover the seven days ending today,
        // from Thursday the 5th to Wednesday the 11th, not the calendar week.
        ExpensesCardHarness harness(AppState{});
        const std::vector<double> heights = harness.card->weekBarHeights();
        EXPECT_EQ(heights, std::vector<double>(7, 2.0));
        EXPECT_TRUE(harness.card->reading().week.back().isToday);
        EXPECT_EQ(harness.card->reading().week.front().letter, QStringLiteral("T")); // Thursday the 5th
    }
    {
        ExpensesCardHarness harness(withBudget(std::nullopt, ExpenseBudgetPeriod::daily,
                                               {spending("80", localDate(2026, 3, 9)),
                                                spending("0.01", localDate(2026, 3, 10))}));
        const std::vector<double> heights = harness.card->weekBarHeights();
        // The 9th is index 4 and, as the largest day, gets the full 42. One cent on the 10th would
        // scale to almost nothing, so it is raised to 5, which keeps it distinct from the 2 of an
        // empty day.
        EXPECT_EQ(heights, (std::vector<double>{2, 2, 2, 2, 42, 5, 2}));
    }
}

TEST(ExpensesWidget, RepaintsOnlyWhenTheReadingChanges)
{
    ExpensesCardHarness harness(withBudget("50", ExpenseBudgetPeriod::daily, {}));
    const int before = harness.card->readingChanges();
    harness.store.clock.advance(1);
    // The store signals a change, but the later clock leaves the reading equal, so the counter
    // must not move.
    emit harness.store.store->changed();
    EXPECT_EQ(harness.card->readingChanges(), before);
    // No signal is emitted by hand here: adding the expense must itself reach the card, and must
    // count as exactly one change.
    harness.store.store->addExpense(money("5"), ExpenseCategory::food, std::nullopt, std::nullopt);
    EXPECT_EQ(harness.card->readingChanges(), before + 1);
    EXPECT_EQ(harness.card->reading().foot, QStringLiteral("$45 left today"));

    // The point is in the card's own coordinates, near the middle of its 190.674 square.
    QTest::mouseClick(harness.card, Qt::LeftButton, {}, QPoint(95, 95));
    EXPECT_EQ(harness.opened, 1);
}
