#include "platform/X11StackKeeper.h"

#include "platform/ScreenInputWatch.h"
#include "platform/X11Connection.h"
#include "platform/X11Window.h"
#include "platform/X11WindowShared.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace pellorin::X11Window {

namespace {

// Whether this program's connection made `window` (its resource id carries the connection's
// base): the program's own override-redirect windows (panels, stand-ins, menus, tooltips).
bool madeHere(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

// The root's children, bottom to top, which of them are mapped managed windows and the index of
// the topmost such (frames in `exempt` left out; -1 for none).
struct RootStack {
    Reply<xcb_query_tree_reply_t> tree;
    const xcb_window_t* children = nullptr;
    int count = 0;
    std::vector<bool> managed;
    int topManaged = -1;

    int indexOf(xcb_window_t window) const
    {
        const xcb_window_t* found = std::find(children, children + count, window);
        return found == children + count ? -1 : int(found - children);
    }
};

RootStack readRootStack(xcb_connection_t* c, const std::vector<xcb_window_t>& exempt)
{
    RootStack stack;
    const xcb_window_t root = defaultRoot(c);
    stack.tree.reset(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!stack.tree)
        return stack;
    stack.children = xcb_query_tree_children(stack.tree.get());
    stack.count = xcb_query_tree_children_length(stack.tree.get());
    stack.managed.assign(std::size_t(stack.count), false);
    // The attributes of every child at once: one round trip.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(std::size_t(stack.count));
    for (int i = 0; i < stack.count; ++i)
        cookies.push_back(xcb_get_window_attributes(c, stack.children[i]));
    // Mapped override-redirect windows of other programs: frames of a window manager that makes
    // them so (i3), or menus, tooltips and the like.
    std::vector<int> unmanagedLooking;
    for (int i = 0; i < stack.count; ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[std::size_t(i)], nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT
            || std::find(exempt.begin(), exempt.end(), stack.children[i]) != exempt.end())
            continue;
        if (!attributes->override_redirect)
            stack.managed[std::size_t(i)] = true;
        else if (!madeHere(c, stack.children[i]))
            unmanagedLooking.push_back(i);
    }
    // Such a window is a frame when it holds a window of the window manager's client list.
    if (!unmanagedLooking.empty()) {
        const std::vector<uint32_t> clients = cardinalsOrAtoms(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        std::vector<xcb_query_tree_cookie_t> trees;
        if (!clients.empty()) {
            for (const int i : unmanagedLooking)
                trees.push_back(xcb_query_tree(c, stack.children[i]));
        }
        for (std::size_t k = 0; k < trees.size(); ++k) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, trees[k], nullptr));
            if (!tree)
                continue;
            const xcb_window_t* inside = xcb_query_tree_children(tree.get());
            const int insideCount = xcb_query_tree_children_length(tree.get());
            stack.managed[std::size_t(unmanagedLooking[k])] = std::any_of(inside, inside + insideCount, [&](xcb_window_t w) {
                return std::find(clients.begin(), clients.end(), w) != clients.end();
            });
        }
    }
    for (int i = 0; i < stack.count; ++i) {
        if (stack.managed[std::size_t(i)])
            stack.topManaged = i;
    }
    return stack;
}

// Restacks `ours` (override-redirect windows, kept in their present order) right above the
// topmost mapped managed window of the root, frames in `exempt` left out; with
// `onlyWhenCovered`, only when such a window stands above one of `ours`. Whether anything was
// restacked.
bool restackAboveManaged(xcb_connection_t* c, std::vector<xcb_window_t> ours, const std::vector<xcb_window_t>& exempt,
                         bool onlyWhenCovered)
{
    const RootStack stack = readRootStack(c, exempt);
    if (stack.topManaged < 0)
        return false;
    std::erase_if(ours, [&](xcb_window_t window) { return stack.indexOf(window) < 0; });
    if (ours.empty())
        return false;
    std::sort(ours.begin(), ours.end(),
              [&](xcb_window_t a, xcb_window_t b) { return stack.indexOf(a) < stack.indexOf(b); });
    if (onlyWhenCovered && stack.indexOf(ours.front()) > stack.topManaged)
        return false;
    xcb_window_t sibling = stack.children[stack.topManaged];
    for (const xcb_window_t window : ours) {
        const uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        sibling = window;
    }
    xcb_flush(c);
    return true;
}

// Puts those of `ours` that stand above the highest of the `raised` managed windows right under
// it, keeping their order.
void coverByRaised(xcb_connection_t* c, std::vector<xcb_window_t> ours, const QList<quint32>& raised)
{
    const RootStack stack = readRootStack(c, {});
    int highest = -1;
    for (const quint32 window : raised) {
        if (const int index = stack.indexOf(window); index >= 0 && stack.managed[std::size_t(index)])
            highest = std::max(highest, index);
    }
    if (highest < 0)
        return;
    const xcb_window_t frame = stack.children[highest];
    std::erase_if(ours, [&](xcb_window_t window) { return stack.indexOf(window) <= highest; });
    // From the top down, each right under the one before.
    std::sort(ours.begin(), ours.end(),
              [&](xcb_window_t a, xcb_window_t b) { return stack.indexOf(a) > stack.indexOf(b); });
    xcb_window_t sibling = frame;
    for (const xcb_window_t window : ours) {
        const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        sibling = window;
    }
    xcb_flush(c);
}

} // namespace

