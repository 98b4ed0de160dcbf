/*
 * Turns a stored colour index and a theme into the colours a sticky is drawn with. The index is
 * first resolved to a paper, from which the ink and, on some themes, the edge follow.
 */
#include "flyout/StickyLook.h"

#include "dock/DockPalette.h"
#include "store/coding/WholeNumber.h"

namespace pellorin {

QColor toColor(StickyColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

StickyLook StickyLook::of(std::int64_t colorIndex, DockTheme theme)
{
    const DockPalette palette(theme);
    // The dark flag takes part in choosing the paper; ink and paper then share this one index, so
    // they stay matched.
    const int index = StickyPalette::paperIndex(colorIndex, palette.isDark());
    const StickyColour paper = StickyPalette::paperColour(index);
    StickyLook look;
    look.paper = toColor(paper);
    look.ink = toColor(StickyPalette::ink(index));
    switch (theme) {
    case DockTheme::dark:
    case DockTheme::light: {
        // Scales each channel separately: 200 becomes 156.
        const auto darken = [](int channel) { return static_cast<int>(roundedWhole(0.78 * channel)); };
        look.edge = QColor(darken(paper.red), darken(paper.green), darken(paper.blue));
        break;
    }
    case DockTheme::flat:
    case DockTheme::flatWhite:
        look.edge = look.paper;
        break;
    case DockTheme::glass:
    case DockTheme::flatGlass:
        // Only the paper turns translucent here; the ink keeps its full opacity.
        look.paper.setAlphaF(0.88f);
        look.edge = QColor(255, 255, 255);
        look.edge.setAlphaF(0.3f);
        break;
    }
    return look;
}

} // namespace pellorin
