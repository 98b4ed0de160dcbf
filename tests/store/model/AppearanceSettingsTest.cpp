/*
 * Checks how AppearanceSettings is read from JSON, repaired and written back. Reading has three
 * outcomes for a bad value: the whole decode fails, the default is taken, or the value is kept as
 * it stands. After that, the card order and hidden cards are repaired together, and one way to the
 * settings is kept open. Later tests encode settings and read them back, so they use values the
 * repairs leave alone. Most cases go through decodeAppearance() as text and are compared as whole
 * objects, which also catches a change in an unrelated field.
 */
#include "store/model/AppearanceSettings.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace pellorin;

namespace {

using C = DockCard;

// Parsing belongs to the call under test, so a case can be written as the text a file would hold.
AppearanceSettings decodeAppearance(const std::string& text)
{
    return AppearanceSettings::fromJson(parseJson(text));
}

// Keeps the order of allCases, so the result is a shortened default list and not merely the same
// set.
std::vector<C> allCardsExcept(const std::set<C>& left)
{
    std::vector<C> cards;
    for (const C card : allCases<C>()) {
        if (!left.contains(card))
            cards.push_back(card);
    }
    return cards;
}

// Names all 17 cards in default order. With it as "cardOrder" no card counts as new, so the repair
// adds nothing to the hidden cards and "hiddenCards" can be tested by itself.
const char* const allCardNames = R"(["focus", "clock", "analogClock", "battery", "status", "weather", "calendar",
    "worldClock", "system", "habits", "hydration", "notes", "stickies", "assets", "expenses", "privacy", "clipboard"])";

} // namespace

TEST(AppearanceSettings, MissingKeysTakeTheirDefaults)
{
    const AppearanceSettings defaults;
    EXPECT_EQ(decodeAppearance("{}"), defaults);
    EXPECT_EQ(defaults.hiddenCards, AppearanceSettings::defaultHiddenCards());
    EXPECT_EQ(defaults.visibleCards(), (std::vector<C>{C::focus, C::clock, C::habits, C::hydration, C::notes}));

    // Null counts as missing, key by key.
    const Json written = defaults.toJson();
    // The keys come from the encoder's own output, so a newly added key is tested here without any
    // change to the loop.
    for (auto entry = written.begin(); entry != written.end(); ++entry) {
        Json object = Json::object();
        object[entry.key()] = nullptr;
        EXPECT_EQ(AppearanceSettings::fromJson(object), defaults) << entry.key();
    }
    EXPECT_THROW(decodeAppearance("[]"), DecodingError);
    EXPECT_THROW(decodeAppearance("null"), DecodingError);
}

TEST(AppearanceSettings, BadValuesEitherFailOrFallBackPerKey)
{
    using Expect = std::function<void(AppearanceSettings&)>;
    // An empty optional means that decoding must throw. It differs from "unchanged", which is a
    // function that does nothing and expects plain defaults.
    const std::optional<Expect> fails;
    const Expect unchanged = [](AppearanceSettings&) {};
    struct Case {
        const char* key;
        const char* value;
        std::optional<Expect> expected; // none: decoding fails
    };
    // The keys differ in strictness. A theme of the wrong type fails but an unknown name falls
    // back; "dockFont" fails on both; "flyoutSize" and the layouts fall back on both. Booleans
    // must be real JSON booleans, so 1 and "true" fail. One entry of the wrong type fails a whole
    // card list, though an unknown card name is merely dropped.
    const std::vector<Case> cases{
        {"dockScale", R"("0.5")", fails},
        {"dockScale", "true", fails},
        {"dockScale", "5", [](AppearanceSettings& s) { s.dockScale = 5; }}, // not clamped
        {"theme", "3", fails},
        {"theme", "[]", fails},
        {"theme", R"("neon")", unchanged},
        {"theme", R"("Light")", unchanged},
        {"theme", R"("flatWhite")", [](AppearanceSettings& s) { s.theme = ThemeChoice::flatWhite; }},
        {"dockFont", R"("comic")", fails},
        {"dockFont", "0", fails},
        {"dockFont", R"("system")", [](AppearanceSettings& s) { s.dockFont = DockFont::system; }},
        {"cardOrder", R"("focus")", fails},
        {"cardOrder", "{}", fails},
        {"cardOrder", R"(["focus", 3])", fails},
        {"cardOrder", R"(["focus", null])", fails},
        {"hiddenCards", R"("focus")", fails},
        {"hiddenCards", R"([true])", fails},
        {"flyoutSize", R"("huge")", unchanged},
        {"flyoutSize", "2", unchanged},
        {"flyoutSize", R"("wide")", [](AppearanceSettings& s) { s.flyoutSize = FlyoutSize::wide; }},
        {"taskCalendarOpen", R"("true")", fails},
        {"taskCalendarOpen", "1", fails},
        {"taskCalendarOpen", "true", [](AppearanceSettings& s) { s.taskCalendarOpen = true; }},
        {"taskLayout", R"("grid")", unchanged},
        {"taskLayout", "{}", unchanged},
        {"taskLayout", R"("board")", [](AppearanceSettings& s) { s.taskLayout = TaskLayout::board; }},
        {"hydrationHistoryOpen", "0", fails},
        {"stickyLayout", R"("pile")", unchanged},
        {"stickyLayout", "7", unchanged},
        {"stickyLayout", R"("wall")", [](AppearanceSettings& s) { s.stickyLayout = StickyLayout::wall; }},
        {"showsSettingsHandle", R"("yes")", fails},
        {"showsMenuBarIcon", "1", fails},
        {"showsDockIcon", R"("false")", fails},
        {"autoHidesDock", "[]", fails},
        {"floatsAboveWindows", "0", fails},
        {"optionDragMovesDock", R"("true")", fails},
        {"optionDragMovesDock", "false", [](AppearanceSettings& s) { s.optionDragMovesDock = false; }},
        {"dockOffset", R"("12")", fails},
        {"dockOffset", "-12.5", [](AppearanceSettings& s) { s.dockOffset = -12.5; }},
        {"dockEdge", R"("top")", unchanged},
        {"dockEdge", R"("bottom")", unchanged},
        {"dockEdge", R"("middle")", unchanged},
        {"dockEdge", "1", unchanged},
        {"dockEdge", R"("right")", [](AppearanceSettings& s) { s.dockEdge = DockEdge::right; }},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({")") + c.key + R"(": )" + c.value + "}";
        if (!c.expected) {
            EXPECT_THROW(decodeAppearance(text), DecodingError) << text;
            continue;
        }
        // The expected value is the default with at most one field changed, so a row also fails if
        // decoding touches another field.
        AppearanceSettings expected;
        (*c.expected)(expected);
        // Catching here reports the row that threw and lets the remaining rows run; an escaping
        // exception would end the test at once.
        try {
            EXPECT_EQ(decodeAppearance(text), expected) << text;
        } catch (const DecodingError& error) {
            ADD_FAILURE() << text << " failed: " << error.what();
        }
    }
}

