// Laying the dock out again: after a change of its scale, typeface, settings handle or hidden
// cards, when a card changes its height, and when it moves to the other edge; and the places
// of the cards drawn over the desktop, for their ink.

#include "shell/DockWindowController.h"

#include "dock/BackdropMonitor.h"
#include "dock/CalloutPanel.h"
#include "dock/CalloutPresence.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "shell/DockAutoHide.h"
#include "shell/DockPlacement.h"
#include "flyout/FlyoutController.h"
#include "store/AppStore.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

namespace pellorin {

namespace {

constexpr int kResizeMs = 340;
constexpr int kLeaveEdgeMs = 200;
constexpr int kArriveMs = 400;
constexpr double kDockWindowRebuildHiddenOpacity = 0.45;

// The panel is larger than the dock by its margins: with 10 on each side, a fitting size of 120 by
// 620 leaves a dock of 100 by 600.
QSizeF dockSizeOf(QSize fitting)
{
    return QSizeF(fitting) - QSizeF(DockPlacement::panelMargins.left() + DockPlacement::panelMargins.right(),
                                    DockPlacement::panelMargins.top() + DockPlacement::panelMargins.bottom());
}

} // namespace

// Flyouts and callouts go first, then the root view is replaced if its identity differs, and only
// then is the dock measured, because the fitting size comes from the root view in use.
void DockWindowController::rebuild(bool animated, double storedScale)
{
    const AppearanceSettings& appearance = store_.state().appearance;
    const double scale = scaleInUse(storedScale);
    // moveToEdge slides the dock out by the edge kept here, so it must hold the old edge until the
    // dock has left; this is where it takes the new one.
    shownEdge_ = appearance.dockEdge;
    dismissAllFlyouts();

    calloutTask_.stop();
    calloutStep_ = nullptr;
    if (callout_) {
        retireCallout(callout_);
        callout_ = nullptr;
        calloutPresence_->setShown(false);
    }
    if (hydrationCallout_) {
        retireCallout(hydrationCallout_);
        hydrationCallout_ = nullptr;
    }

    // A new dock for a new scale, typeface or edge; the same one otherwise, which has laid
    // itself out again already.
    if (DockRootView::identity(scale, appearance.dockFont, appearance.dockEdge) != root_->identity())
        makeRootView(scale);
    const QSize fitting = root_->fittingSize();
    dockSize_ = dockSizeOf(fitting);
    // The notch is made at the dock's scale.
    if (notch_ && ViewEnvironment::of(notch_->content()).dockScale != scale)
        rebuildNotch();
    panel_->setInputShape(QRect(QPoint(DockPlacement::panelMargins.left(), DockPlacement::panelMargins.top()),
                                dockSize_.toSize()),
                          50 * scale);

    // Where the dock is hidden it stays hidden, in its hidden place.
    const std::optional<QRectF> frame = targetFrame(QSizeF(fitting));
    if (animated && frame) {
        setPanelFrame(*frame, true);
    } else {
        panel_->resize(fitting);
        if (const std::optional<QRectF> placed = targetFrame(QSizeF(fitting))) {
            panel_->move(placed->topLeft().toPoint());
            placeNotch();
        }
        // A panel deleted elsewhere reads as null through its QPointer, and deleting null does
        // nothing. A rebuild that animates to a frame leaves the retired panels alone here.
        for (const QPointer<CalloutPanel>& retired : retiredPanels_)
            delete retired.data();
        retiredPanels_.clear();
        emit panelPlaced();
    }

    // The hydration callout stands by its card again, wherever the card now is (or has come
    // back to the dock), while a drink is due.
    if (isHydrationDue())
        setHydrationCalloutVisible(true);
}

void DockWindowController::resizeToFit()
{
    // A card that grew or shrank can take the dock past the screen's length or back.
    const double stored = store_.state().appearance.dockScale;
    if (scaleInUse(stored) != dockScale()) {
        rebuild(true, stored);
        return;
    }
    const QSize fitting = root_->fittingSize();
    if (fitting == panel_->size())
        return;
    const QSizeF size = dockSizeOf(fitting);
    const QSizeF previous = dockSize_;
    dockSize_ = size;
    const std::optional<QRectF> frame = targetFrame(QSizeF(fitting));
    if (!frame) {
        // No frame means that the panel keeps its size, so the size of the dock goes back to match
        // it.
        dockSize_ = previous;
        return;
    }
    panel_->setInputShape(QRect(QPoint(DockPlacement::panelMargins.left(), DockPlacement::panelMargins.top()),
                                dockSize_.toSize()),
                          50 * dockScale());
    // Read before setPanelFrame is called, so that it tells of a resize already under way and not
    // of this one.
    const bool wasResizing = isResizing_;
    setPanelFrame(*frame, true);
    // Anchors are worked out from the frame the panel is heading for, since the panel itself may
    // still be on its way there.
    const QRectF dock = DockPlacement::dockInPanel(*frame, dockSize_);
    for (const FlyoutKind kind : allCases<FlyoutKind>()) {
        FlyoutController& flyout = flyoutController(kind);
        if (!flyout.presented())
            continue;
        const FlyoutAnchor point = anchor(kind, dock);
        // The flyout takes 0.34 seconds, given in seconds where the dock's times are in
        // milliseconds, or no time at all when a resize was already running.
        flyout.follow(point.point, point.edge, wasResizing ? 0 : kResizeMs / 1000.0, easeInOutCurve());
    }
    QPointer<DockWindowController> self(this);
    QTimer::singleShot(kResizeMs, this, [self] {
        if (self)
            self->placeNotch();
    });
}

// The first half of a change of edge: the dock slides out and fades past the edge it is on, and
// arriveAtEdge then rebuilds it at the new one.
void DockWindowController::moveToEdge()
{
    // Each move has its own number. If a second move starts while the first is leaving, edgeMove_
    // goes from 1 to 2 and the first one's callbacks, still holding 1, do nothing.
    const int generation = ++edgeMove_;
    dismissAllFlyouts();
    setTaskCalloutWanted(false);
    const QRectF target = QRectF(panel_->geometry()).translated(DockPlacement::hideOffset(dockSize_, shownEdge_));
    isResizing_ = true;
    finishResize(kLeaveEdgeMs);
    auto* group = new QParallelAnimationGroup(panel_);
    auto* move = new QPropertyAnimation(panel_, "pos", group);
    move->setDuration(kLeaveEdgeMs);
    move->setEasingCurve(easeInCurve());
    move->setEndValue(target.topLeft().toPoint());
    auto* fade = new QPropertyAnimation(panel_, "windowOpacity", group);
    fade->setDuration(kLeaveEdgeMs);
    fade->setEasingCurve(easeInCurve());
    fade->setEndValue(0.0);
    group->addAnimation(move);
    group->addAnimation(fade);
    QPointer<DockWindowController> self(this);
    connect(group, &QAbstractAnimation::finished, this, [self, generation] {
        if (!self || self->edgeMove_ != generation)
            return;
        // The finished signal comes from the group itself, so the arrival, which can start another
        // group, waits for the next turn of the event loop. The number is checked again because a
        // new move can begin in between.
        QTimer::singleShot(0, self, [self, generation] {
            if (self && self->edgeMove_ == generation)
                self->arriveAtEdge();
        });
    });
    startPanelMove(group);
}

void DockWindowController::arriveAtEdge()
{
    rebuild(false, store_.state().appearance.dockScale);
    const std::optional<QRectF> frame = dockFrame(panel_->size(), store_.state().appearance.dockOffset);
    if (!frame) {
        // The fade out left the panel at 0, and it would stay invisible without this.
        panel_->setWindowOpacity(1);
        return;
    }
    if (isHidden()) {
        // A hidden dock stays hidden at its new edge, behind the notch.
        panel_->move(frame->translated(DockPlacement::hideOffset(dockSize_, edge())).topLeft().toPoint());
        panel_->setWindowOpacity(kDockWindowRebuildHiddenOpacity);
        placeNotch();
        emit panelPlaced();
        return;
    }
    // The rebuild has put the panel in place; it goes back outside the edge to slide in. Neither
    // animation has a start value, so both run from the panel's present position and opacity.
    panel_->move(frame->translated(DockPlacement::hideOffset(dockSize_, edge())).topLeft().toPoint());
    isResizing_ = true;
    finishResize(kArriveMs);
    auto* group = new QParallelAnimationGroup(panel_);
    auto* move = new QPropertyAnimation(panel_, "pos", group);
    move->setDuration(kArriveMs);
    move->setEasingCurve(emergeCurve());
    move->setEndValue(frame->topLeft().toPoint());
    auto* fade = new QPropertyAnimation(panel_, "windowOpacity", group);
    fade->setDuration(kArriveMs);
    fade->setEasingCurve(move->easingCurve());
    fade->setEndValue(1.0);
    group->addAnimation(move);
    group->addAnimation(fade);
    connect(group, &QAbstractAnimation::finished, this, &DockWindowController::panelPlaced);
    startPanelMove(group);
}

void DockWindowController::scheduleBackdropUpdate()
{
    // Calls made before the event loop turns again share one update: three calls in a row queue a
    // single timer.
    if (backdropUpdatePending_)
        return;
    backdropUpdatePending_ = true;
    QPointer<DockWindowController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the update, so that a request made during it is queued and not lost.
        self->backdropUpdatePending_ = false;
        self->updateBackdropPlacements();
    });
}

void DockWindowController::updateBackdropPlacements()
{
    std::map<DockCard, BackdropMonitor::Placement> placements;
    for (const DockPlacement::BackdropSpot& spot :
         DockPlacement::backdropSpots(dockRect(), visibleCards(), edge(), dockScale(), statusFlags()))
        placements[spot.card] = BackdropMonitor::Placement{spot.rect, spot.shade};
    QScreen* on = panel_->screen() ? panel_->screen() : screen();
    BackdropMonitor::shared().updatePlacements(std::move(placements), on);
}

} // namespace pellorin
