#pragma once

#include <functional>

class QObject;

namespace pellorin {

// Runs `step` once, in a turn of the event loop of its own, after the first widget of the
// application has painted (its frame then reaches the display before the step's work), or after
// `latestMs` when nothing paints by then (a dock that starts hidden off the screen is never
// exposed). Nothing runs when `context` is gone first.
void afterFirstFrame(QObject* context, std::function<void()> step, int latestMs = 1000);

} // namespace pellorin