class StackKeeper::Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(StackKeeper& keeper)
        : keeper_(keeper)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Only managed windows (frames) coming up or restacked matter: override-redirect
        // windows (menus, tooltips, the kept windows and their stand-ins) may stand above.
        // Frames a window manager makes override-redirect (i3) count too; the program's own
        // override-redirect windows never do. Whether a window is managed is read at the check.
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
            if (map->event != map->window && !(map->override_redirect && madeHere(c, map->window)))
                keeper_.managedRestacked(map->window, XCB_WINDOW_NONE, QRect(), true);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
            if (configure->event != configure->window
                && !(configure->override_redirect && madeHere(c, configure->window)))
                keeper_.managedRestacked(configure->window, configure->above_sibling,
                                         QRect(configure->x, configure->y, configure->width, configure->height),
                                         false);
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto* circulate = static_cast<const xcb_circulate_notify_event_t*>(message);
            if (circulate->event != circulate->window)
                keeper_.queueCheck();
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (keeper_.activeAtom_ != 0 && property->atom == keeper_.activeAtom_ && property->window == defaultRoot(c))
                keeper_.queueActiveCheck();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    StackKeeper& keeper_;
};

StackKeeper& StackKeeper::shared()
{
    static StackKeeper* keeper = new StackKeeper;
    return *keeper;
}

StackKeeper::StackKeeper() = default;

