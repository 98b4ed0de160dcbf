/*
 * Pins the shared accent colours, the gradient built from two of them, and the arithmetic that
 * blends one colour channel. The colours and the gradient are reached through functions that
 * return references, so callers share one object.
 */
#include "dock/AccentColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace pellorin;

TEST(AccentColors, SharedColoursAreOpaqueSrgb)
{
    // qRgb sets alpha to 255, so comparing it with rgba() also fails for a colour that is not
    // opaque.
    struct Row {
        std::string name;
        std::function<const QColor&()> colour;
        QRgb rgb;
    };
    const std::vector<Row> rows{
        {"accentColor", &accentColor, qRgb(28, 121, 255)},
        {"accentGradientTopColor", &accentGradientTopColor, qRgb(0, 104, 254)},
        {"hydrationCyanColor", &hydrationCyanColor, qRgb(0, 225, 255)},
        {"hydrationBlueColor", &hydrationBlueColor, qRgb(27, 121, 255)},
        {"warningAmberColor", &warningAmberColor, qRgb(255, 179, 64)},
        {"alertRedColor", &alertRedColor, qRgb(255, 69, 58)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.colour().rgba(), row.rgb) << row.name;
        // Equal addresses from two calls show that the function hands out one lasting object.
        EXPECT_EQ(&row.colour(), &row.colour()) << row.name << " is made once";
    }
}

TEST(AccentColors, AccentGradientRunsFromTheTopColourDownToTheAccent)
{
    // In ObjectMode the points are fractions of the painted shape, so x = 0.5 at both ends with y
    // from 0 to 1 runs straight down at any size.
    const QLinearGradient& gradient = accentGradient();
    EXPECT_EQ(gradient.coordinateMode(), QGradient::ObjectMode);
    EXPECT_EQ(gradient.start(), QPointF(0.5, 0));
    EXPECT_EQ(gradient.finalStop(), QPointF(0.5, 1));
    // Must stop the test here on a wrong count, as the lines below index both stops.
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_EQ(gradient.stops()[0], QGradientStop(0, accentGradientTopColor()));
    EXPECT_EQ(gradient.stops()[1], QGradientStop(1, accentColor()));
}

TEST(AccentColors, ChannelBlendMovesOneChannelByTheFraction)
{
    struct Row {
        int shift;
        std::uint32_t a;
        std::uint32_t b;
        double t;
        double expected;
    };
    // The result is (a + (b - a) * t) / 255 for the byte found at the shift. Red goes from 0x1C =
    // 28 to 0, so half way is 14; from 100 to 0 with t = 2 it is 100 - 200 = -100. Shift -4 turns
    // 0x12 into 0x120, whose low byte is 0x20 = 32.
    const std::vector<Row> rows{
        {16, 0x1C79FF, 0x00E1FF, 0.5, 14.0 / 255},   // red half way
        {8, 0x1C79FF, 0x00E1FF, 0, 121.0 / 255},     // green of a
        {8, 0x1C79FF, 0x00E1FF, 1, 225.0 / 255},     // green of b
        {0, 0x1C79FF, 0x000000, 0.25, 191.25 / 255}, // blue
        {16, 0x000000, 0x640000, 1.5, 150.0 / 255},  // t is not clamped
        {16, 0x640000, 0x000000, 2, -100.0 / 255},
        {24, 0xFF1C79FF, 0x00000000, 0, 1},          // the byte above red is still a channel
        {32, 0xFFFFFFFF, 0xFFFFFFFF, 0.5, 0},        // shifted out entirely
        {40, 0xFFFFFFFF, 0x00000000, 0.5, 0},
        {-4, 0x000012, 0x000000, 0, 32.0 / 255},     // moved left, as far as it stays in 32 bits
        {-40, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(colorChannelBlend(row.shift, row.a, row.b, row.t), row.expected)
            << "shift " << row.shift << ", t " << row.t;
}
