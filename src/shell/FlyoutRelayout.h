#pragma once

#include "store/model/FlyoutKind.h"

#include <QString>

#include <functional>

namespace pellorin {

class AppStore;
class FlyoutController;
class RelayoutTrigger;

// What makes each kind's open flyout measure itself again, besides a change of the flyout size
// (which every flyout follows): a key made of the things its height depends on, read from the
// store. None for a kind whose height follows nothing else.
std::function<QString()> relayoutKey(FlyoutKind kind, const AppStore& store);

// Makes the kind's trigger, owned by `controller`, watching the store and asking the
// controller to relayout when the key changes; none for a kind without a key.
RelayoutTrigger* installRelayoutTrigger(FlyoutKind kind, AppStore& store, FlyoutController& controller);

} // namespace pellorin
