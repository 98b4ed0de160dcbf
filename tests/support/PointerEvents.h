#pragma once

// Pointer crossings sent straight to a widget, for hover behaviour on the offscreen platform,
// where no real pointer moves.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QPointF>
#include <QWidget>

namespace pellorin::test {

// Tells `widget` the pointer came in at `at`, in the widget's coordinates.
inline void sendEnter(QWidget* widget, QPointF at)
{
    QEnterEvent enter(at, at, at);
    QCoreApplication::sendEvent(widget, &enter);
}

// Tells `widget` the pointer left it.
inline void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace pellorin::test
