#pragma once

#include <QPointF>

class QWidget;

namespace pellorin {

// Lets `widget` fade in over `milliseconds` with an ease-out, moved from `from` to its place
// on the way; the widget is drawn normally once it has come in.
void fadeIn(QWidget* widget, int milliseconds, QPointF from = {});

} // namespace pellorin
