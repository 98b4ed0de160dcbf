// The task callout beside the focus card while the pointer rests on it, and the hydration
// callout beside the hydration card while a drink is due.

#include "shell/DockWindowController.h"

#include "dock/CalloutPanel.h"
#include "dock/CalloutPresence.h"
#include "dock/DockPanel.h"
#include "shell/DockPlacement.h"
#include "shell/Callouts.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"

namespace pellorin {

namespace {

constexpr int kShowDelayMs = 140;
constexpr int kOrderOutDelayMs = 200;

} // namespace

// One single-shot timer and one slot serve the task callout, so a new step takes the place of a
// pending one: starting the timer again restarts its wait, and the old step is not run.
void DockWindowController::startCalloutStep(int afterMs, std::function<void()> step)
{
    calloutStep_ = std::move(step);
    calloutTask_.start(afterMs);
}

// Whatever was pending is dropped first, so after a quick leave and return an old hide cannot fire
// on the callout just wanted again. Hiding takes two stages: presence goes false at once, and the
// panel itself is hidden 200 ms later if presence is still false then.
void DockWindowController::setTaskCalloutWanted(bool wanted)
{
    calloutTask_.stop();
    calloutStep_ = nullptr;
    if (!wanted) {
        if (!callout_ || !callout_->isVisible())
            return;
        calloutPresence_->setShown(false);
        startCalloutStep(kOrderOutDelayMs, [this] {
            if (!calloutPresence_->shown() && callout_)
                callout_->hide();
        });
        return;
    }
    if (anyFlyoutPresented())
        return;
    const std::vector<DockCard> cards = visibleCards();
    if (std::find(cards.begin(), cards.end(), DockCard::focus) == cards.end())
        return;
    // The panel may be in the 200 ms before its hiding. That step was cancelled above, so turning
    // presence back on is enough and the 140 ms wait is skipped.
    if (callout_ && callout_->isVisible()) {
        calloutPresence_->setShown(true);
        return;
    }
    startCalloutStep(kShowDelayMs, [this] {
        if (store_.focusHovered())
            showTaskCallout();
    });
}

void DockWindowController::showTaskCallout()
{
    if (!callout_)
        callout_ = makeCalloutPanel(makeTaskCallout(store_, *calloutPresence_, edge(), dockScale()));
    // The panel is shown with presence false, and presence turns true on the next pass of the
    // event loop, so the change comes once the panel has been shown, and only if the pointer still
    // rests on the card.
    if (calloutPresence_->shown())
        calloutPresence_->setShown(false);
    placeTaskCallout();
    callout_->show();
    callout_->raise();
    QPointer<DockWindowController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->store_.focusHovered())
            self->calloutPresence_->setShown(true);
    });
}

// The size must be set here, because both place methods work out the origin from it. The level is
// copied from the dock panel as it is now; applyWindowLevel() carries later changes over to the
// callouts.
CalloutPanel* DockWindowController::makeCalloutPanel(QWidget* content)
{
    auto* panel = new CalloutPanel(content);
    panel->setIgnoresMouseEvents(true);
    panel->setLevel(panel_->level());
    panel->resize(content->sizeHint());
    return panel;
}

void DockWindowController::placeTaskCallout()
{
    if (!callout_)
        return;
    const QPointF origin = DockPlacement::calloutOrigin(dockRect(), cardCentre(DockCard::focus),
                                                        QSizeF(callout_->size()), dockScale(), edge());
    callout_->move(origin.toPoint());
}

bool DockWindowController::isHydrationDue() const
{
    return store_.clock()() >= store_.state().hydrationTimer.dueDate;
}

void DockWindowController::setHydrationCalloutVisible(bool visible)
{
    if (!visible) {
        if (hydrationCallout_ && hydrationCallout_->isVisible()) {
            hydrationCallout_->hide();
            debugLog(QStringLiteral("hydration callout hidden"));
        }
        return;
    }
    const std::vector<DockCard> cards = visibleCards();
    if (std::find(cards.begin(), cards.end(), DockCard::hydration) == cards.end())
        return;
    if (!hydrationCallout_)
        hydrationCallout_ = makeCalloutPanel(makeHydrationCallout(store_, edge(), dockScale()));
    placeHydrationCallout();
    // Only a turn from hidden to shown is logged, and after the placing, so the line holds the
    // frame the callout appears in.
    if (!hydrationCallout_->isVisible()) {
        const QRect frame = hydrationCallout_->geometry();
        debugLog(QStringLiteral("hydration callout shown frame=(%1, %2, %3, %4)")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height()));
    }
    hydrationCallout_->show();
    hydrationCallout_->raise();
}

void DockWindowController::placeHydrationCallout()
{
    if (!hydrationCallout_)
        return;
    const QPointF origin =
        DockPlacement::calloutOrigin(dockRect(), cardCentre(DockCard::hydration), QSizeF(hydrationCallout_->size()),
                                     dockScale(), edge());
    hydrationCallout_->move(origin.toPoint());
}

// The panel leaves the screen now but is deleted later, by finishResize() or the destructor.
void DockWindowController::retireCallout(CalloutPanel* panel)
{
    panel->hide();
    retiredPanels_.emplace_back(panel);
}

} // namespace pellorin
