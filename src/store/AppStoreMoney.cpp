// Assets with their total, and the expense log with its budget. Amounts stay exact decimals
// throughout: summed and compared as such, never as floating point.

#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <numeric>
#include <vector>

namespace pellorin {

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The text without tabs and space separators at either end; line breaks stay.
QString trimmedHorizontally(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// A wall-clock reading as a plain value, so that readings in one zone compare in order.
QDateTime wallClock(const QDateTime& dateTime)
{
    return QDateTime(dateTime.date(), dateTime.time(), QTimeZone::utc());
}

// The first moment at which the wall clock in `zone` reads `time` on `day`: the earlier one
// when the clocks go back over that time, the end of the gap when they skip it. None when
// the zone gives no such moment.
std::optional<QDateTime> firstMomentAt(QDate day, QTime time, const QTimeZone& zone)
{
    const QDateTime wanted(day, time, QTimeZone::utc());
    constexpr qint64 kSearchSeconds = 2 * 86'400;
    const QDateTime from = wanted.addSecs(-kSearchSeconds);
    const QDateTime to = wanted.addSecs(kSearchSeconds);

    // Every offset in force around the wanted time, and the transitions between them.
    std::vector<int> offsets{zone.offsetFromUtc(from)};
    std::vector<QDateTime> transitions;
    for (auto transition = zone.nextTransition(from); transition.atUtc.isValid() && transition.atUtc <= to;
         transition = zone.nextTransition(transition.atUtc)) {
        offsets.push_back(transition.offsetFromUtc);
        transitions.push_back(transition.atUtc);
    }

    std::optional<QDateTime> first;
    for (const int offset : offsets) {
        const QDateTime candidate = wanted.addSecs(-offset);
        if (wallClock(candidate.toTimeZone(zone)) == wanted && (!first || candidate < *first))
            first = candidate;
    }
    if (first)
        return first;

    // Skipped: the first moment after the gap that holds the wanted time.
    for (const QDateTime& transition : transitions) {
        const QDateTime before = wallClock(transition.addMSecs(-1).toTimeZone(zone));
        const QDateTime after = wallClock(transition.toTimeZone(zone));
        if (before < wanted && wanted < after)
            return transition;
    }
    return std::nullopt;
}

// When an expense entered at `now` for the picked `day` happened: now for today (in the
// system's current calendar), otherwise the picked day at now's time of day.
Date expenseDate(Date now, std::optional<Date> day)
{
    if (!day)
        return now;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime nowHere = now.toQDateTime().toTimeZone(zone);
    const QDate picked = day->toQDateTime().toTimeZone(zone).date();
    if (picked == nowHere.date())
        return now;
    const QTime clockTime = nowHere.time();
    const QTime wholeSeconds(clockTime.hour(), clockTime.minute(), clockTime.second());
    if (const auto moment = firstMomentAt(picked, wholeSeconds, zone))
        return Date::fromQDateTime(*moment);
    return *day;
}

} // namespace

Decimal AppStore::assetsTotal() const
{
    return std::accumulate(state_.assets.begin(), state_.assets.end(), Decimal(0),
                           [](const Decimal& sum, const Asset& asset) { return sum + asset.amount; });
}

void AppStore::addAsset(const QString& name, const Decimal& amount)
{
    QString trimmed = trimmedHorizontally(name);
    if (trimmed.isEmpty())
        return;
    applyChange([&](AppState& state, Date now) {
        state.assets.push_back(Asset{.id = makeUuid(), .name = std::move(trimmed), .amount = amount, .updatedAt = now});
    });
}

void AppStore::updateAsset(const QUuid& id, std::optional<QString> name, std::optional<Decimal> amount)
{
    const auto found = std::find_if(state_.assets.begin(), state_.assets.end(),
                                    [&](const Asset& asset) { return asset.id == id; });
    if (found == state_.assets.end())
        return;
    const auto index = static_cast<std::size_t>(std::distance(state_.assets.begin(), found));
    // Even an update that repeats the stored values marks the asset as updated now.
    applyChange([&](AppState& state, Date now) {
        Asset& asset = state.assets[index];
        if (name)
            asset.name = std::move(*name);
        if (amount)
            asset.amount = *amount;
        asset.updatedAt = now;
    });
}

void AppStore::deleteAsset(const QUuid& id)
{
    const auto matches = [&](const Asset& asset) { return asset.id == id; };
    if (std::none_of(state_.assets.begin(), state_.assets.end(), matches))
        return;
    applyChange([&](AppState& state, Date) { std::erase_if(state.assets, matches); });
}

void AppStore::setAssetsHiddenOnDock(bool hidden)
{
    if (state_.assetsSettings.hiddenOnDock == hidden)
        return;
    applyChange([hidden](AppState& state, Date) { state.assetsSettings.hiddenOnDock = hidden; });
}

void AppStore::addExpense(const Decimal& amount, ExpenseCategory category, std::optional<QString> note,
                          std::optional<Date> day)
{
    if (!(amount > Decimal(0)))
        return;
    if (note) {
        note = note->trimmed();
        if (note->isEmpty())
            note.reset();
    }
    // The log keeps the order of entry, whatever the dates.
    applyChange([&](AppState& state, Date now) {
        state.expenseLog.push_back(Expense{
            .id = makeUuid(),
            .amount = amount,
            .category = category,
            .note = std::move(note),
            .date = expenseDate(now, day),
        });
    });
}

void AppStore::setExpenseCategory(const QUuid& id, ExpenseCategory category)
{
    const auto found = std::find_if(state_.expenseLog.begin(), state_.expenseLog.end(),
                                    [&](const Expense& expense) { return expense.id == id; });
    if (found == state_.expenseLog.end() || found->category == category)
        return;
    const auto index = static_cast<std::size_t>(std::distance(state_.expenseLog.begin(), found));
    applyChange([&](AppState& state, Date) { state.expenseLog[index].category = category; });
}

void AppStore::deleteExpense(const QUuid& id)
{
    const auto matches = [&](const Expense& expense) { return expense.id == id; };
    if (std::none_of(state_.expenseLog.begin(), state_.expenseLog.end(), matches))
        return;
    applyChange([&](AppState& state, Date) { std::erase_if(state.expenseLog, matches); });
}

void AppStore::setDailyBudget(std::optional<Decimal> budget)
{
    // Zero or less means no budget; equal amounts are no change whatever their digits.
    if (budget && !(*budget > Decimal(0)))
        budget.reset();
    if (budget == state_.expenses.dailyBudget)
        return;
    applyChange([&](AppState& state, Date) { state.expenses.dailyBudget = budget; });
}

void AppStore::setBudgetPeriod(ExpenseBudgetPeriod period)
{
    if (state_.expenses.budgetPeriod == period)
        return;
    applyChange([period](AppState& state, Date) { state.expenses.budgetPeriod = period; });
}

} // namespace pellorin
