// Hydration and habit readings, drink logging and the reminder interval.

#include "store/AppStore.h"

#include "store/model/DayKey.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace pellorin {

namespace {

constexpr int kActivityGridDays = 36;
constexpr std::int64_t kLongestCompletionStreak = 3650;
constexpr std::int64_t kLongestHydrationStreak = 400;
constexpr std::int64_t kMinIntervalMinutes = 5;
constexpr std::int64_t kMaxIntervalMinutes = 180;
constexpr double kSecondsPerMinute = 60;

using DayCounts = std::map<QString, std::int64_t>;

// The first instant of the day of `now` in the day-key calendar.
Date startOfToday(Date now)
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    return calendar.startOfDay(calendar.date(now));
}

std::int64_t countOn(const DayCounts& days, const QString& key)
{
    const auto found = days.find(key);
    return found == days.end() ? 0 : found->second;
}

// Whether `key` is the day key of `day`, without building the key.
bool isDayKeyOf(const QString& key, QDate day)
{
    const int year = day.year();
    if (year < 0 || year > 9999)
        return key == dayKey(day);
    const auto digit = [](int value) { return static_cast<char16_t>(u'0' + value % 10); };
    const int month = day.month();
    const int dayOfMonth = day.day();
    const char16_t text[] = {digit(year / 1000), digit(year / 100), digit(year / 10), digit(year),
                             u'-',               digit(month / 10), digit(month),     u'-',
                             digit(dayOfMonth / 10), digit(dayOfMonth)};
    return QStringView(key) == QStringView(text, std::size(text));
}

// The entry of `day`, which is usually the one just before `next`, the entry (or the place
// of the entry) of the following day: keys of consecutive days are neighbours in the map
// unless keys that are not day keys sit between them.
DayCounts::const_iterator findDayBefore(const DayCounts& days, DayCounts::const_iterator next, QDate day)
{
    if (next != days.begin()) {
        const auto previous = std::prev(next);
        if (isDayKeyOf(previous->first, day))
            return previous;
    }
    return days.find(dayKey(day));
}

// Consecutive days with a count of at least 1, walking back from today; an empty today
// does not break a run that reached yesterday. Never more than `longest`.
//
// The walk steps from calendar date to calendar date: the day before a day's first instant
// always falls on the previous date, so this gives the keys that stepping the instants
// gives, without a time-zone conversion per day.
std::int64_t streak(const DayCounts& days, Date now, std::int64_t longest)
{
    QDate day = dayKeyCalendar().date(now);
    auto entry = days.lower_bound(dayKey(day));
    if (entry == days.end() || !isDayKeyOf(entry->first, day) || entry->second == 0) {
        day = day.addDays(-1);
        if (!day.isValid())
            return 0;
        entry = findDayBefore(days, entry, day);
    }
    std::int64_t count = 0;
    for (;;) {
        if (entry == days.end() || entry->second < 1)
            return count;
        if (count == longest)
            return longest;
        day = day.addDays(-1);
        if (!day.isValid())
            return count + 1;
        entry = findDayBefore(days, entry, day);
        ++count;
    }
}

// The first instants of today and of the `count - 1` days before it (at least today),
// oldest first; a date that cannot be formed is skipped.
std::vector<Date> recentDayStarts(Date now, std::int64_t count)
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const Date today = startOfToday(now);
    // Dates more than INT_MAX days back cannot be formed and are skipped.
    const std::int64_t oldest = std::min<std::int64_t>(std::max<std::int64_t>(count, 1) - 1,
                                                       std::numeric_limits<int>::max());
    std::vector<Date> result;
    result.reserve(static_cast<std::size_t>(oldest) + 1);
    for (std::int64_t back = oldest; back >= 0; --back) {
        if (const auto day = calendar.addingDays(today, -static_cast<int>(back)))
            result.push_back(*day);
    }
    return result;
}

constexpr qint64 kMsPerDay = 24 * 60 * 60 * 1000;

