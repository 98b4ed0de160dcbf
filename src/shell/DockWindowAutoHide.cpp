// The dock hidden into its edge: the slides, the notch panel, its place and its fades.

#include "shell/DockWindowController.h"

#include "dock/AnimationClock.h"
#include "dock/CalloutPanel.h"
#include "dock/DockNotch.h"
#include "dock/DockPanel.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowOnScreen.h"
#include "shell/DockAutoHide.h"
#include "shell/DockPlacement.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace pellorin {

namespace {

constexpr int kRevealMs = 360;
constexpr int kHideMs = 220;
constexpr double kHiddenOpacity = 0.45;
// Counted from the start of the hide, the notch begins to fade in while the 220 ms slide is still
// running and is fully shown at 314 ms.
constexpr int kNotchFadeDelayMs = 154;
constexpr int kNotchFadeMs = 160;

// Starts slowly and speeds up towards the end, for the dock leaving the screen.
QEasingCurve retreatCurve()
{
    return cubicBezierCurve(QPointF(0.55, 0.0), QPointF(0.9, 0.35));
}

QString pointText(QPointF point)
{
    return QStringLiteral("(%1, %2)").arg(FlyoutGeometry::logNumber(point.x()), FlyoutGeometry::logNumber(point.y()));
}

QString truth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// DockAutoHide holds the hidden flag, so the request goes through it. It ignores a dock already
// hidden, and clears the flag again if its host cannot slide out.
void DockWindowController::hide()
{
    autoHide_->hide();
}

// Cancels an armed hide even when the dock is already out.
void DockWindowController::reveal()
{
    autoHide_->reveal();
}

bool DockWindowController::slideOut()
{
    debugLog(QStringLiteral("hide: pointer=%1 dockFrame=%2 panel=%3")
                 .arg(pointText(pointer_()), FlyoutGeometry::logRect(dockRect()),
                      FlyoutGeometry::logRect(QRectF(panel_->geometry()))));
    const std::optional<QRectF> frame = dockFrame(panel_->size(), store_.state().appearance.dockOffset);
    // Leaves before the panel or the notch is touched, because DockAutoHide takes false to mean
    // that the dock stayed as it was.
    if (!frame)
        return false;
    // Measured from the dock's shown frame, not the panel's current position, so a hide begun in
    // the middle of a reveal still ends in the right place.
    slide(frame->topLeft() + DockPlacement::hideOffset(dockSize_, edge()), false);
    setNotchVisible(true);
    return true;
}

void DockWindowController::slideIn()
{
    // Back on the screen: the dock paints and moves again, and slides in as it stands now.
    WindowOnScreen::setStowed(panel_, false);
    setNotchVisible(false);
    if (const std::optional<QRectF> frame = dockFrame(panel_->size(), store_.state().appearance.dockOffset))
        slide(frame->topLeft(), true);
}

void DockWindowController::slide(QPointF origin, bool emerging)
{
    // The slide started last decides where the dock ends: one still running would otherwise
    // finish after it (a reveal is the longer) and leave a hidden dock out, or the reverse.
    if (slide_)
        slide_->stop();
    auto* group = new QParallelAnimationGroup(panel_);
    // No start value is set here or on the fade, so both begin at the panel's current values. A
    // slide that interrupts another carries on from where that one stopped.
    auto* move = new QPropertyAnimation(panel_, "pos", group);
    move->setDuration(emerging ? kRevealMs : kHideMs);
    move->setEasingCurve(emerging ? emergeCurve() : retreatCurve());
    move->setEndValue(origin.toPoint());
    auto* fade = new QPropertyAnimation(panel_, "windowOpacity", group);
    fade->setDuration(move->duration());
    fade->setEasingCurve(move->easingCurve());
    fade->setEndValue(emerging ? 1.0 : kHiddenOpacity);
    group->addAnimation(move);
    group->addAnimation(fade);
    // Qt emits finished only when the group reaches its end, so a slide cut short by stop()
    // neither stows the panel nor emits panelPlaced().
    connect(group, &QAbstractAnimation::finished, this, [this, emerging] {
        // Hidden in its edge, only its margins may overlap the screen: it paints nothing and
        // nothing in it moves until it comes back.
        if (isHidden())
            WindowOnScreen::setStowed(panel_, true);
        debugLog(QStringLiteral("slide ended emerging=%1 frame=%2")
                     .arg(truth(emerging), FlyoutGeometry::logRect(QRectF(panel_->geometry()))));
        emit panelPlaced();
    });
    // Remembered so that the next slide() can stop this one.
    slide_ = group;
    startPanelMove(group);
    debugLog(QStringLiteral("slide to %1 emerging=%2; panel now %3")
                 .arg(pointText(origin), truth(emerging), FlyoutGeometry::logRect(QRectF(panel_->geometry()))));
}

void DockWindowController::animateOpacity(QWidget* window, double to, int milliseconds, const QEasingCurve& curve)
{
    auto* fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(curve);
    fade->setEndValue(to);
    // The animation deletes itself when it stops, and as a child of the window it goes no later
    // than the window does.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void DockWindowController::setNotchVisible(bool visible)
{
    debugLog(QStringLiteral("setNotchVisible(%1) hidden=%2 onScreen=%3 alpha=%4")
                 .arg(truth(visible), truth(isHidden()), truth(notch_ && notch_->isVisible()),
                      FlyoutGeometry::logNumber(notch_ ? notch_->windowOpacity() : -1.0)));
    // Each call takes a new number, which lets a waiting hide see that it is out of date. If a
    // hide takes 6 and a show then takes 7, the timer of 6 finds 7 and leaves the notch up.
    const int generation = ++notchGeneration_;
    QPointer<DockWindowController> self(this);
    if (visible) {
        if (!notch_)
            notch_ = makeNotchPanel();
        // Placed and made fully transparent before show(), so the notch does not flash up at an
        // old position.
        placeNotch();
        notch_->setWindowOpacity(0);
        notch_->show();
        notch_->raise();
        QPointer<CalloutPanel> notch = notch_;
        // The fade counts as running from the start of its delay, which a timer waits out.
        auto busy = std::make_shared<AnimationClock::Delay>();
        // Capturing `busy` keeps the delay object alive until the timer has fired and its lambda
        // is destroyed.
        QTimer::singleShot(kNotchFadeDelayMs, this, [self, notch, busy] {
            // During the delay the dock may have been revealed, or rebuildNotch() may have
            // replaced the panel. Either way this fade is dropped; a replacement that is shown has
            // a timer of its own.
            if (self && self->isHidden() && notch && notch == self->notch_)
                self->animateOpacity(notch, 1.0, kNotchFadeMs, emergeCurve());
        });
        return;
    }
    if (!notch_ || !notch_->isVisible())
        return;
    animateOpacity(notch_, 0.0, kNotchFadeMs, QEasingCurve(QEasingCurve::InOutQuad));
    // Waits as long as the fade takes, then takes the transparent panel off the screen, unless the
    // dock has hidden again or a later call has taken over.
    QTimer::singleShot(kNotchFadeMs, this, [self, generation] {
        if (!self || self->isHidden() || generation != self->notchGeneration_ || !self->notch_)
            return;
        self->notch_->hide();
        debugLog(QStringLiteral("notch ordered out; onScreen=%1").arg(truth(self->notch_->isVisible())));
    });
}

CalloutPanel* DockWindowController::makeNotchPanel()
{
    QPointer<DockWindowController> self(this);
    // The QPointer turns null when the controller is destroyed, so a later hover does nothing.
    // Only the pointer's arrival reveals the dock; its leaving is ignored.
    auto* notch = new DockNotch(edge(), [self](bool hovered) {
        if (self && hovered)
            self->reveal();
    });
    ViewEnvironment::setDockTheme(notch, store_.resolvedTheme());
    ViewEnvironment::setDockScale(notch, dockScale());
    notch->resize(notch->sizeHint());
    auto* panel = new CalloutPanel(notch);
    // Without tracking, Qt sends moves only while a button is held. DockAutoHide's event filter
    // looks at the moves that arrive here.
    panel->setMouseTracking(true);
    panel->resize(notch->sizeHint());
    return panel;
}

void DockWindowController::placeNotch()
{
    const std::optional<QRectF> visible = visibleFrame();
    if (!notch_ || !visible)
        return;
    // A dock fitted to the screen counts as having offset 0, which puts the notch at mid-height
    // whatever offset is stored.
    const QPointF origin = DockPlacement::notchOrigin(*visible, QSizeF(notch_->size()), dockSize_,
                                                      fittedToScreen() ? 0 : store_.state().appearance.dockOffset,
                                                      edge());
    notch_->move(origin.toPoint());
}

void DockWindowController::rebuildNotch()
{
    if (!notch_)
        return;
    const bool wasVisible = notch_->isVisible();
    notch_->hide();
    // Deletion waits for the event loop, so an event still being handled in the panel can finish
    // first.
    notch_->deleteLater();
    // Cleared so that the next setNotchVisible(true) builds a new panel with the current edge,
    // theme and scale. A notch that was not showing is left until it is needed.
    notch_ = nullptr;
    if (wasVisible)
        setNotchVisible(true);
}

} // namespace pellorin
