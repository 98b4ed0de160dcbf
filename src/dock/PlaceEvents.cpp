/*
 * Tests the event's type alone, so a Resize counts even if the widget ends up unmoved.
 */
#include "dock/PlaceEvents.h"

#include <QEvent>

namespace pellorin {

bool changesPlace(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        return true;
    default:
        return false;
    }
}

} // namespace pellorin