StackKeeper::~StackKeeper()
{
    followTurns(false);
    delete presses_;
    watchRoot(false);
    if (filter_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(filter_);
    delete filter_;
}

void StackKeeper::keep(QWindow* window, bool floating)
{
    forget(window);
    if (!window)
        return;
    (floating ? kept_ : normal_).append(window);
    queueCheck();
    watchRoot(true);
    followTurns(!normal_.isEmpty());
}

void StackKeeper::forget(QWindow* window)
{
    kept_.removeAll(nullptr);
    kept_.removeAll(window);
    normal_.removeAll(nullptr);
    normal_.removeAll(window);
    watchRoot(!kept_.isEmpty() || !normal_.isEmpty());
    followTurns(!normal_.isEmpty());
}

void StackKeeper::followTurns(bool follow)
{
    xcb_connection_t* c = connection();
    if (!c || follow == (activeAtom_ != 0))
        return;
    if (!follow) {
        activeAtom_ = 0;
        if (presses_)
            presses_->stop();
        if (qGuiApp)
            qGuiApp->removeEventFilter(this);
        return;
    }
    // Presses in the program's own windows never reach the watch below.
    qGuiApp->installEventFilter(this);
    if (!presses_) {
        presses_ = new pellorin::ScreenInputWatch(pellorin::ScreenInputWatch::Scope::buttons);
        connect(presses_, &pellorin::ScreenInputWatch::pressed, this, &StackKeeper::pressedElsewhere);
    }
    presses_->start();
    // The root's property changes reach the program anyway (Qt asks for them); the window active
    // now is no turn.
    activeAtom_ = atom(c, "_NET_ACTIVE_WINDOW");
    const std::vector<uint32_t> active = cardinalsOrAtoms(c, defaultRoot(c), activeAtom_, XCB_ATOM_WINDOW);
    active_ = active.empty() ? 0 : active.front();
}

bool StackKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // A press in one of the program's own managed top-level windows (not a panel, a menu or a
    // tooltip), as Qt hands it to the window before its widgets.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() && !normal_.isEmpty()) {
        const auto* window = static_cast<QWindow*>(watched);
        const Qt::WindowType type = window->type();
        if (window->parent() == nullptr && (type == Qt::Window || type == Qt::Dialog)
            && !window->flags().testFlag(Qt::BypassWindowManagerHint) && nativeWindow(window) != XCB_WINDOW_NONE) {
            if (const quint32 frame = rootChildOf(nativeWindow(window)); frame != XCB_WINDOW_NONE) {
                raised_.removeAll(frame);
                raised_.append(frame);
                queueCheck();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void StackKeeper::pressedElsewhere(int press)
{
    xcb_connection_t* c = connection();
    if (!c || press == pellorin::ScreenInputWatch::scroll)
        return;
    // The client window under the pointer, followed down through the frames around it.
    const std::vector<uint32_t> clients = cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    xcb_window_t window = defaultRoot(c);
    for (int depth = 0; depth < 8; ++depth) {
        const Reply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
        if (!pointer || pointer->child == XCB_WINDOW_NONE)
            return;
        window = pointer->child;
        if (std::find(clients.begin(), clients.end(), window) != clients.end()) {
            turnedTo(window);
            return;
        }
    }
}

void StackKeeper::queueActiveCheck()
{
    if (activeCheckQueued_)
        return;
    activeCheckQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        activeCheckQueued_ = false;
        checkActive();
    });
}

void StackKeeper::checkActive()
{
    xcb_connection_t* c = connection();
    if (!c || activeAtom_ == 0)
        return;
    const std::vector<uint32_t> active = cardinalsOrAtoms(c, defaultRoot(c), activeAtom_, XCB_ATOM_WINDOW);
    const xcb_window_t window = active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.front();
    // The focus coming back to the window that had it before one of the program's (a flyout
    // closing) is no turn.
    if (window == XCB_WINDOW_NONE || window == active_ || madeHere(c, window))
        return;
    active_ = window;
    turnedTo(window);
}

void StackKeeper::turnedTo(quint32 client)
{
    xcb_connection_t* c = connection();
    if (!c || normal_.isEmpty() || madeHere(c, client))
        return;
    // The desktop and panels stay where the window manager keeps them.
    const std::vector<uint32_t> types = cardinalsOrAtoms(c, client, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    for (const uint32_t type : types) {
        if (type == atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP") || type == atom(c, "_NET_WM_WINDOW_TYPE_DOCK"))
            return;
    }
    const quint32 frame = rootChildOf(client);
    if (frame == XCB_WINDOW_NONE)
        return;
    raised_.removeAll(frame);
    raised_.append(frame);
    queueCheck();
}

void StackKeeper::managedRestacked(quint32 window, quint32 sibling, const QRect& frame, bool mapped)
{
    // A window restacked onto another sibling, or configured without moving (a window manager
    // raising a window that is on top already), came up; one sent to the very bottom (a
    // desktop window lowered) did not.
    const auto known = seen_.constFind(window);
    const bool raised = mapped
        || (known != seen_.constEnd() && sibling != XCB_WINDOW_NONE
            && (known->sibling != sibling || known->frame == frame));
    if (!mapped)
        seen_.insert(window, Seen{sibling, frame});
    if (raised && !normal_.isEmpty()) {
        raised_.removeAll(window);
        raised_.append(window);
    }
    queueCheck();
}

void StackKeeper::leaveAbove(QWindow* window)
{
    leftAbove_.removeAll(nullptr);
    if (window && !leftAbove_.contains(window))
        leftAbove_.append(window);
}

void StackKeeper::watchRoot(bool watch)
{
    xcb_connection_t* c = connection();
    if (!c || watch == watchingRoot_)
        return;
    if (watch && !filter_ && qGuiApp) {
        filter_ = new Filter(*this);
        qGuiApp->installNativeEventFilter(filter_);
    }
    watchingRoot_ = selectRootStacking(watch) && watch;
}

void StackKeeper::queueCheck()
{
    if (checkQueued_ || !connection())
        return;
    checkQueued_ = true;
    // A burst of restacks (a window manager restacking many frames) costs one round.
    QTimer::singleShot(0, this, [this] {
        checkQueued_ = false;
        check();
    });
}

namespace {

std::vector<xcb_window_t> framesOf(const QList<QPointer<QWindow>>& windows)
{
    std::vector<xcb_window_t> frames;
    for (const QPointer<QWindow>& window : windows) {
        if (window && window->isVisible()) {
            if (const xcb_window_t frame = rootChildOf(nativeWindow(window)); frame != XCB_WINDOW_NONE)
                frames.push_back(frame);
        }
    }
    return frames;
}

} // namespace

void StackKeeper::check()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const auto shown = [](const QList<QPointer<QWindow>>& windows) {
        std::vector<xcb_window_t> ids;
        for (const QPointer<QWindow>& window : windows) {
            if (window && window->isVisible() && nativeWindow(window) != XCB_WINDOW_NONE)
                ids.push_back(nativeWindow(window));
        }
        return ids;
    };
    const std::vector<xcb_window_t> floating = shown(kept_);
    if (!floating.empty())
        restackAboveManaged(c, floating, framesOf(leftAbove_), true);
    // The windows raised since the last check come over the normal ones, the last raised on
    // top.
    const QList<quint32> raised = std::exchange(raised_, {});
    const std::vector<xcb_window_t> normal = shown(normal_);
    if (normal.empty() || raised.isEmpty())
        return;
    coverByRaised(c, normal, raised);
}

void StackKeeper::raiseAboveManaged(QWindow* window, bool always)
{
    xcb_connection_t* c = connection();
    if (!c || !window || nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    if (!restackAboveManaged(c, {nativeWindow(window)}, framesOf(leftAbove_), !always)
        && readRootStack(c, framesOf(leftAbove_)).topManaged < 0) {
        // No managed window at all: simply on top.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, nativeWindow(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c);
    }
}

} // namespace pellorin::X11Window
