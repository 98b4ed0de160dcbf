#include "dock/RightClick.h"

#include "dock/ViewEnvironment.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace pellorin {

RightClick::RightClick(QWidget* widget, std::function<void()> action)
    : QObject(widget), widget_(widget), action_(std::move(action))
{
    watch(widget_);
}

void RightClick::setAction(std::function<void()> action)
{
    action_ = std::move(action);
}

// The press goes to the deepest widget under the pointer, so the whole tree is watched;
// widgets added later are picked up as they arrive. Only QObject calls are made here: a
// child being removed may be half destroyed already.
void RightClick::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QWidget* child : object->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void RightClick::unwatch(QObject* object)
{
    object->removeEventFilter(this);
    for (QObject* child : object->findChildren<QObject*>())
        child->removeEventFilter(this);
}

bool RightClick::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child != nullptr && child->isWidgetType())
            watch(child);
        break;
    case QEvent::ChildRemoved:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child != nullptr)
            unwatch(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton
            || ViewEnvironment::of(widget_).widgetPreview)
            break;
        if (event->type() != QEvent::MouseButtonRelease) {
            // A copy, in case the action replaces the one it runs from.
            const std::function<void()> action = action_;
            if (action)
                action();
        }
        return true;
    }
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse
            && !ViewEnvironment::of(widget_).widgetPreview)
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pellorin
