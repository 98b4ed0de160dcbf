// Where the dock panel stands: its frame on the edge, the offset along it, animated moves, the
// window level, screen changes, Alt-drags along the edge and the anchors of the flyouts.

#include "shell/DockWindowController.h"

#include "dock/CalloutPanel.h"
#include "dock/CardStackGeometry.h"
#include "dock/DockDropState.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutGeometry.h"
#include "shell/DockPlacement.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>

#include <algorithm>

namespace pellorin {

namespace {

// The animation and its finishing step share this length, so isResizing_ stays set for about as
// long as the panel moves.
constexpr int kMoveMs = 340;

} // namespace

// The result is null only when there is no screen at all. visibleFrame() turns that into an empty
// optional, which the placing methods take as a reason to leave the panel where it is.
QScreen* DockWindowController::screen() const
{
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

std::optional<QRectF> DockWindowController::visibleFrame() const
{
    if (QScreen* main = screen())
        return QRectF(main->availableGeometry());
    return std::nullopt;
}

// The dock is placed in the available area first, and the panel's frame is then built around it. A
// dock fitted to the screen ignores the offset and stands centred.
std::optional<QRectF> DockWindowController::dockFrame(QSizeF panelSize, double offset) const
{
    const std::optional<QRectF> visible = visibleFrame();
    if (!visible)
        return std::nullopt;
    const double along = fittedToScreen() ? 0 : offset;
    return DockPlacement::panelFrame(DockPlacement::dockRect(*visible, dockSize_, along, edge()), panelSize);
}

// The result depends on isHidden() at the time of the call, so it must be asked for after the
// hidden state has changed, as start() does.
std::optional<QRectF> DockWindowController::targetFrame(QSizeF panelSize) const
{
    std::optional<QRectF> frame = dockFrame(panelSize, store_.state().appearance.dockOffset);
    if (frame && isHidden())
        frame->translate(DockPlacement::hideOffset(dockSize_, edge()));
    return frame;
}

QRectF DockWindowController::dockRect() const
{
    return DockPlacement::dockInPanel(QRectF(panel_->geometry()), dockSize_);
}

// Unlike dockRect(), this leaves out the slide off the edge and any move still running. Without a
// screen it falls back to the panel's real place.
QRectF DockWindowController::shownDockRect() const
{
    if (const std::optional<QRectF> frame = dockFrame(panel_->size(), store_.state().appearance.dockOffset))
        return DockPlacement::dockInPanel(*frame, dockSize_);
    return dockRect();
}

double DockWindowController::dockScale() const
{
    return ViewEnvironment::of(root_).dockScale;
}

// The scale the dock has now plays no part in the result, so placeAfterScreenChange() can compare
// the two to see whether a rebuild is due. Without a screen there is nothing to fit to and the
// stored scale stands.
double DockWindowController::scaleInUse(double stored) const
{
    const std::optional<QRectF> visible = visibleFrame();
    if (!visible)
        return stored;
    const AppearanceSettings& appearance = store_.state().appearance;
    return DockPlacement::scaleInUse(
        stored,
        DockView::settledLength(appearance.visibleCards(), edge(), statusFlags(), appearance.showsSettingsHandle),
        *visible);
}

// The exact comparison works because a dock that fits is built with the stored value itself.
// Stored 1.2 and built at 0.9 means fitted.
bool DockWindowController::fittedToScreen() const
{
    return dockScale() != store_.state().appearance.dockScale;
}

StatusFlags DockWindowController::statusFlags() const
{
    const StatusSettings& status = store_.state().status;
    return {status.showsPercentage, status.showsWiFi};
}

// This is an offset along the dock, not a place on the screen; callers combine it with a dock
// rectangle. It depends on the whole list of visible cards, so it changes when another card is
// hidden or moved.
double DockWindowController::cardCentre(DockCard card) const
{
    return CardStackGeometry::centerOffset(card, visibleCards(), edge(), dockScale(), statusFlags());
}

FlyoutAnchor DockWindowController::anchor(FlyoutKind kind, std::optional<QRectF> dock) const
{
    const QRectF rect = dock.value_or(dockRect());
    return FlyoutAnchor{DockPlacement::anchorPoint(rect, cardCentre(dockCard(kind)), edge()), edge()};
}

void DockWindowController::setPanelFrame(const QRectF& frame, bool animated)
{
    const QRect target(frame.topLeft().toPoint(), frame.size().toSize());
    // The move is animated only for a visible panel with no earlier animated resize pending;
    // otherwise the frame is set directly. This path returns before the panel has arrived, so
    // callers must not read its geometry as the target.
    if (animated && !isResizing_ && panel_->isVisible()) {
        auto* move = new QPropertyAnimation(panel_, "geometry", panel_);
        move->setDuration(kMoveMs);
        move->setEasingCurve(easeInOutCurve());
        move->setStartValue(panel_->geometry());
        move->setEndValue(target);
        // The finishing step can come a frame before the move's last: the panel says where it
        // stands once it is there.
        connect(move, &QAbstractAnimation::finished, this, &DockWindowController::panelPlaced);
        startPanelMove(move);
        isResizing_ = true;
        finishResize(kMoveMs);
        return;
    }
    // setGeometry() with an unchanged frame sends no move or resize event, so the callouts are
    // placed here directly as well. Their cards may have shifted within the same frame.
    panel_->setGeometry(target);
    placeTaskCallout();
    placeHydrationCallout();
    emit panelPlaced();
}

// Closes an animated resize: new moves may be animated again, the callouts are placed at the
// dock's present layout, and the panels put aside by retireCallout() are deleted.
void DockWindowController::finishResize(int afterMs)
{
    QPointer<DockWindowController> self(this);
    QTimer::singleShot(afterMs, this, [self] {
        if (!self)
            return;
        self->isResizing_ = false;
        self->placeTaskCallout();
        self->placeHydrationCallout();
        for (const QPointer<CalloutPanel>& retired : self->retiredPanels_)
            delete retired.data();
        self->retiredPanels_.clear();
        emit self->panelPlaced();
    });
}

void DockWindowController::startPanelMove(QAbstractAnimation* move)
{
    // Finished moves are cleared out here so the list does not grow. Qt deletes a stopped move a
    // little later, so an entry can be null or still there but stopped, and both are tested.
    std::erase_if(panelMoves_, [](const QPointer<QAbstractAnimation>& running) {
        return !running || running->state() == QAbstractAnimation::Stopped;
    });
    panelMoves_.emplace_back(move);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

// A move is already stopped when it emits finished, so the panelPlaced sent from there finds this
// false and logPlacement() writes its lines.
bool DockWindowController::panelMoving() const
{
    return std::any_of(panelMoves_.begin(), panelMoves_.end(), [](const QPointer<QAbstractAnimation>& move) {
        return move && move->state() != QAbstractAnimation::Stopped;
    });
}

void DockWindowController::logPlacement() const
{
    // Mid-move the panel stands where no one will find it: the move's end says where it is.
    if (!debugLogEnabled() || panelMoving())
        return;
    const QRectF dock = dockRect();
    const double scale = dockScale();
    const std::vector<DockCard> cards = visibleCards();
    for (const DockCard card : cards) {
        // naturalOffset() is given the scale and is added as it is, while the padding and extent()
        // are not and are multiplied here. With a dock top of 100, a padding of 10, a scale of 1.5
        // and an offset of 60, the card's top is 100 + 15 + 60 = 175.
        const QRectF frame(dock.left() + CardStackGeometry::stackPadding * scale,
                           dock.top() + CardStackGeometry::stackPadding * scale
                               + CardStackGeometry::naturalOffset(card, cards, edge(), scale, statusFlags()),
                           CardStackGeometry::cardWidth * scale,
                           CardStackGeometry::extent(card, edge(), statusFlags()) * scale);
        debugLog(QStringLiteral("dock card %1 at=%2")
                     .arg(QString::fromLatin1(rawValue(card).data()), FlyoutGeometry::logRect(frame)));
    }
    // Written last: whoever reads this line finds the cards' places of this placement above it.
    debugLog(QStringLiteral("dock placed frame=") + FlyoutGeometry::logRect(QRectF(panel_->geometry())));
}

void DockWindowController::applyWindowLevel()
{
    const FloatingPanel::Level level = store_.state().appearance.floatsAboveWindows ? FloatingPanel::Level::floating
                                                                                   : FloatingPanel::Level::normal;
    panel_->setLevel(level);
    // Callouts not made yet are null here and take the panel's level when makeCalloutPanel()
    // builds them.
    for (CalloutPanel* callout : {callout_.data(), hydrationCallout_.data()}) {
        if (callout)
            callout->setLevel(level);
    }
    // Only a floating dock is brought to the front; at the normal level it keeps its place among
    // the other windows.
    if (level == FloatingPanel::Level::floating)
        panel_->raise();
}

void DockWindowController::placeAfterScreenChange()
{
    // The dock takes another scale where it no longer fits, or fits again at the stored one.
    const double stored = store_.state().appearance.dockScale;
    // The stored scale is passed on, not the fitted one, because rebuild() works out the scale in
    // use itself. When the scale stays the same the panel keeps its size and is only moved.
    if (scaleInUse(stored) != dockScale()) {
        rebuild(false, stored);
        return;
    }
    if (const std::optional<QRectF> frame = targetFrame(panel_->size())) {
        panel_->move(frame->topLeft().toPoint());
        placeNotch();
        emit panelPlaced();
    }
}

void DockWindowController::handleOptionDrag(QPointF delta, bool ended)
{
    // A fitted dock refuses a drag only at its start. dragBaseOffset_ doubles as the sign that a
    // drag is running, so one already begun is carried through.
    if (!dragBaseOffset_ && fittedToScreen())
        return;
    if (!dragBaseOffset_) {
        dragBaseOffset_ = store_.state().appearance.dockOffset;
        dismissAllFlyouts();
        setTaskCalloutWanted(false);
        DockDropState::shared().setMovingDock(true);
    }
    const std::optional<QRectF> visible = visibleFrame();
    if (!visible)
        return;
    // Up the screen is a positive offset.
    const double candidate =
        DockPlacement::clampedOffset(*dragBaseOffset_ - delta.y(), *visible, dockSize_, edge());
    if (const std::optional<QRectF> frame = dockFrame(panel_->size(), candidate)) {
        panel_->move(frame->topLeft().toPoint());
        placeNotch();
        placeTaskCallout();
        placeHydrationCallout();
    }
    debugLog(QStringLiteral("dock dragged offset=%1%2").arg(candidate).arg(ended ? QStringLiteral(" ended") : QString()));
    if (ended) {
        // The base is cleared before the offset is stored, because the follower of dockOffset in
        // subscribe() ignores changes while it is set. The store is written only here, at the end,
        // and not for each step of the drag.
        dragBaseOffset_.reset();
        DockDropState::shared().setMovingDock(false);
        store_.setDockOffset(candidate);
    }
}

} // namespace pellorin
