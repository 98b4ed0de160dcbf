// The clocks' work on the main thread: one keystroke of the city search over the system's
// catalogue, and the texts of one tick of the store with every clock showing (the three
// cards and the world clock flyout with eight cities and six results).

#include "flyout/ClockFormat.h"
#include "features/clock/ClockHero.h"
#include "features/clock/WorldClockFlyout.h"
#include "features/clock/model/WorldClockFormatting.h"
#include "platform/DateFormats.h"

#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <vector>

using namespace pellorin;

namespace {

const std::vector<QString> kListed{"Asia/Tokyo",       "America/New_York", "Europe/London",
                                   "Asia/Kolkata",     "Asia/Kathmandu",   "America/St_Johns",
                                   "Australia/Sydney", "America/Argentina/Buenos_Aires"};

void BM_CitySearchKeystroke(benchmark::State& state)
{
    const std::vector<WorldClockFormatting::Place>& catalogue = WorldClockFormatting::places();
    const std::vector<QString> listed(kListed.begin(), kListed.begin() + 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(WorldClockFormatting::search(QStringLiteral("ar"), listed, 6, catalogue));
    state.counters["places"] = static_cast<double>(catalogue.size());
}
BENCHMARK(BM_CitySearchKeystroke);

void BM_CatalogueBuild(benchmark::State& state)
{
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    for (auto _ : state) {
        std::vector<WorldClockFormatting::Place> made;
        for (const QByteArray& id : ids) {
            if (id.contains('/'))
                made.emplace_back(QString::fromUtf8(id));
        }
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_CatalogueBuild);

// Every text the clocks draw at one tick.
void BM_OneTickOfTexts(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Date date = Date::fromQDateTime(now);
    std::vector<QTimeZone> listed;
    for (const QString& id : kListed)
        listed.emplace_back(id.toUtf8());
    std::vector<QTimeZone> results;
    for (const QString& id : WorldClockFormatting::search(QStringLiteral("ar"), kListed, 6,
                                                          WorldClockFormatting::places()))
        results.emplace_back(id.toUtf8());
    const auto style = HourStyle::system;
    for (auto _ : state) {
        const QTimeZone local = QTimeZone::systemTimeZone();
        const QString locale = DateFormats::timeLocale();
        // The digital card and the analog card.
        benchmark::DoNotOptimize(clockTimeText(now, local, style, false, locale));
        benchmark::DoNotOptimize(shortDayDateString(now, locale, local));
        benchmark::DoNotOptimize(posixDateString(now, uses12Hour(style, locale) ? QStringLiteral("h:mm")
                                                                                 : QStringLiteral("HH:mm"),
                                                 local));
        benchmark::DoNotOptimize(shortDayDateString(now, locale, local));
        // The world clock card's two cities.
        for (std::size_t i = 0; i < 2; ++i) {
            benchmark::DoNotOptimize(clockTimeText(now, listed[i], style, false, locale));
            benchmark::DoNotOptimize(WorldClockFormatting::relativeText(listed[i], local, date));
        }
        // The world clock flyout: its header, eight rows and six results.
        benchmark::DoNotOptimize(WorldClockFlyout::localZoneText(date));
        for (const QTimeZone& zone : listed) {
            benchmark::DoNotOptimize(clockTimeText(now, zone, style, false, locale));
            benchmark::DoNotOptimize(WorldClockFormatting::relativeText(zone, local, date));
        }
        for (const QTimeZone& zone : results)
            benchmark::DoNotOptimize(clockTimeText(now, zone, style, false, locale));
    }
}
BENCHMARK(BM_OneTickOfTexts);

// The clock flyouts' hero at one tick: the time with seconds and the long date with its week.
void BM_HeroTexts(benchmark::State& state)
{
    const Date date = Date::fromQDateTime(QDateTime::currentDateTimeUtc());
    for (auto _ : state) {
        const QTimeZone local = QTimeZone::systemTimeZone();
        benchmark::DoNotOptimize(clockTimeText(date.toQDateTime(), local, HourStyle::system, true));
        benchmark::DoNotOptimize(ClockHero::dateText(date, DateFormats::timeLocale(), local));
    }
}
BENCHMARK(BM_HeroTexts);

} // namespace
