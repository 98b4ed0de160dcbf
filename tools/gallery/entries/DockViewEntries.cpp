/*
 * Registers four gallery pictures of the dock: the cards a default state shows and the full set of
 * cards, each at scale 0.375 and 0.8. Each factory builds its own DockSample when called.
 */
#include "DockSample.h"
#include "GalleryEntry.h"

namespace {

using namespace pellorin;
using pellorin::gallery::DockSample;

std::vector<DockCard> defaultCards()
{
    // Read from a fresh AppState, so these pictures follow the app's defaults when those change.
    return AppState().appearance.visibleCards();
}

std::vector<DockCard> everyCard()
{
    // Copied into a vector because both card helpers return one.
    const auto all = allCases<DockCard>();
    return {all.begin(), all.end()};
}

} // namespace

PELLORIN_GALLERY_ENTRY(dockDefaultSmall, {"dock-default-0.375", "dock",
                                          [] { return std::make_unique<DockSample>(defaultCards(), 0.375); }, {},
                                          false});
PELLORIN_GALLERY_ENTRY(dockDefaultLarge, {"dock-default-0.8", "dock",
                                          [] { return std::make_unique<DockSample>(defaultCards(), 0.8); }, {},
                                          false});
PELLORIN_GALLERY_ENTRY(dockEverySmall, {"dock-all-0.375", "dock",
                                        [] { return std::make_unique<DockSample>(everyCard(), 0.375); }, {}, false});
PELLORIN_GALLERY_ENTRY(dockEveryLarge, {"dock-all-0.8", "dock",
                                        [] { return std::make_unique<DockSample>(everyCard(), 0.8); }, {}, false});
