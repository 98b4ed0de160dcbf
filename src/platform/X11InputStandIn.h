#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

class QWindow;

namespace pellorin::X11Window {

// Takes the pointer for a shaped window where its bounding shape cuts its input away.
//
// On X11 a window takes the pointer only inside its bounding shape, whatever its input shape
// says: a panel cut to its painted bodies (without a compositor) would lose the transparent
// parts that should still take hovering and clicks. The stand-in is an input-only window of
// the window's size, kept right under it in the stacking order (under the window manager's
// frame, if any) and taking the pointer in `region`. Where the window itself shows, it takes
// the pointer as before; elsewhere in `region` the stand-in does, and every crossing, motion,
// press and release it gets is handed to Qt as the window's own, so that the widgets see one
// window. The pointer shape over the stand-in follows the window's cursor.
//
// Off the xcb platform nothing happens.
class InputStandIn final : public QObject {
    Q_OBJECT

public:
    explicit InputStandIn(QWindow* window);
    ~InputStandIn() override;

    // Where the stand-in takes the pointer, in the window's logical pixels; empty: nowhere
    // (it is unmapped). It shows only while the window is visible.
    void setRegion(const QRegion& region);
    QRegion region() const { return region_; }

    // The stand-in's X window (0 while it has none), for checks.
    quint32 windowId() const { return id_; }
    // The window a stand-in takes the pointer for (null for another X window).
    static QWindow* standingFor(quint32 windowId);

private:
    class Filter;
    friend class Filter;

    // Follows the window: its place and size on the screen, its place in the stacking order
    // and whether it is mapped; queued, so that a burst of changes costs one round.
    void queueSync();
    void sync();
    // `keepWatchingRoot`: the root's structure is still followed (a frame yet to be mapped).
    void unmap(bool keepWatchingRoot = false);
    void followCursor();
    // Reads an event of the X server; true when it is consumed.
    bool handle(void* event);

    QPointer<QWindow> window_;
    quint32 id_ = 0;
    // The window's ancestor among the root's children: the window manager's frame, or the
    // window itself.
    quint32 topLevel_ = 0;
    QRegion region_;
    bool mapped_ = false;
    bool syncQueued_ = false;
    bool watchingRoot_ = false;
    int cursorShape_ = -1;
    quint32 cursor_ = 0;
    Filter* filter_ = nullptr;
};

} // namespace pellorin::X11Window
