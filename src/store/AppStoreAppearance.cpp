// The dock's own settings: cards and their order, size, look, edge and behaviour, the ways
// back in to Settings, and the layout choices flyouts remember.

#include "store/AppStore.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pellorin {

namespace {

constexpr double kMinDockScale = 0.35;
constexpr double kMaxDockScale = 0.8;

// A change that puts `value` into one field of the appearance settings.
template <class Field>
auto assign(Field AppearanceSettings::*field, Field value)
{
    // The body copies the captured value into the field, as captures of a non-mutable lambda are
    // const. applyChange runs it on a copy of the state; the unnamed Date is its clock reading,
    // which these settings do not need.
    return [field, value = std::move(value)](AppState& state, Date) { state.appearance.*field = value; };
}

// The guard asked before applyChange: an equal value costs one field comparison, not a copy and
// comparison of the whole state. Field is deduced from both arguments, so the value must have
// exactly the field's type.
template <class Field>
bool differs(const AppStore& store, Field AppearanceSettings::*field, const Field& value)
{
    return !(store.state().appearance.*field == value);
}

// Turning a way back in off needs another one to stay on; turning one on always works.
bool acceptsWayBackIn(const AppStore& store, bool AppearanceSettings::*flag, bool shows)
{
    // The count still includes the flag being turned off: at 2 one remains afterwards, at 1 the
    // request is refused. A flag already off may be refused here too, which changes nothing.
    if (!shows && store.waysBackInCount() < 2)
        return false;
    return differs(store, flag, shows);
}

} // namespace

void AppStore::setDockScale(double scale)
{
    // NaN needs its own case: every comparison with it is false, so std::clamp would hand it back,
    // and it would then differ from any stored scale. Infinities clamp to the nearer limit.
    const double clamped = std::isnan(scale) ? kMinDockScale : std::clamp(scale, kMinDockScale, kMaxDockScale);
    if (differs(*this, &AppearanceSettings::dockScale, clamped))
        applyChange(assign(&AppearanceSettings::dockScale, clamped));
}

void AppStore::setDockOffset(double offset)
{
    // An offset that is not a finite number could never be written to the state file, and
    // every later save would fail with it: keep the stored offset.
    if (!std::isfinite(offset))
        return;
    // Offsets are stored as whole numbers, halves rounded away from zero: 12.4 becomes 12 and
    // -12.5 becomes -13. Small movements that round to the stored offset therefore write nothing.
    const double rounded = std::round(offset);
    if (differs(*this, &AppearanceSettings::dockOffset, rounded))
        applyChange(assign(&AppearanceSettings::dockOffset, rounded));
}

void AppStore::setTheme(ThemeChoice theme)
{
    // The choice is stored as made, `system` included; resolvedTheme turns it into a look each
    // time it is read.
    if (differs(*this, &AppearanceSettings::theme, theme))
        applyChange(assign(&AppearanceSettings::theme, theme));
}

void AppStore::setDockFont(DockFont font)
{
    if (differs(*this, &AppearanceSettings::dockFont, font))
        applyChange(assign(&AppearanceSettings::dockFont, font));
}

void AppStore::setFlyoutSize(FlyoutSize size)
{
    if (differs(*this, &AppearanceSettings::flyoutSize, size))
        applyChange(assign(&AppearanceSettings::flyoutSize, size));
}

void AppStore::setStickyLayout(StickyLayout layout)
{
    if (differs(*this, &AppearanceSettings::stickyLayout, layout))
        applyChange(assign(&AppearanceSettings::stickyLayout, layout));
}

void AppStore::setTaskLayout(TaskLayout layout)
{
    if (differs(*this, &AppearanceSettings::taskLayout, layout))
        applyChange(assign(&AppearanceSettings::taskLayout, layout));
}

void AppStore::setTaskCalendarOpen(bool open)
{
    if (differs(*this, &AppearanceSettings::taskCalendarOpen, open))
        applyChange(assign(&AppearanceSettings::taskCalendarOpen, open));
}

void AppStore::setHydrationHistoryOpen(bool open)
{
    if (differs(*this, &AppearanceSettings::hydrationHistoryOpen, open))
        applyChange(assign(&AppearanceSettings::hydrationHistoryOpen, open));
}

void AppStore::setDockEdge(DockEdge edge)
{
    if (differs(*this, &AppearanceSettings::dockEdge, edge))
        applyChange(assign(&AppearanceSettings::dockEdge, edge));
}

void AppStore::setAutoHidesDock(bool hides)
{
    if (differs(*this, &AppearanceSettings::autoHidesDock, hides))
        applyChange(assign(&AppearanceSettings::autoHidesDock, hides));
}

void AppStore::setFloatsAboveWindows(bool floats)
{
    if (differs(*this, &AppearanceSettings::floatsAboveWindows, floats))
        applyChange(assign(&AppearanceSettings::floatsAboveWindows, floats));
}

void AppStore::setOptionDragMovesDock(bool moves)
{
    if (differs(*this, &AppearanceSettings::optionDragMovesDock, moves))
        applyChange(assign(&AppearanceSettings::optionDragMovesDock, moves));
}

void AppStore::setShowsSettingsHandle(bool shows)
{
    // This flag and the two below go through acceptsWayBackIn rather than differs alone; with the
    // plain guard the last way back in could be turned off.
    if (acceptsWayBackIn(*this, &AppearanceSettings::showsSettingsHandle, shows))
        applyChange(assign(&AppearanceSettings::showsSettingsHandle, shows));
}

