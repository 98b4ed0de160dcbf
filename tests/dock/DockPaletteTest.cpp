/*
 * Compares what DockPalette returns for its looks with tables of expected colours, flags, tints
 * and gradients. In the colour and gradient tables a row pairs an accessor of the palette with its
 * expected values; a loop builds the palette, calls the accessor and passes the result to
 * expectColor. The columns of the six-value tables follow the order of looks, so they must change
 * together. The last test goes one step earlier and checks which look AppStore::resolveTheme picks
 * for a choice.
 */
#include "dock/DockPalette.h"

#include "dock/AccentColors.h"
#include "store/AppStore.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace pellorin;

namespace {

// A colour as the looks' tables write it: sRGB components and an opacity.
struct Expected {
    int red;
    int green;
    int blue;
    double opacity = 1;
};

Expected C(int red, int green, int blue, double opacity = 1)
{
    return {red, green, blue, opacity};
}
Expected W(double opacity = 1)
{
    return C(255, 255, 255, opacity);
}
Expected B(double opacity = 1)
{
    return C(0, 0, 0, opacity);
}
Expected L(double opacity = 1) // light ink
{
    return C(22, 24, 28, opacity);
}
// expectColor skips the components at opacity 0, so the zeros here stand for no particular colour.
const Expected clear{0, 0, 0, 0};

// The order matters twice: MembersHoldTheirColourInEveryLook matches perLook[i] to looks[i], and
// TintsTakeTheOpacityOfTheirLook finds its columns, in this same order, by the enum's own value. A
// new look needs a column in each of these tables.
constexpr std::array<DockTheme, 6> looks{DockTheme::dark,      DockTheme::light, DockTheme::flat,
                                         DockTheme::flatWhite, DockTheme::glass, DockTheme::flatGlass};

std::string describe(const QColor& color)
{
    return QStringLiteral("%1/%2/%3 at %4")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF())
        .toStdString();
}

void expectColor(const QColor& actual, const Expected& expected, const std::string& where)
{
    // QColor keeps 16 bits per channel, so 0.55 comes back within about 0.00001. An opacity
    // rounded to 8 bits would give 140 / 255 = 0.5490, off by about 0.001, and fail.
    EXPECT_NEAR(actual.alphaF(), expected.opacity, 1e-4) << where << ": " << describe(actual);
    // A fully transparent colour shows nothing, so its red, green and blue may be anything.
    if (expected.opacity == 0)
        return;
    EXPECT_EQ(actual.red(), expected.red) << where << ": " << describe(actual);
    EXPECT_EQ(actual.green(), expected.green) << where << ": " << describe(actual);
    EXPECT_EQ(actual.blue(), expected.blue) << where << ": " << describe(actual);
}

std::string lookName(DockTheme theme)
{
    return std::string(rawValue(theme));
}

} // namespace

