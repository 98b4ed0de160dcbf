#pragma once

#include "features/focus/model/TaskLayout.h"
#include "store/coding/Json.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"
#include "store/model/DockFont.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"
#include "store/model/StickyLayout.h"

#include <set>
#include <vector>

namespace pellorin {

// Everything about the dock itself: size, look and face, which cards it shows in what order,
// its edge and behaviour, how the application shows itself, and a few remembered flyout
// layout choices.
struct AppearanceSettings {
    // Every card but focus, clock, habits, hydration and notes.
    static const std::set<DockCard>& defaultHiddenCards();

    double dockScale = 0.375;
    ThemeChoice theme = ThemeChoice::dark;
    DockFont dockFont = DockFont::plexMono;
    std::vector<DockCard> cardOrder = defaultCardOrder();
    std::set<DockCard> hiddenCards = defaultHiddenCards();
    FlyoutSize flyoutSize = FlyoutSize::regular;
    bool taskCalendarOpen = false;
    TaskLayout taskLayout = TaskLayout::list;
    bool hydrationHistoryOpen = false;
    StickyLayout stickyLayout = StickyLayout::sheet;
    bool showsSettingsHandle = true;
    bool showsMenuBarIcon = true;
    bool showsDockIcon = false;
    DockEdge dockEdge = DockEdge::left;
    bool autoHidesDock = false;
    bool floatsAboveWindows = false;
    bool optionDragMovesDock = true;
    double dockOffset = 0;

    // The cards of `cardOrder` that are not hidden, in that order.
    std::vector<DockCard> visibleCards() const;

    // Reads a stored object and repairs it: every card exactly once in the order, newly
    // known cards hidden when they are hidden by default, at least one card shown, at least
    // one way back to the settings, a supported edge. Throws DecodingError for the values
    // that fail the whole file.
    static AppearanceSettings fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const AppearanceSettings&) const = default;
};

} // namespace pellorin
