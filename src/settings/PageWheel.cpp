/*
 * Diverts wheel events from value controls to the page's scroll bar by means of one event filter
 * installed on the page and all its descendant widgets. The filter also watches for added
 * children, so it extends itself as the page grows.
 */
#include "settings/PageWheel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace pellorin {

namespace {

// Only a control whose value the wheel would change: scroll bars keep their wheel.
bool takesWheel(const QObject* object)
{
    // This test comes first because a scroll bar is itself a QAbstractSlider and would pass the
    // next one.
    if (qobject_cast<const QScrollBar*>(object))
        return false;
    return qobject_cast<const QAbstractSlider*>(object) || qobject_cast<const QComboBox*>(object) ||
           qobject_cast<const QAbstractSpinBox*>(object);
}

class PageWheel final : public QObject {
public:
    PageWheel(QWidget* page, QScrollArea* scroll) : QObject(page), scroll_(scroll)
    {
        watch(page);
        for (QWidget* child : page->findChildren<QWidget*>())
            watch(child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // The child may still be under construction here, so it is watched whatever its class;
            // takesWheel() looks at the class only when a wheel event arrives.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                watch(child);
                for (QWidget* grandchild : child->findChildren<QWidget*>())
                    watch(grandchild);
            }
            return false;
        }
        if (event->type() == QEvent::Wheel && takesWheel(watched)) {
            // With the scroll area gone the event is still consumed, so the control's value stays
            // put.
            if (scroll_)
                QCoreApplication::sendEvent(scroll_->verticalScrollBar(), event);
            return true;
        }
        return false;
    }

private:
    void watch(QWidget* widget)
    {
        // Each widget once: a filter installed again only moves to the front.
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }

    QPointer<QScrollArea> scroll_;
};

} // namespace

void routeWheelToPage(QWidget* page, QScrollArea* scroll)
{
    // The page owns the filter as its parent, so both go together.
    new PageWheel(page, scroll);
}

} // namespace pellorin
