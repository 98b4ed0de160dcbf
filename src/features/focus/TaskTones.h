#pragma once

#include "dock/DockPalette.h"

#include <QColor>

namespace pellorin {

// The muted tones of the task views: light ink at `light` on the light looks, white at `dark`
// on dark and flat and at `glass` on the glass looks.
QColor taskTone(const DockPalette& palette, double light, double dark, double glass);

// The recurring triples.
// Faint: done symbols, done titles, dim day numbers (35/40/45 %).
QColor faintTone(const DockPalette& palette);
// Quiet: lengths at rest, counts, muted card text (50/55/60 %).
QColor quietTone(const DockPalette& palette);
// Soft: hovered symbols, day chips, the picking banner's title (66/68/74 %).
QColor softTone(const DockPalette& palette);

} // namespace pellorin
