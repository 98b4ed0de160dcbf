#pragma once

#include "dock/DockPalette.h"

#include <QColor>

// The text and chart tones the battery and System flyouts share, by look.
namespace pellorin::StatusTones {

// White at 68 % (74 % on glass) on dark looks, light ink at 66 % on light ones.
QColor secondary(const DockPalette& palette);
// White at 55 % (60 % on glass), light ink at 50 %.
QColor tertiary(const DockPalette& palette);
// White at 85 %, light ink at 75 %: bars of charts and meters.
QColor barFill(const DockPalette& palette);
// White at 9 % (16 % on glass), light ink at 10 %: the 100 % line over a chart.
QColor gridLine(const DockPalette& palette);
// White at 40 % (45 % on glass), light ink at 35 %: wired memory.
QColor wiredFill(const DockPalette& palette);

} // namespace pellorin::StatusTones
