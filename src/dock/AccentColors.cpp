/*
 * Hands out the shared colours as references to function-local statics, built on first call, and
 * blends single channels of packed colours.
 */
#include "dock/AccentColors.h"

namespace pellorin {

const QColor& accentColor()
{
    static const QColor color(28, 121, 255);
    return color;
}

const QColor& accentGradientTopColor()
{
    static const QColor color(0, 104, 254);
    return color;
}

const QLinearGradient& accentGradient()
{
    static const QLinearGradient gradient = [] {
        QLinearGradient made(0.5, 0, 0.5, 1);
        made.setCoordinateMode(QGradient::ObjectMode);
        made.setColorAt(0, accentGradientTopColor());
        made.setColorAt(1, accentColor());
        return made;
    }();
    return gradient;
}

const QColor& hydrationCyanColor()
{
    static const QColor color(0, 225, 255);
    return color;
}

const QColor& hydrationBlueColor()
{
    static const QColor color(27, 121, 255);
    return color;
}

const QColor& warningAmberColor()
{
    static const QColor color(255, 179, 64);
    return color;
}

const QColor& alertRedColor()
{
    static const QColor color(255, 69, 58);
    return color;
}

double colorChannelBlend(int shift, std::uint32_t a, std::uint32_t b, double t)
{
    const auto channel = [shift](std::uint32_t packed) -> double {
        // Shifting a 32-bit value by 32 or more is undefined in C++, so those amounts are answered
        // before the shift.
        if (shift >= 32 || shift <= -32)
            return 0;
        const std::uint32_t moved = shift >= 0 ? packed >> shift : packed << -shift;
        return moved & 255u;
    };
    const double ca = channel(a);
    const double cb = channel(b);
    // With shift 8, 0x1C79FF and 0x00E1FF give 121 and 225; t = 0.5 makes 173 / 255, about 0.68. A
    // t outside 0 to 1 can carry the result past that range.
    return (ca + t * (cb - ca)) / 255.0;
}

} // namespace pellorin
