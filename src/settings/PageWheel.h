#pragma once

class QScrollArea;
class QWidget;

namespace pellorin {

// Makes the wheel over `page`'s sliders, menus and number fields scroll `scroll` (the page's
// scroll area) instead of changing their value: a page scrolled past a control never changes
// a setting. Controls added to `page` later are covered too.
void routeWheelToPage(QWidget* page, QScrollArea* scroll);

} // namespace pellorin
