#pragma once

#include <QColor>
#include <QLinearGradient>

#include <cstdint>

namespace pellorin {

// The fixed colours shared by every look, all opaque sRGB. Each is made once, on first use,
// and handed out by reference.

// 28/121/255: the accent of cards, flyouts and controls.
const QColor& accentColor();
// 0/104/254: the top stop of the accent gradient.
const QColor& accentGradientTopColor();
// accentGradientTopColor at the top centre to accentColor at the bottom centre of whatever
// it fills (object-bounding coordinates, so it suits any shape it is used as a brush on).
const QLinearGradient& accentGradient();
// 0/225/255: water on the dark looks, and the hydration history.
const QColor& hydrationCyanColor();
// 27/121/255: the hydration history.
const QColor& hydrationBlueColor();
// 255/179/64: warnings on the dark looks and on the device and expenses views.
const QColor& warningAmberColor();
// 255/69/58: alert marks.
const QColor& alertRedColor();

// One channel of the blend of two 0xRRGGBB colours, from 0 to 1: the channel at `shift`
// (16 red, 8 green, 0 blue) of a, moved the fraction t towards that of b. t is not clamped.
// A shift of 32 or more reads 0 from both colours; a negative shift reads the bits moved
// left by its magnitude, so it too never reads past the 32 bits.
double colorChannelBlend(int shift, std::uint32_t a, std::uint32_t b, double t);

} // namespace pellorin
