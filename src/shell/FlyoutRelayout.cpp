#include "shell/FlyoutRelayout.h"

#include "features/clipboard/ClipboardFlyout.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clock/WorldClockFlyout.h"
#include "features/clock/WorldClockSearch.h"
#include "features/money/ExpensesFlyout.h"
#include "features/weather/WeatherFlyout.h"
#include "features/weather/WeatherService.h"
#include "flyout/FlyoutController.h"
#include "flyout/RelayoutTrigger.h"
#include "store/AppStore.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace pellorin {

namespace {

QString relayoutTruth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString join(const QStringList& parts)
{
    return parts.join(QLatin1Char('|'));
}

QString recordText(const Json& json)
{
    return QString::fromStdString(dumpJson(json));
}

// The tasks, the notes count and the like: the parts the height of the task flyout follows.
QString focusKey(const AppStore& store)
{
    const AppState& state = store.state();
    bool anyDone = false;
    QStringList days;
    for (const FocusTask& task : state.tasks) {
        anyDone = anyDone || task.status == TaskStatus::done;
        days << task.scheduledDay.value_or(QStringLiteral("-"));
    }
    const QString layout = state.appearance.taskLayout == TaskLayout::board ? QStringLiteral("board")
                                                                           : QStringLiteral("list");
    return join({QString::number(state.tasks.size()), relayoutTruth(state.appearance.taskCalendarOpen), layout, relayoutTruth(anyDone),
                 days.join(QLatin1Char(',')), store.taskFilterDay().value_or(QString()),
                 store.schedulingTaskID() ? store.schedulingTaskID()->toString() : QString()});
}

} // namespace

std::function<QString()> relayoutKey(FlyoutKind kind, const AppStore& store)
{
    const AppStore* s = &store;
    switch (kind) {
    case FlyoutKind::focus:
        return [s] { return focusKey(*s); };
    case FlyoutKind::notes:
    case FlyoutKind::habits:
        // One key for both: the number of tasks plus the number of notes.
        return [s] { return QString::number(s->state().tasks.size() + s->state().notes.size()); };
    case FlyoutKind::stickies:
        return [s] {
            const AppState& state = s->state();
            return join({QString::number(state.stickies.size()),
                         state.appearance.stickyLayout == StickyLayout::wall ? QStringLiteral("wall")
                                                                             : QStringLiteral("sheet")});
        };
    case FlyoutKind::hydration:
        return [s] {
            const AppState& state = s->state();
            return join({relayoutTruth(state.appearance.hydrationHistoryOpen), QString::number(state.drinks.size())});
        };
    case FlyoutKind::clock:
        return [s] { return recordText(s->state().clock.toJson()); };
    case FlyoutKind::analogClock:
        return [s] { return recordText(s->state().analogClock.toJson()); };
    case FlyoutKind::battery:
        // The battery's own readings (a battery coming or going, its facts) are the flyout's
        // to report.
        return [s] { return recordText(s->state().battery.toJson()); };
    case FlyoutKind::system:
        // The card's rows; memory and disk being read or not are the flyout's to report.
        return [s] { return recordText(s->state().system.toJson()); };
    case FlyoutKind::weather:
        // The weather service's search results and problem join it with the weather service.
        return [s] {
            const AppState& state = s->state();
            return join({relayoutTruth(state.weather.place.has_value()), relayoutTruth(state.weatherReport.has_value())});
        };
    case FlyoutKind::assets:
        return [s] { return QString::number(s->state().assets.size()); };
    case FlyoutKind::expenses:
        return [s] { return ExpensesFlyout::layoutKey(s->state(), s->clock()()); };
    case FlyoutKind::worldClock:
        // The number of cities, and the search's blankness and number of results.
        return [s] { return WorldClockFlyout::relayoutKey(*s, WorldClockSearch::shared()); };
    case FlyoutKind::status:
    case FlyoutKind::calendar:
        // These follow their services and features' own keys, which come with them.
    case FlyoutKind::clipboard:
        // The clip count up to seven (the step into the scroll list): installRelayoutTrigger
        // follows the watcher itself, whose clips are not part of the state.
    case FlyoutKind::privacy:
        return {};
    }
    return {};
}

RelayoutTrigger* installRelayoutTrigger(FlyoutKind kind, AppStore& store, FlyoutController& controller)
{
    if (kind == FlyoutKind::clipboard) {
        ClipboardWatcher* watcher = &ClipboardWatcher::shared();
        auto* trigger = new RelayoutTrigger(
            [watcher] { return QString::number(ClipboardFlyout::relayoutCount(*watcher)); }, &controller);
        trigger->watch(watcher, &ClipboardWatcher::clipsChanged);
        QObject::connect(trigger, &RelayoutTrigger::fired, &controller, &FlyoutController::setNeedsRelayout);
        return trigger;
    }
    std::function<QString()> full = relayoutKey(kind, store);
    if (!full)
        return nullptr;
    // The keys walk the state: they are worked out again only after the store's revision
    // moved, never for a tick that changed nothing.
    struct Memo {
        std::optional<std::uint64_t> revision;
        QString key;
    };
    auto memo = std::make_shared<Memo>();
    const AppStore* s = &store;
    std::function<QString()> key = [s, full, memo] {
        if (memo->revision != s->revision()) {
            memo->key = full();
            memo->revision = s->revision();
        }
        return memo->key;
    };
    if (kind == FlyoutKind::worldClock) {
        // Its key also follows the city search, which lives outside the store: a change of the
        // search has it worked out again (these run before the trigger's own look, below).
        const auto forget = [memo] { memo->revision.reset(); };
        QObject::connect(&WorldClockSearch::shared(), &WorldClockSearch::queryChanged, &controller, forget);
        QObject::connect(&WorldClockSearch::shared(), &WorldClockSearch::resultsChanged, &controller, forget);
    }
    if (kind == FlyoutKind::weather) {
        // The service's results, "Looking…" and problem change without the store's revision.
        key = [key] { return key() + QLatin1Char('|') + WeatherFlyout::relayoutKey(WeatherService::shared()); };
    }
    auto* trigger = new RelayoutTrigger(std::move(key), &controller);
    trigger->watch(&store, &AppStore::changed);
    if (kind == FlyoutKind::worldClock) {
        trigger->watch(&WorldClockSearch::shared(), &WorldClockSearch::queryChanged);
        trigger->watch(&WorldClockSearch::shared(), &WorldClockSearch::resultsChanged);
    }
    if (kind == FlyoutKind::weather && WeatherService::shared())
        trigger->watch(WeatherService::shared(), &WeatherService::changed);
    QObject::connect(trigger, &RelayoutTrigger::fired, &controller, &FlyoutController::setNeedsRelayout);
    return trigger;
}

} // namespace pellorin