// Cards the stored order doesn't name are appended in default order, and those hidden by default
// become hidden. Cards it does name keep their stored visibility. If that would hide all the
// cards, none is hidden.
TEST(AppearanceSettings, CardRepairs)
{
    struct Case {
        const char* name;
        std::string json;
        std::vector<C> order;
        std::set<C> hidden;
    };
    const std::set<C> defaultHidden = AppearanceSettings::defaultHiddenCards();
    // An order from a time with fewer cards: 17 less these five leaves twelve. It is reversed next
    // so that a result in default order can't pass by chance.
    const std::vector<C> olderTwelve = allCardsExcept({C::habits, C::notes, C::stickies, C::privacy, C::clipboard});
    const std::vector<C> olderOrder{olderTwelve.rbegin(), olderTwelve.rend()};
    // The opening bracket counts as one character, so a size above 1 means a name is already there
    // and a comma is needed.
    std::string olderNames = "[";
    for (const C card : olderOrder)
        olderNames += std::string(olderNames.size() > 1 ? ", " : "") + '"' + std::string(rawValue(card)) + '"';
    olderNames += "]";
    // The five missing cards go to the end in their default order. Of these, habits and notes are
    // shown by default, so just the other three end up hidden.
    std::vector<C> olderRepaired = olderOrder;
    for (const C card : {C::habits, C::notes, C::stickies, C::privacy, C::clipboard})
        olderRepaired.push_back(card);

    // Two rows show the rule best. With "weather" as the one valid name and nothing hidden,
    // weather stays visible and the other default-hidden cards are hidden again. With the five
    // default-visible cards stored as hidden and no order, adding the twelve default-hidden ones
    // makes 17, so the hidden set is emptied.
    const std::vector<Case> cases{
        {"nothing stored", "{}", defaultCardOrder(), defaultHidden},
        {"empty order names no card", R"({"cardOrder": [], "hiddenCards": []})", defaultCardOrder(), defaultHidden},
        {"every card named", std::string(R"({"cardOrder": )") + allCardNames + "}", defaultCardOrder(), {}},
        {"older order of twelve", R"({"hiddenCards": [], "cardOrder": )" + olderNames + "}", olderRepaired,
         {C::stickies, C::privacy, C::clipboard}},
        {"duplicates and unknown names",
         R"({"cardOrder": ["notes", "focus", "notes", "sundial"]})",
         normalizedOrder({C::notes, C::focus}), defaultHidden},
        {"names compare exactly", R"({"cardOrder": ["weather", "Battery", "status "], "hiddenCards": []})",
         normalizedOrder({C::weather}),
         [&] { auto h = defaultHidden; h.erase(C::weather); return h; }()},
        {"hidden names: unknown dropped, duplicates merged",
         std::string(R"({"hiddenCards": ["clock", "clock", "ghost", "Focus"], "cardOrder": )") + allCardNames + "}",
         defaultCardOrder(), {C::clock}},
        {"all hidden after adding the defaults shows all",
         R"({"hiddenCards": ["focus", "clock", "habits", "hydration", "notes"]})", defaultCardOrder(), {}},
        {"all hidden as stored shows all",
         std::string(R"({"cardOrder": )") + allCardNames + R"(, "hiddenCards": )" + allCardNames + "}",
         defaultCardOrder(), {}},
    };
    for (const Case& c : cases) {
        const AppearanceSettings settings = decodeAppearance(c.json);
        EXPECT_EQ(settings.cardOrder, c.order) << c.name;
        EXPECT_EQ(settings.hiddenCards, c.hidden) << c.name;
    }
}

