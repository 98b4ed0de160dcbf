#pragma once

#include "store/model/FlyoutKind.h"

class QWidget;

namespace pellorin {

class AppStore;
class FlyoutController;

// The flyout switch: the content of each kind's flyout, made afresh each time the flyout's
// panel is built, for `store`, hosted by `owner`.
QWidget* makeFlyoutContent(FlyoutKind kind, AppStore& store, FlyoutController& owner);

} // namespace pellorin
