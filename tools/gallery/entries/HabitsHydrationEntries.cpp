/*
 * Registers gallery pictures of the habits card and flyout, and of the hydration card, flyout and
 * callout. storeFor builds the state from two choices, how busy the past weeks were and how much
 * of the reminder's interval is left, under a frozen clock. HabitsSample takes over that store and
 * refreshes the views once the gallery gives the sample a parent. The card and flyout samples each
 * serve both features, with a flag that picks the widget.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/HydrationCalloutHost.h"
#include "dock/ViewEnvironment.h"
#include "features/habits/ActivityGridWidget.h"
#include "features/habits/HabitsFlyout.h"
#include "features/hydration/HydrationCallout.h"
#include "features/hydration/HydrationFlyout.h"
#include "features/hydration/HydrationWidget.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"
#include "store/model/DayKey.h"

#include <QDate>
#include <QEvent>
#include <QTime>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

// Uses the time zone of the day key calendar, so that dayKey of the result names the same day that
// was passed in, whatever zone the machine is set to.
Date habitsDate(int year, int month, int day, int hour)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), dayKeyCalendar().timeZone()));
}

const Date kHabitsNow = habitsDate(2026, 5, 20, 15);

enum class Busy { empty, busy };
// How much of the reminder's interval is left.
enum class Glass { full, tenPercent, due };

// A store with a frozen clock: tasks finished and drinks logged over the last weeks when busy,
// and the reminder at the given level.
std::unique_ptr<AppStore> storeFor(Busy busy, Glass glass, bool historyOpen = false)
{
    auto store = gallery::sampleStore(kHabitsNow);
    AppState state = store->state();
    state.appearance.hydrationHistoryOpen = historyOpen;
    // 2700 seconds are 45 minutes. The due dates below are measured against it: 2700 ahead is the
    // full interval, 270 is a tenth of it, and 0.2 seconds in the past is just due.
    state.hydrationTimer.interval = 2700;
    switch (glass) {
    case Glass::full:
        state.hydrationTimer.dueDate = kHabitsNow.addingSeconds(2700);
        break;
    case Glass::tenPercent:
        state.hydrationTimer.dueDate = kHabitsNow.addingSeconds(270);
        break;
    case Glass::due:
        state.hydrationTimer.dueDate = kHabitsNow.addingSeconds(-0.2);
        break;
    }
    if (busy == Busy::busy) {
        // A two-week pattern of finished tasks, repeated over 120 days by the remainder: 15 days
        // back takes counts[1], which is 0.
        const int counts[] = {1, 0, 3, 5, 2, 0, 1, 4, 2, 2, 0, 6, 1, 3};
        for (int back = 0; back < 120; ++back) {
            const QString key = dayKey(*dayKeyCalendar().addingDays(kHabitsNow, -back));
            const int count = counts[back % 14];
            // Days with a count of 0 get no key at all, instead of a stored zero.
            if (count > 0)
                state.activityLog.tasksCompleted[key] = count;
            // Drinks cover the last 14 days, with no key for the day 3 back. The remainder keeps
            // values from 0 to 6: 4 days back gives (2 + 4) % 7 = 6, and 6 days back gives (1 + 6)
            // % 7 = 0, which is a stored zero and not a gap.
            if (back < 14 && back != 3)
                state.drinks[key] = (count + back) % 7;
        }
        for (const char* title : {"Write report", "Review the pull request", "Plan the week"}) {
            FocusTask task;
            task.id = makeUuid();
            task.title = QString::fromLatin1(title);
            task.status = TaskStatus::done;
            task.completedOn = dayKey(kHabitsNow);
            // The string_view compares the characters; == on two plain char pointers would compare
            // addresses. The task so picked out has no length, the other two have 25 minutes.
            task.durationSeconds = std::string_view(title) == "Plan the week" ? std::nullopt
                                                                               : std::optional<std::int64_t>(1500);
            state.tasks.push_back(task);
        }
        // Overwrites the 1 the loop stored for today, so the log agrees with the three tasks just
        // marked done today.
        state.activityLog.tasksCompleted[dayKey(kHabitsNow)] = 3;
    }
    store->setState(state);
    return store;
}

// A sample over a store of its own that follows the canvas's look; the views go first.
class HabitsSample : public gallery::StoreSample {
public:
    explicit HabitsSample(std::unique_ptr<AppStore> store, double scale = 1) : StoreSample(std::move(store)), scale_(scale)
    {
        ViewEnvironment::setDockScale(this, scale);
    }

protected:
    bool event(QEvent* event) override
    {
        // Acts just when the sample gains a parent. On losing one there is no environment to read
        // a size from.
        if (event->type() == QEvent::ParentChange && parentWidget()) {
            // The views inside were made before the canvas's flyout size reached them: a
            // passing size of our own, taken away again, tells every one of them.
            const FlyoutSize size = ViewEnvironment::of(parentWidget()).flyoutSize;
            // Picks a size different from the parent's in either case, since setting the same size
            // again would be no change to report.
            ViewEnvironment::setFlyoutSize(this, size == FlyoutSize::compact ? FlyoutSize::wide : FlyoutSize::compact);
            ViewEnvironment::clear(this);
            // The scale is set anew because clear takes the sample's own environment values away;
            // this is why the constructor keeps it in scale_.
            ViewEnvironment::setDockScale(this, scale_);
        }
        return StoreSample::event(event);
    }

private:
    double scale_;
};

class HabitsCardSample : public HabitsSample {
public:
    HabitsCardSample(bool habits, Busy busy, Glass glass) : HabitsSample(storeFor(busy, glass), 0.8)
    {
        ViewEnvironment::setWidgetPreview(this, true);
        // Both branches are cast to QWidget*, as two unrelated widget classes give the conditional
        // no common type.
        QWidget* card = habits ? static_cast<QWidget*>(new ActivityGridWidget(store(), [] {}, this))
                               : static_cast<QWidget*>(new HydrationWidget(store(), [] {}, this));
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
};

class HabitsFlyoutSample : public HabitsSample {
public:
    // Uses the default scale of 1. The history flag goes into the appearance state and not to the
    // view, so it is the store that opens the history.
    HabitsFlyoutSample(bool habits, bool historyOpen) : HabitsSample(storeFor(Busy::busy, Glass::tenPercent, historyOpen))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The flyouts are made without a parent; adding them to the layout makes them children of
        // this sample, which then owns them.
        layout->addWidget(habits ? static_cast<QWidget*>(new HabitsFlyout(store()))
                                 : static_cast<QWidget*>(new HydrationFlyout(store())));
    }
};

class HabitsCalloutSample : public HabitsSample {
public:
    explicit HabitsCalloutSample(DockEdge edge) : HabitsSample(storeFor(Busy::empty, Glass::due), 0.5)
    {
        // The store, the environment set by the base class and the host below are all given 0.5;
        // change them together.
        store().setDockScale(0.5);
        ViewEnvironment::setWidgetPreview(this, true);
        // The host receives a function that makes the callout, and supplies the notch edge and the
        // parent itself.
        auto* host = new HydrationCalloutHost(
            store(), edge, 0.5, [](DockEdge notchEdge, QWidget* parent) { return new HydrationCallout(notchEdge, parent); },
            this);
        setFixedSize(host->sizeHint());
    }
};

} // namespace

// The arguments end up in a lambda without captures, so they have to be constants. The habits flag
// selects the widget: true for the activity grid, false for hydration.
#define HYDRATION_CARD_ENTRY(id, name, habits, busy, glass)                                                          \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<HabitsCardSample>(habits, busy, glass); }, {}, \
                                false})

HYDRATION_CARD_ENTRY(habitsCardEmpty, "habits-card-empty", true, Busy::empty, Glass::full);
HYDRATION_CARD_ENTRY(habitsCardBusy, "habits-card-busy", true, Busy::busy, Glass::full);
HYDRATION_CARD_ENTRY(hydrationCardFull, "hydration-card-full", false, Busy::empty, Glass::full);
HYDRATION_CARD_ENTRY(hydrationCardTenPercent, "hydration-card-ten-percent", false, Busy::empty, Glass::tenPercent);
HYDRATION_CARD_ENTRY(hydrationCardDue, "hydration-card-due", false, Busy::empty, Glass::due);

PELLORIN_GALLERY_ENTRY(habitsFlyout, {"habits-flyout", "flyout", [] { return std::make_unique<HabitsFlyoutSample>(true, false); }});
PELLORIN_GALLERY_ENTRY(hydrationFlyout,
                       {"hydration-flyout", "flyout", [] { return std::make_unique<HabitsFlyoutSample>(false, false); }});
PELLORIN_GALLERY_ENTRY(hydrationFlyoutHistory, {"hydration-flyout-history", "flyout",
                                                [] { return std::make_unique<HabitsFlyoutSample>(false, true); }});
PELLORIN_GALLERY_ENTRY(hydrationCalloutLeft, {"hydration-callout-left", "callout",
                                              [] { return std::make_unique<HabitsCalloutSample>(DockEdge::left); }, {}, false});
PELLORIN_GALLERY_ENTRY(hydrationCalloutRight,
                       {"hydration-callout-right", "callout",
                        [] { return std::make_unique<HabitsCalloutSample>(DockEdge::right); }, {}, false});
