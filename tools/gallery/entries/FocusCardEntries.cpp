/*
 * Registers gallery pictures of the focus card and the task callout in the states a countdown can
 * be in. storeIn turns a FocusState into a store with a frozen clock, one task or none, and a
 * timer phase. FocusSample takes over that store and sets the dock scale, and its two subclasses
 * put a card or a callout on top. Because the clock stands still, a running countdown shows the
 * same time left in each picture.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/CalloutPresence.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/CalloutHostView.h"
#include "features/focus/FocusWidget.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QEvent>

#include <memory>

namespace {

using namespace pellorin;

// Where the frozen clock of every sample stands.
const Date kFocusNow = Date::fromSecondsSinceEpoch(1'772'000'000);

enum class FocusState { noTask, noLength, idle, running, paused, ending, longTitle };

// An empty duration makes a task without a set length.
FocusTask task(const QString& title, std::optional<std::int64_t> seconds)
{
    FocusTask made;
    made.id = makeUuid();
    made.title = title;
    made.durationSeconds = seconds;
    return made;
}

// A store with a frozen clock holding the focus task and countdown of `state`.
std::unique_ptr<AppStore> storeIn(FocusState state)
{
    auto store = gallery::sampleStore(kFocusNow);
    AppState app = store->state();
    // The sample state may bring tasks of its own; they are dropped so that the countdown below
    // belongs to the task made here, or to none.
    app.tasks.clear();
    switch (state) {
    case FocusState::noTask:
        break;
    case FocusState::noLength:
        app.tasks = {task(QStringLiteral("Plan the week"), std::nullopt)};
        break;
    case FocusState::longTitle:
        app.tasks = {task(QStringLiteral("Write the quarterly report for the board"), 1500)};
        break;
    // Idle, running, paused and ending share this task of 1500 seconds, 25 minutes, and differ
    // just in the timer phase set below.
    default:
        app.tasks = {task(QStringLiteral("Write report"), 1500)};
        break;
    }
    app.focusTaskID.reset();
    // Replaces the whole timer, so the phases have to be set after it. With no task it gets a null
    // pointer, and front() is not called on an empty list. Idle, noTask, noLength and longTitle
    // keep the timer as it comes out of this call.
    app.focusTimer = FocusTimer::resetTo(app.tasks.empty() ? nullptr : &app.tasks.front());
    // The phase holds the moment the countdown ends, not the time left: 754 seconds after the
    // frozen now is 12:34 to go, with 746 of the 1500 seconds gone.
    if (state == FocusState::running)
        app.focusTimer.phase = FocusTimer::Phase::running(kFocusNow.addingSeconds(754));
    if (state == FocusState::paused)
        app.focusTimer.phase = FocusTimer::Phase::paused(600);
    // 18.4 s before the end the pulse stands at its brightest.
    if (state == FocusState::ending)
        app.focusTimer.phase = FocusTimer::Phase::running(kFocusNow.addingSeconds(18.4));
    store->setState(app);
    return store;
}

// Follows the gallery canvas's look into the sample's store.
class FocusSample : public gallery::StoreSample {
public:
    FocusSample(FocusState state, double scale) : StoreSample(storeIn(state))
    {
        ViewEnvironment::setDockScale(this, scale);
    }
};

// The focus card as the widget gallery shows it.
class FocusCardSample : public FocusSample {
public:
    FocusCardSample(FocusState state, double scale) : FocusSample(state, scale)
    {
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new FocusWidget(store(), [] {}, this);
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        // Twelve pixels of space on each side of the card, which was placed at (12, 12).
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
};

// The task callout, shown, with its margin.
class FocusCalloutSample : public FocusSample {
public:
    FocusCalloutSample(FocusState state, DockEdge edge, double scale) : FocusSample(state, scale)
    {
        // The scale goes to three places: the environment through FocusSample, the store here and
        // the host below. They take the same value so that the parts agree on size.
        store().setDockScale(scale);
        // Set before the host is built, so the host starts out with a callout that is already
        // shown.
        presence_.setShown(true);
        auto* host = new CalloutHostView(store(), presence_, edge, scale, this);
        setFixedSize(host->sizeHint());
    }

private:
    CalloutPresence presence_;
};

} // namespace

// The arguments are pasted into a lambda without captures, so state and scale have to be constants
// such as enumerators and literals; a local variable would not compile.
#define FOCUS_CARD_ENTRY(id, name, state, scale)                                                                    \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<FocusCardSample>(state, scale); }, {}, false})

FOCUS_CARD_ENTRY(focusCardNoTask, "focus-card-no-task", FocusState::noTask, 0.8);
FOCUS_CARD_ENTRY(focusCardNoLength, "focus-card-no-length", FocusState::noLength, 0.8);
FOCUS_CARD_ENTRY(focusCardIdle, "focus-card-idle", FocusState::idle, 0.8);
FOCUS_CARD_ENTRY(focusCardRunning, "focus-card-running", FocusState::running, 0.8);
FOCUS_CARD_ENTRY(focusCardPaused, "focus-card-paused", FocusState::paused, 0.8);
FOCUS_CARD_ENTRY(focusCardEnding, "focus-card-ending", FocusState::ending, 0.8);
FOCUS_CARD_ENTRY(focusCardLongTitle, "focus-card-long-title", FocusState::longTitle, 0.8);
// Same state as focusCardRunning at less than half its scale, to show how the countdown fits a
// small card.
FOCUS_CARD_ENTRY(focusCardSmall, "focus-card-running-0.375", FocusState::running, 0.375);

PELLORIN_GALLERY_ENTRY(focusCalloutLeft,
                       {"focus-callout-left", "callout",
                        [] { return std::make_unique<FocusCalloutSample>(FocusState::running, DockEdge::left, 0.8); }, {},
                        false});
// Pairs the right edge with the long title, so this picture differs from the left one in both side
// and text.
PELLORIN_GALLERY_ENTRY(focusCalloutRight,
                       {"focus-callout-right", "callout",
                        [] { return std::make_unique<FocusCalloutSample>(FocusState::longTitle, DockEdge::right, 0.8); },
                        {}, false});
PELLORIN_GALLERY_ENTRY(focusCalloutNoTask,
                       {"focus-callout-no-task-0.375", "callout",
                        [] { return std::make_unique<FocusCalloutSample>(FocusState::noTask, DockEdge::left, 0.375); }, {},
                        false});
