#pragma once

#include <vector>

class QWidget;

namespace pellorin {

// Puts sibling widgets among their parent's children in the order given, the order in which
// assistive technology reads them (a widget's accessible children follow its children). Only
// where that order differs are they restacked: each raised in turn, so they also stack in it,
// the last on top.
void keepReadingOrder(const std::vector<QWidget*>& siblings);

} // namespace pellorin
