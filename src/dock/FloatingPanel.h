#pragma once

#include "platform/X11InputStandIn.h"
#include "platform/X11Window.h"

#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace pellorin {

// The borderless, transparent panel every window of the dock builds on (the Settings
// window and the privacy covers excepted): it floats above ordinary windows, shows on every
// workspace, stays out of the taskbar and the pager, never becomes the main window, and
// never moves by itself: only its owner places it, and the window manager offers the user
// no way to move or resize it. docs/windows.md tells which window manager hints give that
// and why.
//
// A panel is made once, off-screen at (-30000, -30000) and 0 x 0 with its native window
// already created, then sized, placed, shown, hidden and reused by its owner; closing it
// only hides it. A plain FloatingPanel never takes the keyboard focus and shows without
// activating; the kinds that do (FlyoutPanel) say so when they are made.
//
// The panel's background is clear: the content draws everything, shadows included. Where no
// compositor runs, translucent pixels would show black, so the panel shows only what its
// content declares as painted bodies (PanelOutline: an X11 bounding shape of their union)
// and lays the look's neutral backdrop under them, so that translucent fills show their
// opaque variant. Content without outlines is cut to the input shape's rounded rectangle
// instead (see setInputShape). The bounding shape would also cut away where the panel takes
// the pointer: an input-only stand-in under the panel takes it there (X11Window::InputStandIn),
// so the panel takes the pointer in its whole input shape with or without a compositor. A
// compositor that starts or stops while the panel is up is followed at once.
//
// Qt shows tooltips only in the active window unless told otherwise; most panels never
// become active, so every panel shows the tooltips of its widgets whether it is active or not.
class FloatingPanel : public QWidget {
    Q_OBJECT

public:
    // Where the panel stands among other windows: above ordinary windows ("floating"), or
    // among them, so that they may cover it ("normal").
    enum class Level { normal, floating };

    // `content` becomes the panel's child and always fills it; it may be null.
    explicit FloatingPanel(QWidget* content);

    QWidget* content() const { return content_; }
    // Puts `content` (or nothing) in place of the content the panel had, which is deleted; for
    // an owner that reuses a hidden panel for other content.
    void setContent(QWidget* content);

    // Whether the panel can take the keyboard focus (false for a plain panel).
    bool canBecomeKeyWindow() const { return canBecomeKey_; }
    // A panel is never the program's main window.
    bool canBecomeMainWindow() const { return false; }

    Level level() const { return level_; }
    // Changes the level while the panel is shown without hiding or mapping it again; floating
    // by default.
    void setLevel(Level level);

    // Takes pointer input only inside `content` (in the panel's coordinates): presses in the
    // margins around it fall through to the window below. Without a compositor the margins
    // are also clipped from what the panel shows (with corners of `cornerRadius`), so that
    // they do not show black; the transparent parts inside `content` still take the pointer.
    // A null rect takes input everywhere and shows everything again.
    void setInputShape(const QRect& content, qreal cornerRadius = 0);
    QRect inputShape() const { return inputShape_; }

    // Takes no pointer input at all: every press and move falls through to the windows below
    // (what the panel shows is unchanged).
    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }

    // What the panel shows of itself without a compositor (its bounding shape); empty for
    // "all of it", which is the case with a compositor.
    QRegion boundingShape() const { return boundingShape_; }
    // Whether the panel draws its opaque variant now: no compositor runs.
    bool opaque() const { return opaque_; }
    // An outline of the content changed: the shape is read again before the next frame.
    void outlinesChanged();
    // The same for outlines that change with every frame (PanelOutline::changedWithFrame): read
    // as the next frame is painted, the shape is sent with that frame's pixels.
    void outlinesChangeWithFrame();

    // The window system has shown the panel since it was last shown: mapped and exposed, its
    // first frame drawn once the Expose is handled.
    bool onScreen() const { return isVisible() && !shownButNotMapped_; }

    // Whether the window manager leaves the panel alone (Behaviour::unmanaged).
    bool unmanaged() const { return unmanaged_; }
    // Raises the panel above the other programs' windows without activating it. A panel the
    // window manager does not manage goes right above the topmost managed window, so that
    // tooltips and menus stay above it.
    void raiseAmongWindows();
    // Where the panel's owner last asked the panel to stand. A window manager may place a shown
    // panel elsewhere (at its mapping, or clamped to the screen): the panel asks for this place
    // again, at most kMostPlaceRequests times for one place, never in a loop.
    QRect askedGeometry() const { return asked_; }
    static constexpr int kMostPlaceRequests = 2;

