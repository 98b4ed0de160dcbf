/*
 * Gives the flyouts' shared tones as white or light ink at a set strength for the palette at hand;
 * each public function only passes its three figures to tone(), which makes the choice.
 */
#include "features/status/StatusTones.h"

#include "flyout/FlyoutKit.h"

namespace pellorin::StatusTones {

namespace {

// The figures run dark, glass, light; light looks ignore the first two.
QColor tone(const DockPalette& palette, double dark, double glass, double light)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(dark, glass));
    return kit::lightInk(light);
}

} // namespace

QColor secondary(const DockPalette& palette)
{
    return tone(palette, 0.68, 0.74, 0.66);
}

QColor tertiary(const DockPalette& palette)
{
    return tone(palette, 0.55, 0.6, 0.5);
}

QColor barFill(const DockPalette& palette)
{
    return tone(palette, 0.85, 0.85, 0.75);
}

QColor gridLine(const DockPalette& palette)
{
    return tone(palette, 0.09, 0.16, 0.1);
}

QColor wiredFill(const DockPalette& palette)
{
    return tone(palette, 0.4, 0.45, 0.35);
}

} // namespace pellorin::StatusTones
