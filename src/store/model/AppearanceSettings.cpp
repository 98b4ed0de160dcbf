/*
 * Converts between the stored appearance object and AppearanceSettings. On reading, the card lists
 * pass through as raw names first, then as known cards, and both forms are needed to rebuild the
 * order and the hidden set. Repairs that depend on several values run only once those values are
 * read, so the order of steps in fromJson matters. Writing puts out the complete card order, which
 * the next reading relies on to tell cards the file knew from newer ones.
 */
#include "store/model/AppearanceSettings.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace pellorin {

namespace {

// Rejects only what is not a string. A string that names no card passes here and is dropped later
// by knownCards, so ["clock", "foo"] keeps clock while ["clock", 5] throws.
std::string readName(const Json& value)
{
    if (!value.is_string())
        throw DecodingError("expected a card name");
    return value.get<std::string>();
}

// The names stored under `key` as they stand, unknown ones included; missing gives none.
std::vector<std::string> readNames(const Json& object, std::string_view key)
{
    return coding::valueOr(object, key, std::vector<std::string>{},
                           [](const Json& names) { return coding::readArray(names, readName); });
}

// Keeps the order and any duplicates of the names; normalizedOrder or the std::set at the caller
// removes the duplicates.
std::vector<DockCard> knownCards(const std::vector<std::string>& names)
{
    std::vector<DockCard> cards;
    for (const std::string& name : names) {
        if (const auto card = enumFromRaw<DockCard>(name))
            cards.push_back(*card);
    }
    return cards;
}

bool readFlag(const Json& object, std::string_view key, bool fallback)
{
    return coding::valueOr(object, key, fallback, coding::readBool);
}

} // namespace

const std::set<DockCard>& AppearanceSettings::defaultHiddenCards()
{
    // Built once, on first use, and then shared by reference. With 17 cards and five exceptions it
    // holds 12.
    static const std::set<DockCard> cards = [] {
        std::set<DockCard> hidden;
        for (const DockCard card : allCases<DockCard>()) {
            if (card != DockCard::focus && card != DockCard::clock && card != DockCard::habits
                && card != DockCard::hydration && card != DockCard::notes)
                hidden.insert(card);
        }
        return hidden;
    }();
    return cards;
}

std::vector<DockCard> AppearanceSettings::visibleCards() const
{
    // Walks cardOrder rather than all cards, so a card missing from the order is not shown even
    // when it is not hidden.
    std::vector<DockCard> visible;
    std::copy_if(cardOrder.begin(), cardOrder.end(), std::back_inserter(visible),
                 [this](DockCard card) { return !hiddenCards.contains(card); });
    return visible;
}

