/*
 * Picks light ink or white at an opacity that follows the palette's look; the three named tones
 * only pass their triples to taskTone, so a change there reaches all of them.
 */
#include "features/focus/TaskTones.h"

#include "flyout/FlyoutKit.h"

namespace pellorin {

QColor taskTone(const DockPalette& palette, double light, double dark, double glass)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(dark, glass));
    return kit::lightInk(light);
}

QColor faintTone(const DockPalette& palette)
{
    return taskTone(palette, 0.35, 0.40, 0.45);
}

QColor quietTone(const DockPalette& palette)
{
    return taskTone(palette, 0.50, 0.55, 0.60);
}

QColor softTone(const DockPalette& palette)
{
    return taskTone(palette, 0.66, 0.68, 0.74);
}

} // namespace pellorin
