#pragma once

class QEvent;

namespace pellorin {

// Whether `event` may have changed where a widget stands on its window: a move, a resize, a
// show or hide, or a new parent. An event filter that keeps something in step with a
// widget's place (its outline on the panel, a shadow under it) reads it again on these.
bool changesPlace(const QEvent* event);

} // namespace pellorin