void AppStore::setShowsMenuBarIcon(bool shows)
{
    if (acceptsWayBackIn(*this, &AppearanceSettings::showsMenuBarIcon, shows))
        applyChange(assign(&AppearanceSettings::showsMenuBarIcon, shows));
}

void AppStore::setShowsDockIcon(bool shows)
{
    if (acceptsWayBackIn(*this, &AppearanceSettings::showsDockIcon, shows))
        applyChange(assign(&AppearanceSettings::showsDockIcon, shows));
}

// Each flag adds 0 or 1. A further way back in must be added to this sum, and its setter must use
// acceptsWayBackIn, or the limit no longer holds.
int AppStore::waysBackInCount() const
{
    const AppearanceSettings& appearance = state_.appearance;
    return int(appearance.showsSettingsHandle) + int(appearance.showsMenuBarIcon) + int(appearance.showsDockIcon);
}

void AppStore::moveCard(DockCard card, std::int64_t toVisibleIndex)
{
    const std::vector<DockCard> visible = state_.appearance.visibleCards();
    const auto found = std::find(visible.begin(), visible.end(), card);
    // A card that is not visible cannot be moved. Past this point the list holds at least one
    // card, so `last` is 0 or more and the clamp below has valid bounds.
    if (found == visible.end())
        return;
    const auto from = static_cast<std::int64_t>(std::distance(visible.begin(), found));
    const auto last = static_cast<std::int64_t>(visible.size()) - 1;
    // With three visible cards, -1 becomes 0 and 9 becomes 2.
    const std::int64_t target = std::clamp<std::int64_t>(toVisibleIndex, 0, last);
    if (target == from)
        return;

    // The card goes next to the visible card now at the target, so hidden cards keep their
    // places among the cards around them.
    const DockCard anchor = visible[static_cast<std::size_t>(target)];
    std::vector<DockCard> order = state_.appearance.cardOrder;
    // The card is taken out before the anchor is looked up, since erasing afterwards could
    // invalidate the iterator.
    std::erase(order, card);
    const auto anchorAt = std::find(order.begin(), order.end(), anchor);
    if (anchorAt == order.end())
        return;
    // Moving towards the end inserts after the anchor, moving towards the start before it. With
    // the order A, h, B, C and h hidden, A moved to 1 has anchor B and gives h, B, A, C; C moved
    // to 0 has anchor A and gives C, A, h, B.
    order.insert(from < target ? std::next(anchorAt) : anchorAt, card);
    if (order == state_.appearance.cardOrder)
        return;
    applyChange(assign(&AppearanceSettings::cardOrder, std::move(order)));
}

// Only the hidden set changes, not cardOrder, so a card shown again comes back at its place in the
// order.
void AppStore::setCard(DockCard card, bool visible)
{
    std::set<DockCard> hidden = state_.appearance.hiddenCards;
    if (visible) {
        hidden.erase(card);
    } else {
        // One card always stays on the dock.
        if (state_.appearance.visibleCards().size() < 2)
            return;
        hidden.insert(card);
    }
    // Showing a visible card or hiding a hidden one leaves the set equal, and nothing is written.
    if (hidden == state_.appearance.hiddenCards)
        return;
    applyChange(assign(&AppearanceSettings::hiddenCards, std::move(hidden)));
}

void AppStore::resetCardOrder()
{
    std::vector<DockCard> order = defaultCardOrder();
    // The order is compared before it is moved away. Hidden cards stay hidden after a reset.
    if (differs(*this, &AppearanceSettings::cardOrder, order))
        applyChange(assign(&AppearanceSettings::cardOrder, std::move(order)));
}

DockTheme AppStore::resolvedTheme() const
{
    // Calling an empty std::function throws, so it is tested first. The source is asked again at
    // each call, not remembered.
    const bool systemIsDark = systemIsDark_ && systemIsDark_();
    return resolveTheme(state_.appearance.theme, systemIsDark);
}

void AppStore::systemAppearanceChanged()
{
    announceResolvedTheme();
}

void AppStore::announceResolvedTheme()
{
    const DockTheme theme = resolvedTheme();
    // An empty optional equals no look, so the first call emits. Later, a desktop turning dark
    // while the choice is `light` resolves to the same look and emits nothing.
    if (announcedTheme_ == theme)
        return;
    // Recorded before the signal goes out, so a directly connected slot that leads back here finds
    // the look already announced.
    announcedTheme_ = theme;
    emit resolvedThemeChanged(theme);
}

DockTheme AppStore::resolveTheme(ThemeChoice choice, bool systemIsDark)
{
    // Only `system` depends on the desktop. A new ThemeChoice needs its own case here, or it falls
    // through to dark.
    switch (choice) {
    case ThemeChoice::system:
        return systemIsDark ? DockTheme::dark : DockTheme::light;
    case ThemeChoice::light:
        return DockTheme::light;
    case ThemeChoice::dark:
        return DockTheme::dark;
    case ThemeChoice::flat:
        return DockTheme::flat;
    case ThemeChoice::flatWhite:
        return DockTheme::flatWhite;
    case ThemeChoice::glass:
        return DockTheme::glass;
    case ThemeChoice::flatGlass:
        return DockTheme::flatGlass;
    }
    return DockTheme::dark;
}

} // namespace pellorin
