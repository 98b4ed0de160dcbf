#pragma once

class QBoxLayout;

namespace pellorin {

class FlyoutLazyColumn;
class FlyoutScrollList;

namespace kit {

// Stands `column`, with its rows, at `index` of `layout` (-1: at the end): inside a new scroll
// list `listHeight` high when `scrolling`, else straight in the layout with every row made.
// `list` is the scroll list the column stands in now, if any: it is taken apart and replaced
// by the new one, or by null. The moved rows read their look and size again.
void placeLazyColumn(FlyoutLazyColumn* column, FlyoutScrollList*& list, QBoxLayout* layout, int index,
                     bool scrolling, double listHeight, bool startAtEnd);

} // namespace kit

} // namespace pellorin