TEST(DockPalette, MembersHoldTheirColourInEveryLook)
{
    struct Row {
        std::string member;
        std::function<QColor(const DockPalette&)> colour;
        // A row with fewer than six entries still compiles: the rest become opaque black, from
        // zeros and the default opacity of 1, and would pass wherever black is the right answer.
        std::array<Expected, 6> perLook; // dark, light, flat, flatWhite, glass, flatGlass
    };
    // The accessors are member function pointers, which std::function calls on the palette passed
    // in. In panelTint, for example, dark is black at 0.55, light is white at 0.72 and both glass
    // looks are black at 0.20, while the two flat looks take an opaque grey.
    const std::vector<Row> rows{
        {"ink", &DockPalette::ink, {W(), L(), W(), L(), W(), W()}},
        {"cardFill", &DockPalette::cardFill, {B(), W(), B(), C(255, 255, 255), W(0.10), W(0.12)}},
        {"cardStroke",
         &DockPalette::cardStroke,
         {C(33, 33, 33), C(226, 228, 232), C(38, 38, 38), C(221, 221, 225), W(0.22), W(0.18)}},
        {"cardHighlight", &DockPalette::cardHighlight, {W(0.50), L(0.06), clear, clear, W(0.45), clear}},
        {"track", &DockPalette::track, {W(0.05), L(0.06), C(38, 38, 38), C(230, 230, 234), W(0.12), W(0.12)}},
        {"controlHoverFill",
         &DockPalette::controlHoverFill,
         {B(0.65), W(0.75), B(), C(255, 255, 255), W(0.10), W(0.10)}},
        {"fieldFillFocused",
         &DockPalette::fieldFillFocused,
         {B(0.35), W(), C(38, 38, 38), C(255, 255, 255), B(0.14), B(0.14)}},
        {"rowFillHovered",
         &DockPalette::rowFillHovered,
         {W(0.12), L(0.09), C(40, 40, 40), C(250, 250, 251), W(0.16), W(0.16)}},
        {"controlStrokeHovered",
         &DockPalette::controlStrokeHovered,
         {W(0.24), L(0.20), C(74, 74, 74), C(200, 200, 205), W(0.34), W(0.34)}},
        {"panelStroke",
         &DockPalette::panelStroke,
         {B(), L(0.14), C(46, 46, 46), C(214, 214, 218), W(0.26), W(0.26)}},
        {"dockRim", &DockPalette::dockRim, {B(), L(0.10), W(0.14), W(0.45), W(0.28), W(0.28)}},
        {"focusWell",
         &DockPalette::focusWell,
         {B(0.50), L(0.05), C(20, 20, 20), C(240, 240, 242), B(0.18), B(0.18)}},
        {"colonGlyph",
         &DockPalette::colonGlyph,
         {C(98, 98, 98), C(166, 170, 178), C(122, 122, 122), C(166, 170, 178), W(0.45), W(0.45)}},
        {"privacySwitchOff",
         &DockPalette::privacySwitchOff,
         {W(0.22), L(0.20), C(71, 71, 71), C(201, 201, 207), W(0.85), W(0.60)}},
        {"privacySwitchWell",
         &DockPalette::privacySwitchWell,
         {C(17, 17, 17), C(215, 218, 225), C(19, 19, 19), C(214, 214, 221), B(0.30), B(0.26)}},
        {"secondHand",
         &DockPalette::secondHand,
         {C(28, 121, 255), C(28, 121, 255), C(28, 121, 255), C(28, 121, 255), W(), W()}},
        {"water",
         &DockPalette::water,
         {C(0, 225, 255), C(0, 121, 184), C(0, 225, 255), C(0, 121, 184), C(0, 225, 255), C(0, 225, 255)}},
        {"warning",
         &DockPalette::warning,
         {C(255, 179, 64), C(168, 95, 0), C(255, 179, 64), C(168, 95, 0), C(255, 179, 64), C(255, 179, 64)}},
        {"panelTint",
         &DockPalette::panelTint,
         {B(0.55), W(0.72), C(13, 13, 13), C(245, 245, 247), B(0.20), B(0.20)}},
        {"calloutTint",
         &DockPalette::calloutTint,
         {B(0.92), W(0.95), C(13, 13, 13), C(245, 245, 247), B(0.30), B(0.30)}},
        {"veilFill",
         &DockPalette::veilFill,
         {B(0.76), W(0.86), C(13, 13, 13, 0.86), C(218, 218, 223, 0.86), B(0.55), B(0.55)}},
        {"veilFillHovered",
         &DockPalette::veilFillHovered,
         {B(0.82), W(0.92), C(13, 13, 13, 0.92), C(218, 218, 223, 0.92), B(0.62), B(0.62)}},
    };
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < looks.size(); ++i)
            expectColor(row.colour(DockPalette(looks[i])), row.perLook[i], row.member + " on " + lookName(looks[i]));
    }
}

TEST(DockPalette, FlagsFollowTheLook)
{
    struct Row {
        DockTheme theme;
        bool isDark;
        bool isGlass;
        bool isFlatOrGlass;
        double shadowStrength;
    };
    // Both glass looks count as dark, and isFlatOrGlass covers them along with the two flat ones.
    // Just dark and light have a shadow strength above 0, and light's is the weaker.
    const std::vector<Row> rows{
        {DockTheme::dark, true, false, false, 1.0},   {DockTheme::light, false, false, false, 0.55},
        {DockTheme::flat, true, false, true, 0},      {DockTheme::flatWhite, false, false, true, 0},
        {DockTheme::glass, true, true, true, 0},      {DockTheme::flatGlass, true, true, true, 0},
    };
    for (const Row& row : rows) {
        const DockPalette palette(row.theme);
        SCOPED_TRACE(lookName(row.theme));
        EXPECT_EQ(palette.isDark(), row.isDark);
        EXPECT_EQ(palette.colorScheme(), row.isDark ? ColorScheme::dark : ColorScheme::light);
        EXPECT_EQ(palette.isGlass(), row.isGlass);
        EXPECT_EQ(palette.isFlatOrGlass(), row.isFlatOrGlass);
        EXPECT_DOUBLE_EQ(palette.shadowStrength(), row.shadowStrength);
        // The second value applies on the glass looks, the first on the others, flat ones
        // included.
        EXPECT_DOUBLE_EQ(palette.opacity(0.55, 0.6), row.isGlass ? 0.6 : 0.55);
    }
}

TEST(DockPalette, TintsTakeTheOpacityOfTheirLook)
{
    for (DockTheme theme : looks) {
        const DockPalette palette(theme);
        const std::string look = lookName(theme);
        // The three arguments are the opacities for dark, light and glass. The flat looks use none
        // of them: they stay opaque greys.
        const std::array<Expected, 6> material{B(0.1), W(0.2), C(13, 13, 13), C(245, 245, 247), B(0.3), B(0.3)};
        // Here the flat looks do take an opacity, and it is the second argument on both, even on
        // flat, which is a dark look: C(13, 13, 13, 0.2), not 0.1.
        const std::array<Expected, 6> veil{B(0.1), W(0.2), C(13, 13, 13, 0.2), C(218, 218, 223, 0.2), B(0.3), B(0.3)};
        // The enum value is the index, so this holds only while DockTheme counts from 0 in the
        // order of looks.
        expectColor(palette.materialTint(0.1, 0.2, 0.3), material[std::size_t(theme)], "materialTint on " + look);
        expectColor(palette.veilTint(0.1, 0.2, 0.3), veil[std::size_t(theme)], "veilTint on " + look);
    }
}