signals:
    // The panel came on the screen after a show (onScreen() turned true), sent as the window
    // system exposes it, before its first frame is drawn.
    void cameOnScreen();

protected:
    // What a kind of panel is to the window manager.
    struct Behaviour {
        // The panel's window type; docs/windows.md says why each kind has its own.
        X11Window::Type windowType = X11Window::Type::utility;
        // Whether the panel can take the keyboard focus; one that cannot also shows without
        // activating and is never activated by a click.
        bool canBecomeKey = false;
        // Whether the panel stays out of the window manager's hands (an override-redirect
        // window): placed and sized exactly as asked under every window manager, never focused,
        // stacked and kept at its level by the panel itself. Only for panels that never take
        // the keyboard.
        bool unmanaged = false;
    };

    FloatingPanel(QWidget* content, Behaviour behaviour);

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    // Watches the panel's own window (windowHandle()); kinds that watch it too pass on what
    // they do not consume.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes every hint again: at creation, before each showing (the window manager drops
    // the states of a hidden window) and when Qt makes a new native window.
    void applyWindowHints();
    // The states and shapes again, once the window manager has taken the shown panel in:
    // a window manager still busy forgetting the panel's last showing may have dropped the
    // states written before, and some take the shapes of a window over only when they change.
    void applyStatesAndShapes();
    void applyLevel();
    void applyShapes();
    // The bounding shape again, sent only when it changed.
    void reshape();
    // Where the panel takes the pointer, in its own coordinates (empty for nowhere).
    QRegion inputRegion() const;
    // The stand-in takes the pointer where the bounding shape cuts the input region away.
    void updateStandIn();
    // Reads the outlines: the bounding shape they make (empty for none) and the bodies the
    // backdrop goes under, repainting where a backdrop came or went unless `painting` (the
    // frame being painted covers it).
    QRegion readShape(bool painting = false);
    void followCompositor(bool present);
    // Registers the panel with the stack keeper as its kind and level want.
    void registerStacking();
    // A move or resize: the owner's own (a new place asked) or the window system's (the window
    // manager put the panel elsewhere: asked again).
    void followPlace(bool fromWindowSystem);
    // Compares where the X server has the panel with the place asked and asks again when they
    // differ and requests are left.
    void askPlaceAgain();
    // Asks the window manager to draw no border round a managed panel that has one: at most
    // kMostBorderRequests times a showing, so that a window manager that keeps its border (and
    // answers each request with a configure notice) is not asked in a loop.
    void askForNoBorder();
    static constexpr int kMostBorderRequests = 2;

    QWidget* content_;
    X11Window::Type windowType_;
    bool canBecomeKey_;
    bool unmanaged_;
    Level level_ = Level::floating;
    QRect asked_;
    int placeRequests_ = 0;
    int borderRequests_ = 0;
    bool placeCheckQueued_ = false;
    QRect inputShape_;
    qreal inputShapeRadius_ = 0;
    bool ignoresMouseEvents_ = false;
    bool shownButNotMapped_ = false;
    bool opaque_ = false;
    QRegion boundingShape_;
    // The painted bodies without a compositor: their pixels and the backdrop laid under them.
    struct Body {
        QRegion pixels;
        QColor backdrop;
        bool operator==(const Body&) const = default;
    };
    std::vector<Body> bodies_;
    QTimer reshape_;
    bool reshapeWithFrame_ = false;
    QPointer<X11Window::InputStandIn> standIn_;
};

} // namespace pellorin
