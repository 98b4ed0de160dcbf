#pragma once

#include "dock/BackdropInk.h"
#include "features/status/model/BatteryState.h"
#include "store/model/DockFont.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace pellorin {

class RollingText;

// The battery drawn as a body with a charge bar and a cap: the bar fills with the charge and
// turns amber or red when low and blue while charging, with the charge in figures inside it
// and a bolt while charging. Every length is in points times `scale`.
namespace BatteryGlyph {

inline constexpr double bodyWidth = 162;
inline constexpr double bodyHeight = 72;
inline constexpr double capGap = 2;
inline constexpr double capWidth = 9;
inline constexpr double capHeight = 26;
inline constexpr double width = bodyWidth + capGap + capWidth;

// The pen colour of an ink: black for dark ink, white for light.
QColor inkColor(BackdropInk ink);
// The bar's colour: accent while charging, alert red below 10 %, warning amber from 10 to
// 19 %, else the ink.
QColor fillColor(const BatteryState& state, BackdropInk ink);
// The bar's width in points (before scaling): the charge clamped to 0…100 % of 150, at
// least 2.
double barWidth(std::int64_t percentage);
// The colour of the figures where they lie over the bar.
QColor figuresOverBarColor(const BatteryState& state, BackdropInk ink);

struct Look {
    BatteryState state;
    bool showsPercentage = true;
    double lit = 0;      // 0 at rest to 1 while the card is hovered
    BackdropInk ink = BackdropInk::light;
    double barWidth = 2; // points before scaling; animated by the owner
    const RollingText* figures = nullptr; // the charge figures; none draws the plain text
    double figuresShown = 1; // 0 to 1: the figures fade and grow from 0.7 as they appear
};

// Draws the glyph with its top left corner at `origin`.
void paint(QPainter& painter, QPointF origin, double scale, DockFont face, const Look& look);

} // namespace BatteryGlyph

} // namespace pellorin
