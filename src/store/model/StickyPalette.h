#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace pellorin {

// An opaque sRGB colour, 0 to 255 per channel.
struct StickyColour {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const StickyColour&) const = default;
};

// The papers a sticky and the clipboard card are drawn on, and the inks written on them. A
// colour index names a paper: -1 follows the dock's look, 0 to 8 name a paper of the palette,
// and any other value is wrapped into it where it is used.
struct StickyPalette {
    // The papers, in index order.
    static constexpr std::array<StickyColour, 9> paperColours{{
        {227, 197, 103}, // Yellow
        {227, 155, 123}, // Orange
        {222, 139, 139}, // Pink
        {147, 192, 142}, // Green
        {134, 179, 209}, // Blue
        {174, 155, 209}, // Violet
        {240, 237, 230}, // White
        {168, 165, 160}, // Grey
        {26, 26, 28},    // Black
    }};
    static constexpr std::int64_t paperCount = static_cast<std::int64_t>(paperColours.size());
    static constexpr std::int64_t followDockLook = -1;

    static constexpr StickyColour darkInk{30, 26, 20};
    static constexpr StickyColour lightInk{244, 241, 234};

    // Keeps -1; wraps any other value into 0 to 8 (9 gives 0, -2 gives 7, -10 gives 8).
    static constexpr std::int64_t wrapColorIndex(std::int64_t index)
    {
        if (index == followDockLook)
            return index;
        return ((index % paperCount) + paperCount) % paperCount;
    }

    // The paper a colour index shows: -1 follows the look (Black on dark looks, White on light ones).
    static int paperIndex(std::int64_t colorIndex, bool darkLook);
    // Colour, translated name and ink of the paper at an index, wrapped by the positive modulo
    // (so -1 gives Black).
    static StickyColour paperColour(std::int64_t index);
    static QString paperName(std::int64_t index);
    static StickyColour ink(std::int64_t paperIndex);
    // The untranslated paper names, in index order.
    static const std::array<const char*, 9>& paperNames();
};

} // namespace pellorin