// Resolves local wall-clock times in the calendar's zone to instants by the zone's offsets
// over a stretch of time, fetched once, instead of by one zone conversion per time. Only a
// wall-clock time with exactly one instant in the stretch is resolved; one that a change of
// offset skips or repeats is left to the calendar.
class WallClock {
public:
    WallClock(const DayKeyCalendar& calendar, qint64 fromMs, qint64 toMs)
        : fromMs_(fromMs)
        , toMs_(toMs)
    {
        const QTimeZone& zone = calendar.timeZone();
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs, QTimeZone::utc());
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs, QTimeZone::utc());
        offsets_.push_back({fromMs, zone.offsetFromUtc(from)});
        for (const QTimeZone::OffsetData& change : zone.transitions(from, to))
            offsets_.push_back({change.atUtc.toMSecsSinceEpoch(), change.offsetFromUtc});
    }

    // The instant (ms since the epoch) of a wall-clock time given as ms since the epoch
    // read as if in UTC; none when the time has no single instant in the stretch.
    std::optional<qint64> instant(qint64 localMs) const
    {
        std::optional<qint64> found;
        for (std::size_t i = 0; i < offsets_.size(); ++i) {
            const qint64 candidate = localMs - qint64(offsets_[i].seconds) * 1000;
            const qint64 until = i + 1 < offsets_.size() ? offsets_[i + 1].fromMs : toMs_;
            if (candidate < offsets_[i].fromMs || candidate >= until)
                continue;
            if (found)
                return std::nullopt;
            found = candidate;
        }
        if (found && *found < fromMs_)
            return std::nullopt;
        return found;
    }

private:
    struct Offset {
        qint64 fromMs;
        int seconds;
    };
    qint64 fromMs_;
    qint64 toMs_;
    std::vector<Offset> offsets_;
};

// A wall-clock time as ms since the epoch read as if in UTC.
qint64 wallClockMs(QDate date, QTime time)
{
    constexpr qint64 kEpochJulianDay = 2440588;
    return (date.toJulianDay() - kEpochJulianDay) * kMsPerDay + time.msecsSinceStartOfDay();
}

// An instant with its wall-clock date and time in the calendar's zone.
struct WallTime {
    Date instant;
    QDate date;
    QTime time;

    static WallTime of(const DayKeyCalendar& calendar, Date instant)
    {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(instant.millisecondsSinceEpoch(), calendar.timeZone());
        return {instant, local.date(), local.time()};
    }
};

// `start` moved by `days` calendar days at the same wall-clock time, as
// DayKeyCalendar::addingDays moves it; through `clock` when it resolves the time.
std::optional<WallTime> addingDays(const DayKeyCalendar& calendar, const WallClock& clock, const WallTime& start,
                                   int days)
{
    const QDate date = start.date.addDays(days);
    if (const auto moved = clock.instant(wallClockMs(date, start.time))) {
        const qint64 offsetMs = *moved - start.instant.millisecondsSinceEpoch();
        return WallTime{start.instant.addingSeconds(static_cast<double>(offsetMs) / 1000.0), date, start.time};
    }
    if (const auto moved = calendar.addingDays(start.instant, days))
        return WallTime::of(calendar, *moved);
    return std::nullopt;
}

} // namespace

double AppStore::hydrationLevel() const
{
    return state_.hydrationTimer.fillLevel(clock_());
}

std::int64_t AppStore::tasksCompleted(Date on) const
{
    return countOn(state_.activityLog.tasksCompleted, pellorin::dayKey(on));
}

std::vector<FocusTask> AppStore::completedTasks(Date on) const
{
    const QString key = pellorin::dayKey(on);
    std::vector<FocusTask> result;
    for (auto task = state_.tasks.rbegin(); task != state_.tasks.rend(); ++task) {
        if (task->completedOn == key)
            result.push_back(*task);
    }
    return result;
}

std::vector<Date> AppStore::activityGridDays() const
{
    return recentDays(kActivityGridDays);
}