AppearanceSettings AppearanceSettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    AppearanceSettings settings;

    // The fallbacks in this function repeat the member initializers in the header. Change both
    // together, or an object lacking a member would read differently from a default-made
    // AppearanceSettings.
    settings.dockScale = coding::valueOr(object, "dockScale", 0.375, coding::readDouble);
    settings.theme = coding::valueOr(object, "theme", ThemeChoice::dark, decodeThemeChoice);
    settings.dockFont = coding::valueOr(object, "dockFont", DockFont::plexMono, decodeEnum<DockFont>);
    // The raw names are kept because normalizedOrder adds every absent card: afterwards cardOrder
    // can no longer tell which cards the file named.
    const std::vector<std::string> orderNames = readNames(object, "cardOrder");
    const std::vector<std::string> hiddenNames = readNames(object, "hiddenCards");

    // Unknown names drop out; every card ends up in the order exactly once.
    settings.cardOrder = normalizedOrder(knownCards(orderNames));
    const std::vector<DockCard> hidden = knownCards(hiddenNames);
    settings.hiddenCards = std::set<DockCard>(hidden.begin(), hidden.end());
    // A card the stored order did not name (one added since the file was written) starts
    // hidden when it is hidden by default; cards the order names keep their visibility.
    for (const DockCard card : defaultHiddenCards()) {
        // With a stored order of ["clock", "battery"] and nothing hidden, battery stays visible,
        // while weather, hidden by default and not named, is hidden. Without a stored order all 12
        // default cards are hidden.
        if (std::find(orderNames.begin(), orderNames.end(), rawValue(card)) == orderNames.end())
            settings.hiddenCards.insert(card);
    }
    // Has to follow the loop above, which may hide the last visible cards. The set holds no
    // duplicates, so equal sizes mean that every card is hidden; clearing it shows all of them,
    // not just the default ones.
    if (settings.hiddenCards.size() == enumCaseCount<DockCard>())
        settings.hiddenCards.clear();

    settings.flyoutSize = coding::lenient(object, "flyoutSize", FlyoutSize::regular, decodeEnum<FlyoutSize>);
    settings.taskCalendarOpen = readFlag(object, "taskCalendarOpen", false);
    settings.taskLayout = coding::lenient(object, "taskLayout", TaskLayout::list, decodeEnum<TaskLayout>);
    settings.hydrationHistoryOpen = readFlag(object, "hydrationHistoryOpen", false);
    settings.stickyLayout = coding::lenient(object, "stickyLayout", StickyLayout::sheet, decodeEnum<StickyLayout>);
    settings.showsSettingsHandle = readFlag(object, "showsSettingsHandle", true);
    settings.showsMenuBarIcon = readFlag(object, "showsMenuBarIcon", true);
    settings.showsDockIcon = readFlag(object, "showsDockIcon", false);
    settings.autoHidesDock = readFlag(object, "autoHidesDock", false);
    settings.floatsAboveWindows = readFlag(object, "floatsAboveWindows", false);
    settings.optionDragMovesDock = readFlag(object, "optionDragMovesDock", true);
    settings.dockOffset = coding::valueOr(object, "dockOffset", 0.0, coding::readDouble);

    // Keep a way back to the settings.
    if (!settings.showsSettingsHandle && !settings.showsMenuBarIcon && !settings.showsDockIcon)
        settings.showsMenuBarIcon = true;

    // Top and bottom are still valid DockEdge names and decode as such; the check against
    // supportedEdges is what turns them into left.
    const DockEdge edge = coding::lenient(object, "dockEdge", DockEdge::left, decodeEnum<DockEdge>);
    const auto supported = supportedEdges();
    settings.dockEdge = std::find(supported.begin(), supported.end(), edge) != supported.end() ? edge : DockEdge::left;

    return settings;
}

Json AppearanceSettings::toJson() const
{
    // The set iterates in declaration order, so equal settings write their hidden cards in the
    // same order.
    Json hidden = Json::array();
    for (const DockCard card : hiddenCards)
        hidden.push_back(encodeEnum(card));

    Json object = Json::object();
    object["dockScale"] = coding::writeDouble(dockScale);
    object["theme"] = encodeEnum(theme);
    object["dockFont"] = encodeEnum(dockFont);
    object["flyoutSize"] = encodeEnum(flyoutSize);
    // Hidden cards are written here too. A default-hidden card the user has revealed stays visible
    // on the next reading only because its name is in this list.
    object["cardOrder"] = coding::writeArray(cardOrder, encodeEnum<DockCard>);
    object["hiddenCards"] = hidden;
    object["taskCalendarOpen"] = taskCalendarOpen;
    object["taskLayout"] = encodeEnum(taskLayout);
    object["hydrationHistoryOpen"] = hydrationHistoryOpen;
    object["stickyLayout"] = encodeEnum(stickyLayout);
    object["showsSettingsHandle"] = showsSettingsHandle;
    object["showsMenuBarIcon"] = showsMenuBarIcon;
    object["showsDockIcon"] = showsDockIcon;
    object["dockEdge"] = encodeEnum(dockEdge);
    object["autoHidesDock"] = autoHidesDock;
    object["floatsAboveWindows"] = floatsAboveWindows;
    object["optionDragMovesDock"] = optionDragMovesDock;
    object["dockOffset"] = coding::writeDouble(dockOffset);
    return object;
}

} // namespace pellorin
