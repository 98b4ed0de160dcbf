/*
 * Keeps a window's X11 bounding shape in step with the outlines of its visible views. Show and
 * resize events reshape at once, while outline and compositor changes go through a zero-interval
 * timer that folds a burst of them into one pass. Both ways end in reshape(), which sends a shape
 * only when it differs from the last one.
 */
#include "dock/WindowShape.h"

#include "dock/PanelOutline.h"
#include "platform/X11Window.h"

#include <QEvent>
#include <QWidget>

namespace pellorin {

WindowShape::WindowShape(QWidget* window) : QObject(window), window_(window)
{
    reshape_.setSingleShot(true);
    reshape_.setInterval(0);
    connect(&reshape_, &QTimer::timeout, this, &WindowShape::reshape);
    connect(&X11Window::CompositorWatch::shared(), &X11Window::CompositorWatch::changed, this,
            &WindowShape::outlinesChanged);
    window_->installEventFilter(this);
}

WindowShape* WindowShape::of(QWidget* window)
{
    return window ? window->findChild<WindowShape*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void WindowShape::outlinesChanged()
{
    if (!reshape_.isActive())
        reshape_.start();
}

bool WindowShape::eventFilter(QObject* watched, QEvent* event)
{
    // Before the window is mapped, so that it never shows unshaped.
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        reshape();
    return QObject::eventFilter(watched, event);
}

void WindowShape::reshape()
{
    // A direct call from the event filter also does the work of a pending timer.
    reshape_.stop();
    if (!window_->windowHandle() || !X11Window::available())
        return;
    QRegion shape;
    if (!X11Window::compositorPresent(window_->windowHandle())) {
        const QList<PanelOutline*> outlines = outlinesIn(window_);
        for (const PanelOutline* outline : outlines) {
            // Visibility is asked relative to the window, so views already count in a pass that
            // runs before the window itself is shown.
            QWidget* widget = outline->widget();
            if (widget->isVisibleTo(window_))
                shape += outline->pixelsAt(widget->mapTo(window_, QPoint(0, 0)));
        }
        // Outlines that cover nothing show nothing (an empty shape would show everything).
        if (shape.isEmpty() && !outlines.isEmpty())
            shape = QRegion(-1, -1, 1, 1);
    }
    if (shape == shape_)
        return;
    shape_ = shape;
    X11Window::setBoundingShape(window_->windowHandle(), shape);
}

} // namespace pellorin
