#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWindow;

namespace pellorin {
class ScreenInputWatch;
}

namespace pellorin::X11Window {

// Keeps the program's override-redirect windows (the dock and its callouts) at their level
// among the windows the window manager manages.
//
// A window manager does not stack an override-redirect window: it raises the frames it manages
// wherever it likes, over such a window too. The keeper follows the root window's structure
// (windows mapped, moved or restacked) and, whenever a managed window comes above one of the
// kept windows that is shown, restacks the kept windows right above the topmost managed window,
// in the order they stood. Only there: every override-redirect window that stands above that
// frame (a tooltip or a menu of this program's or another's, the privacy covers) stays above
// the kept windows. Frames of the windows `leaveAbove` names (the program's own managed panels,
// such as a flyout beside the dock) do not count: they may stay above the kept windows.
//
// Windows kept at the normal level may be covered: when the window manager maps a managed
// window or restacks one onto another sibling (a raise; not one sent to the very bottom), those
// of them above it go right below it, as they would if the window manager stacked them among
// its windows. So they do when the user turns to another program's window without its being
// raised (a tiling window manager restacks nothing when a tiled window is clicked or focused):
// a button press in it, or its becoming the active window (_NET_ACTIVE_WINDOW); desktop and
// dock-type windows excepted. A press in one of the program's own managed top-level windows (the
// Settings window; not a panel) counts as well.
//
// A managed window is a root child that is mapped and not override-redirect, or an
// override-redirect one that holds a window of the window manager's client list (i3 makes its
// frames override-redirect); the program's own override-redirect windows never count.
//
// Off the xcb platform nothing happens.
class StackKeeper final : public QObject {
    Q_OBJECT

public:
    static StackKeeper& shared();
    ~StackKeeper() override;

    // Keeps `window` above managed windows while it is shown (`floating`), or lets raised
    // managed windows cover it.
    void keep(QWindow* window, bool floating);
    // Forgets `window`.
    void forget(QWindow* window);
    // Kept windows may stand below `window`'s frame while it is shown.
    void leaveAbove(QWindow* window);

    // Restacks `window` (override-redirect) right above the topmost managed window, as a newly
    // shown window stands (`always`), or only where a managed window stands above it; on top
    // where the window manager manages no window.
    void raiseAboveManaged(QWindow* window, bool always);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StackKeeper();
    class Filter;
    friend class Filter;

    void queueCheck();
    void check();
    void watchRoot(bool watch);
    // A managed window mapped or configured: `sibling` is the window now right under it,
    // `frame` where it stands.
    void managedRestacked(quint32 window, quint32 sibling, const QRect& frame, bool mapped);
    // Follows presses in other programs' windows and the active window while windows are kept
    // at the normal level.
    void followTurns(bool follow);
    void pressedElsewhere(int press);
    void queueActiveCheck();
    void checkActive();
    // The user turned to `client`, another program's window: it comes over the normal ones.
    void turnedTo(quint32 client);

    QList<QPointer<QWindow>> kept_;
    QList<QPointer<QWindow>> normal_;
    // The sibling each managed top-level window had under it and where it stood when last seen,
    // so that a mere move is not taken for a raise.
    struct Seen {
        quint32 sibling = 0;
        QRect frame;
    };
    QHash<quint32, Seen> seen_;
    // Managed windows raised since the last check, oldest first.
    QList<quint32> raised_;
    QList<QPointer<QWindow>> leftAbove_;
    pellorin::ScreenInputWatch* presses_ = nullptr;
    // The atom _NET_ACTIVE_WINDOW while turns are followed, and the last active window of
    // another program's.
    quint32 activeAtom_ = 0;
    quint32 active_ = 0;
    bool activeCheckQueued_ = false;
    Filter* filter_ = nullptr;
    bool watchingRoot_ = false;
    bool checkQueued_ = false;
};

} // namespace pellorin::X11Window