const AppStore::Weeks& AppStore::activityWeeks(int year)
{
    static const Weeks none;
    if (const auto cached = activityWeekCache_.find(year); cached != activityWeekCache_.end())
        return cached->second;

    const QDate firstDay(year, 1, 1);
    const QDate lastDay(year, 12, 31);
    if (!firstDay.isValid() || !lastDay.isValid())
        return none;
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const QDate firstMonday = DayKeyCalendar::startOfWeek(firstDay);
    const QDate lastMonday = DayKeyCalendar::startOfWeek(lastDay);
    if (!firstMonday.isValid() || !lastMonday.isValid())
        return none;
    const Date firstStart = calendar.startOfDay(firstMonday);
    const auto days = firstMonday.daysTo(lastMonday);

    // Each week start is the first one moved by whole weeks, and each day its week start
    // moved by days, in the calendar; the zone's offsets are fetched once for the year.
    const WallTime first = WallTime::of(calendar, firstStart);
    const qint64 firstMs = firstStart.millisecondsSinceEpoch();
    const WallClock clock(calendar, firstMs - 2 * kMsPerDay, firstMs + (days + 9) * kMsPerDay);

    Weeks weeks;
    weeks.reserve(static_cast<std::size_t>(days / 7 + 1));
    for (qint64 week = 0; week <= days / 7; ++week) {
        const auto weekStart = addingDays(calendar, clock, first, static_cast<int>(7 * week));
        if (!weekStart)
            continue;
        std::vector<Date> dates;
        dates.reserve(7);
        for (int day = 0; day < 7; ++day) {
            if (const auto date = addingDays(calendar, clock, *weekStart, day))
                dates.push_back(date->instant);
        }
        weeks.push_back(std::move(dates));
    }
    return activityWeekCache_.emplace(year, std::move(weeks)).first->second;
}

std::int64_t AppStore::completionStreak() const
{
    return streak(state_.activityLog.tasksCompleted, clock_(), kLongestCompletionStreak);
}

std::vector<Date> AppStore::recentDays(std::int64_t count) const
{
    return recentDayStarts(clock_(), count);
}

std::int64_t AppStore::drinksToday() const
{
    return drinks(clock_());
}

std::int64_t AppStore::drinks(Date on) const
{
    return countOn(state_.drinks, pellorin::dayKey(on));
}

std::int64_t AppStore::hydrationStreak() const
{
    return streak(state_.drinks, clock_(), kLongestHydrationStreak);
}

double AppStore::averageDrinks(std::int64_t lastDays) const
{
    const std::vector<Date> days = recentDayStarts(clock_(), lastDays);
    if (days.empty())
        return 0;
    // Summed as doubles: counts come from the state file and may be of any size.
    double total = 0;
    for (const Date day : days)
        total += static_cast<double>(drinks(day));
    return total / static_cast<double>(days.size());
}

std::optional<AppStore::DrinkDay> AppStore::bestDrinkDay(std::int64_t lastDays) const
{
    std::optional<DrinkDay> best;
    for (const Date day : recentDayStarts(clock_(), lastDays)) {
        const std::int64_t count = drinks(day);
        if (count >= 1 && (!best || count >= best->count))
            best = DrinkDay{day, count};
    }
    return best;
}

void AppStore::logDrink()
{
    hydrationNotified_ = false;
    applyChange([this](AppState& state, Date now) {
        levelBeforeLastDrink_ = state.hydrationTimer.fillLevel(now);
        const QString today = pellorin::dayKey(now);
        const QString cutoff = keptDaysCutoff(now).value_or(today);
        state.hydrationTimer.dueDate = now.addingSeconds(state.hydrationTimer.interval);
        std::int64_t& count = state.drinks[today];
        // A count read from the file may already stand at the top of the range.
        if (__builtin_add_overflow(count, 1, &count))
            count = std::numeric_limits<std::int64_t>::max();
        pruneDays(state.drinks, cutoff);
    });
    ++drinkCount_;
    ++revision_;
    emit changed();
}

void AppStore::setHydrationInterval(std::int64_t minutes)
{
    const std::int64_t clamped = std::clamp(minutes, kMinIntervalMinutes, kMaxIntervalMinutes);
    hydrationNotified_ = false;
    applyChange([clamped](AppState& state, Date now) {
        state.hydration.intervalMinutes = clamped;
        state.hydrationTimer.interval = static_cast<double>(clamped) * kSecondsPerMinute;
        state.hydrationTimer.dueDate = now.addingSeconds(state.hydrationTimer.interval);
    });
}

} // namespace pellorin
