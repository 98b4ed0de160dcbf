#pragma once

#include "store/model/DockEdge.h"

class QWidget;

namespace pellorin {

class AppStore;
class CalloutPresence;

// The contents of the two callouts beside the dock, each with its transparent margin of 64
// points: the task callout, which shows its bubble while `presence` says so, and the hydration
// callout, for a dock on `edge` laid out at `scale`.
QWidget* makeTaskCallout(AppStore& store, CalloutPresence& presence, DockEdge edge, double scale,
                         QWidget* parent = nullptr);
QWidget* makeHydrationCallout(AppStore& store, DockEdge edge, double scale, QWidget* parent = nullptr);

} // namespace pellorin
