#pragma once

#include "dock/DockCardView.h"
#include "store/model/DockCard.h"

#include <functional>

class QWidget;

namespace pellorin {

class AppStore;

// The card switch: the view of each kind of card on the dock over `store`, with `open` as the
// action that opens the card's flyout. The dock and the widget gallery both make their cards
// here.
DockCardView* makeCardView(AppStore& store, DockCard card, std::function<void()> open, QWidget* parent);

} // namespace pellorin