// The settings can be reached by the handle, the menu bar icon or the Dock icon. If a file turns
// off all three, the menu bar icon is switched back on; the other two are never changed.
TEST(AppearanceSettings, KeepsAWayBackToTheSettings)
{
    // Bits 1, 2 and 4 stand for handle, menu bar and Dock icon. For 5 the handle and Dock icon are
    // on, so the menu bar icon stays off; just 0 triggers the repair.
    for (int bits = 0; bits < 8; ++bits) {
        const bool handle = bits & 1, menuBar = bits & 2, dockIcon = bits & 4;
        Json object = Json::object();
        object["showsSettingsHandle"] = handle;
        object["showsMenuBarIcon"] = menuBar;
        object["showsDockIcon"] = dockIcon;
        const AppearanceSettings settings = AppearanceSettings::fromJson(object);
        EXPECT_EQ(settings.showsSettingsHandle, handle) << bits;
        EXPECT_EQ(settings.showsMenuBarIcon, menuBar || bits == 0) << bits;
        EXPECT_EQ(settings.showsDockIcon, dockIcon) << bits;
    }
}

// Sets all 18 stored fields before the round trip, so a key that is written but not read, or the
// reverse, shows up as a difference.
TEST(AppearanceSettings, EncodesEveryKeyAndReadsBackEqual)
{
    AppearanceSettings settings;
    settings.dockScale = 0.61;
    settings.theme = ThemeChoice::system;
    settings.dockFont = DockFont::system;
    // The order must be complete here. Reading appends missing cards, so a short list would not
    // come back equal.
    settings.cardOrder = normalizedOrder({C::clipboard, C::notes});
    settings.hiddenCards = {C::focus, C::weather};
    settings.flyoutSize = FlyoutSize::compact;
    settings.taskCalendarOpen = true;
    settings.taskLayout = TaskLayout::board;
    settings.hydrationHistoryOpen = true;
    settings.stickyLayout = StickyLayout::wall;
    settings.showsSettingsHandle = false;
    settings.showsMenuBarIcon = false;
    // One of the three ways to the settings has to stay on, or reading would switch on the menu
    // bar icon and break the equality.
    settings.showsDockIcon = true;
    settings.dockEdge = DockEdge::right;
    settings.autoHidesDock = true;
    settings.floatsAboveWindows = true;
    settings.optionDragMovesDock = false;
    settings.dockOffset = -140.25;

    const Json json = settings.toJson();
    EXPECT_EQ(json.size(), 18u);
    EXPECT_EQ(json["cardOrder"][0], "clipboard");
    EXPECT_EQ(json["theme"], "system");
    EXPECT_EQ(AppearanceSettings::fromJson(parseJson(dumpJson(json))), settings);
    EXPECT_EQ(AppearanceSettings::fromJson(parseJson(dumpJson(AppearanceSettings{}.toJson()))), AppearanceSettings{});

    // JSON has no form for NaN, so encoding must throw instead of writing a file that can't be
    // read back. This comes last because these settings can't be encoded any more.
    settings.dockOffset = std::nan("");
    EXPECT_THROW(settings.toJson(), EncodingError);
}

// The order is spelled out in full so that no default-hidden cards join the two lists, which
// differ just in sequence and in a repeated "battery".
TEST(AppearanceSettings, HiddenCardsCompareAsASetAndTheOrderInOrder)
{
    const std::string order = std::string(R"("cardOrder": )") + allCardNames;
    EXPECT_EQ(decodeAppearance("{" + order + R"(, "hiddenCards": ["battery", "notes", "status"]})"),
              decodeAppearance("{" + order + R"(, "hiddenCards": ["status", "battery", "notes", "battery"]})"));

    // Exchanging the first two cards leaves the same set, so the inequality can only come from
    // their positions.
    AppearanceSettings swapped;
    std::swap(swapped.cardOrder[0], swapped.cardOrder[1]);
    EXPECT_NE(swapped, AppearanceSettings{});
}

// These settings are built in memory and skip the repairs of fromJson. The order begins notes,
// battery, focus, clock; battery is no longer hidden and clock now is, so the list runs notes,
// battery, focus and then habits and hydration from the appended rest.
TEST(AppearanceSettings, VisibleCardsFollowTheOrder)
{
    AppearanceSettings settings;
    settings.cardOrder = normalizedOrder({C::notes, C::battery, C::focus});
    settings.hiddenCards = AppearanceSettings::defaultHiddenCards();
    settings.hiddenCards.erase(C::battery);
    settings.hiddenCards.insert(C::clock);
    EXPECT_EQ(settings.visibleCards(), (std::vector<C>{C::notes, C::battery, C::focus, C::habits, C::hydration}));
}
