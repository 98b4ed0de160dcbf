#pragma once

#include "dock/FlyoutPanel.h"
#include "flyout/FlyoutChrome.h"
#include "flyout/FlyoutGeometry.h"
#include "flyout/FlyoutThemeRoot.h"
#include "platform/ScreenInputWatch.h"
#include "store/model/FlyoutSize.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace pellorin {

class AppStore;

// Presents one flyout: a panel beside the dock, taking the keyboard focus, whose bubble points
// its arrow at the card that opened it.
//
// The panel is built on each show from the content builder (unless the show comes while the
// last one is still fading out, when the same panel and views come back): the content inside a
// FlyoutChromeHost inside a FlyoutThemeRoot with an 80-point transparent margin all round,
// which passes clicks through to the windows below. The panel stands on the side of the anchor
// away from the dock with the content's near edge on the anchor, its content (not its margins)
// kept inside the primary screen's available geometry, the arrow moved to still point at the
// anchor. The window keeps to that geometry too: where a margin would leave it, the window is
// cut and the content drawn at the same place on the screen inside it. While shown, Esc in
// the flyout, a press in another of the program's windows (the dock excepted: it toggles
// flyouts itself) and a left or right press in another application's
// window or on the desktop dismiss it; the exit runs 0.18 s, then the panel is hidden and
// dropped, and 0.5 s later its content is deleted. The empty window is kept for the next flyout
// of any controller to open in (one at most; others are deleted then), for half a minute: kept
// longer, it would hold its backing store for nothing. Each press is judged where the X server
// delivers it (through input shapes: a press in the panel's transparent margin belongs to the
// window below), never by where the keyboard focus went, so the order in
// which the window system reports the press and any focus change (a flyout that goes as another
// comes, a window manager's late focus move) never matters.
//
// The panel re-measures when the flyout size setting changes and on setNeedsRelayout(), which
// owners connect their own relayout triggers to. Main thread only.
class FlyoutController : public QObject {
    Q_OBJECT

public:
    // Makes the flyout's content for a new panel; the panel takes ownership.
    using ContentBuilder = std::function<QWidget*(FlyoutController&)>;

    static constexpr int exitDelayMs = 180;
    static constexpr int panelKeepAliveMs = 500;
    // How long the empty window of the last flyout to close waits for the next flyout.
    static constexpr int spareWindowKeptMs = 30000;

    // Deletes the window kept for the next flyout now, if there is one: the next flyout opens
    // in a new window.
    static void releaseSpareWindow();
    // How long the window kept for the next flyout waits from now on (tests shorten it).
    static void setSpareWindowKeptMs(int ms);

    FlyoutController(AppStore& store, ContentBuilder content, QObject* parent = nullptr);
    ~FlyoutController() override;

    // Where the arrow must point; by default (0, 0) on a left dock.
    void setAnchor(std::function<FlyoutAnchor()> anchor) { anchor_ = std::move(anchor); }
    // The dock's panel, whose presses never dismiss the flyout; by default none.
    void setOwnerWindow(std::function<QWidget*()> ownerWindow) { ownerWindow_ = std::move(ownerWindow); }
    // The scale the dock is laid out at, which the flyout's views are made at (read at each
    // show); by default the stored scale.
    void setDockScale(std::function<double()> dockScale) { dockScale_ = std::move(dockScale); }

    // Shows the flyout at its anchor, as the active window, with the entrance. Also while it is
    // shown (it moves to the anchor again) or fading out (it comes back).
    void show();
    // Hides the flyout with the exit; `reason` goes to the debug log. Harmless when hidden.
    // Runs every dismiss hook first.
    void dismiss(const QString& reason);
    // Runs `hook` at the start of every dismissal of any flyout, for views above the kit (the
    // clipboard preview fades out with it).
    static void addDismissHook(std::function<void()> hook);
    // Measures and places the panel now.
    void relayout();
    // Moves an open flyout to a new anchor point over `durationSeconds` (at once for 0 or
    // less), keeping its size; for following the dock while it changes size.
    void follow(QPointF point, DockEdge edge, double durationSeconds, const QEasingCurve& timing);

    // True from show() until dismiss().
    bool presented() const { return presented_; }
    // The panel while shown or fading out.
    FlyoutPanel* panel() const { return panel_; }
    FlyoutChrome& chrome() { return chrome_; }

public slots:
    // One relayout on the next turn of the event loop, while presented; any number of calls in
    // one turn make one relayout.
    void setNeedsRelayout();

signals:
    // A shown flyout was dismissed, for `reason`: "programmatic", "esc", "local click in "
    // and a window class name, or "global click type=1".
    void dismissed(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void installMonitors();
    void removeMonitors();
    void orderOut();
    // A press that the X server gave another program's window, or none.
    void pressedElsewhere(int press);
    // Places the panel's frame (the content and its whole margins) in `kept`, the window that
    // frame is given on the screen: the content at the frame's place inside it.
    void applyFrame(const QRect& frame, const FlyoutGeometry::KeptWindow& kept);

    AppStore& store_;
    ContentBuilder content_;
    QPointer<FlyoutPanel> panel_;
    QPointer<FlyoutThemeRoot> host_;
    bool localMonitor_ = false;
    ScreenInputWatch globalMonitor_{ScreenInputWatch::Scope::buttons};
    FlyoutChrome chrome_;
    QTimer hideTimer_;
    bool presented_ = false;
    bool relayoutPending_ = false;
    std::function<FlyoutAnchor()> anchor_;
    std::function<QWidget*()> ownerWindow_;
    std::function<double()> dockScale_;
    // The frame last placed; the window is this frame kept on the screen.
    QRect frame_;
};

} // namespace pellorin