TEST(DockPalette, GradientsRunTopToBottomThroughTheirStops)
{
    struct Row {
        std::string member;
        std::function<QLinearGradient(const DockPalette&)> gradient;
        DockTheme theme;
        std::vector<std::pair<double, Expected>> stops;
    };
    // An even tint still comes as a gradient, with two stops of equal colour, as wash does on
    // flat. The dark wash has three stops: opacity 0.25 at both ends and 0.50 just past the
    // middle.
    const std::vector<Row> rows{
        {"wash", &DockPalette::wash, DockTheme::dark, {{0, B(0.25)}, {0.50481, B(0.50)}, {1, B(0.25)}}},
        {"wash", &DockPalette::wash, DockTheme::light, {{0, W(0.45)}, {0.50481, W(0.70)}, {1, W(0.45)}}},
        {"wash", &DockPalette::wash, DockTheme::flat, {{0, B(0.14)}, {1, B(0.14)}}},
        {"wash", &DockPalette::wash, DockTheme::glass, {{0, W(0.06)}, {1, B(0.06)}}},
        {"wash", &DockPalette::wash, DockTheme::flatGlass, {{0, W(0.04)}, {1, W(0.04)}}},
        {"pillGradient", &DockPalette::pillGradient, DockTheme::dark, {{0, B()}, {1, C(60, 60, 60)}}},
        {"pillGradient", &DockPalette::pillGradient, DockTheme::flatWhite, {{0, C(240, 240, 242)}, {1, C(240, 240, 242)}}},
        {"pillGradient", &DockPalette::pillGradient, DockTheme::glass, {{0, W(0.18)}, {1, W(0.06)}}},
        {"badgeSheen", &DockPalette::badgeSheen, DockTheme::flat, {{0, W(0.26)}, {1, W(0.09)}}},
        {"badgeSheen", &DockPalette::badgeSheen, DockTheme::flatWhite, {{0, L(0.10)}, {1, L(0.03)}}},
        {"privacySwitchFace", &DockPalette::privacySwitchFace, DockTheme::light, {{0, C(255, 255, 255)}, {1, C(244, 245, 248)}}},
        {"privacySwitchFace", &DockPalette::privacySwitchFace, DockTheme::flatGlass, {{0, W(0.78)}, {1, W(0.56)}}},
    };
    for (const Row& row : rows) {
        const std::string where = row.member + " on " + lookName(row.theme);
        const QLinearGradient gradient = row.gradient(DockPalette(row.theme));
        // In ObjectMode, 0 to 1 spans the box of the shape being filled, so (0.5, 0) to (0.5, 1)
        // runs down its full height at any size. In the default logical mode the same points would
        // be one unit apart.
        EXPECT_EQ(gradient.coordinateMode(), QGradient::ObjectMode) << where;
        EXPECT_EQ(gradient.start(), QPointF(0.5, 0)) << where;
        EXPECT_EQ(gradient.finalStop(), QPointF(0.5, 1)) << where;
        const QGradientStops stops = gradient.stops();
        // The loop below reads stops by the row's index, so a wrong count has to end the test
        // here.
        ASSERT_EQ(stops.size(), qsizetype(row.stops.size())) << where;
        for (std::size_t i = 0; i < row.stops.size(); ++i) {
            EXPECT_NEAR(stops[qsizetype(i)].first, row.stops[i].first, 1e-9) << where;
            expectColor(stops[qsizetype(i)].second, row.stops[i].second, where + " stop " + std::to_string(i));
        }
    }
}

// The look a choice resolves to has the palette the desktop asks for: the system choice
// is dark exactly when the desktop is, every other choice is its own look either way.
TEST(DockPalette, ResolvedChoicesGiveTheirLooksPalette)
{
    for (ThemeChoice choice : allCases<ThemeChoice>()) {
        for (bool systemIsDark : {false, true}) {
            const DockTheme resolved = AppStore::resolveTheme(choice, systemIsDark);
            SCOPED_TRACE(std::string(rawValue(choice)) + (systemIsDark ? " on a dark desktop" : " on a light one"));
            if (choice == ThemeChoice::system) {
                // Together with the next check and the flags tested above, this leaves one look
                // for each desktop: dark when it is dark, light when it is not.
                EXPECT_EQ(DockPalette(resolved).isDark(), systemIsDark);
                EXPECT_FALSE(DockPalette(resolved).isFlatOrGlass());
            } else {
                // The look and the choice are different enum types, so they are matched by their
                // raw text.
                EXPECT_EQ(rawValue(resolved), rawValue(choice));
            }
        }
    }
}
