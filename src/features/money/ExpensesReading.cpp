/*
 * Turns the expense log and the budget settings into the plain values that a card draws. One log,
 * stored or sample, is chosen first, and the day, period, week and month figures all come from it,
 * so they can't disagree. The budget is settled next, because the share spent, the foot sentence
 * and its warning depend on it. The spoken text comes last, since it repeats the finished foot.
 */
#include "features/money/ExpensesReading.h"

#include "features/money/ExpenseFormat.h"
#include "features/money/ExpenseMath.h"
#include "store/model/AppState.h"

#include <QCoreApplication>
#include <QDateTime>

namespace pellorin {

namespace {

QString readingText(const char* text)
{
    return QCoreApplication::translate("ExpensesWidget", text);
}

} // namespace

// Ids are fresh on each call, so two samples differ as entries, yet readings made from them can
// still compare equal because a reading holds no expense id.
std::vector<Expense> ExpensesReading::previewSample(Date now, const ExpenseCalendar& calendar)
{
    const struct {
        int days;
        const char* amount;
        ExpenseCategory category;
    } sample[] = {
        {-6, "18", ExpenseCategory::food},     {-5, "42", ExpenseCategory::transport},
        {-4, "9", ExpenseCategory::home},      {-3, "65", ExpenseCategory::shopping},
        {-2, "24", ExpenseCategory::fun},      {-1, "51", ExpenseCategory::health},
        {0, "37", ExpenseCategory::work},
    };
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.millisecondsSinceEpoch(), calendar.timeZone);
    std::vector<Expense> log;
    for (const auto& each : sample) {
        // Days are added in the calendar's time zone, which keeps the clock time even across a 23
        // or 25 hour day.
        const QDateTime moved = local.addDays(each.days);
        if (!moved.isValid())
            continue;
        Expense expense;
        expense.id = QUuid::createUuid();
        // The result is dereferenced unchecked, so each amount in the table must be text that
        // parses.
        expense.amount = *Decimal::fromText(each.amount);
        expense.category = each.category;
        expense.date = Date::fromQDateTime(moved);
        log.push_back(expense);
    }
    return log;
}

ExpensesReading ExpensesReading::of(const AppState& state, Date now, bool preview, const ExpenseCalendar& calendar)
{
    const ExpenseSettings& settings = state.expenses;
    std::vector<Expense> sample;
    if (preview)
        sample = previewSample(now, calendar);
    const std::vector<Expense>& log = preview ? sample : state.expenseLog;

    const Decimal today = ExpenseMath::total(log, now, calendar);
    std::optional<Decimal> budget;
    // A stored budget of zero or less leaves this empty, the same as no budget at all.
    if (preview)
        budget = *Decimal::fromText("60");
    else if (settings.dailyBudget && *settings.dailyBudget > Decimal())
        budget = settings.dailyBudget;
    const Decimal spent = ExpenseMath::periodTotal(log, settings.budgetPeriod, now, calendar);

    ExpensesReading reading;
    reading.figure = ExpenseFormat::compactCurrency(today);
    reading.budgetFraction = ExpenseMath::budgetFraction(spent, budget);

    const QDate todayDate = calendar.day(now);
    // Oldest day first, today last; the widget reads the last element as today's total.
    for (int k = -6; k <= 0; ++k) {
        const QDate date = todayDate.addDays(k);
        if (!date.isValid())
            continue;
        const Date start = calendar.startOf(date);
        Day day;
        day.id = start;
        day.value = ExpenseMath::total(log, start, calendar).toDouble();
        day.letter = ExpenseFormat::weekday(start, calendar).left(1);
        day.isToday = k == 0;
        reading.week.push_back(day);
    }

    if (const std::optional<QString> sentence = ExpenseFormat::budgetSentence(spent, budget, settings.budgetPeriod)) {
        reading.foot = *sentence;
        // The limit is inclusive: a share of exactly 0.75 already warns, 0.74 does not.
        reading.footIsWarning = reading.budgetFraction && *reading.budgetFraction >= 0.75;
    } else {
        reading.foot = ExpenseFormat::compactCurrency(ExpenseMath::totalInMonth(log, now, calendar)) +
                       readingText(" this month");
    }
    reading.spoken = readingText("Spent today ") + ExpenseFormat::currency(today);
    if (reading.foot)
        reading.spoken += QStringLiteral(". ") + *reading.foot;
    return reading;
}

} // namespace pellorin
