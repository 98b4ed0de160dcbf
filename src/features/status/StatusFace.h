#pragma once

#include "dock/BackdropInk.h"
#include "features/status/WiFiState.h"
#include "features/status/model/BatteryState.h"
#include "store/model/DockFont.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pellorin {

class RollingText;

// The status card's face: a charge gauge drawn as a capsule outline open at the bottom, the
// charge label and the Wi-Fi glyph in it and four charge dots in its gap. It morphs from the
// wide capsule (ringness 0) to the ring (ringness 1); every metric is interpolated by it.
// Lengths are in points times the scale.
namespace StatusFace {

struct Metrics {
    double width, height, gap, stroke, rowPadding, rowOffset, figureSize, percentSize, boltSize, plugSize,
        glyphWidth, dotDiameter, dotSpacing, faceWidth, faceHeight;
};
Metrics metrics(double ringness);

// The lit dots of a battery: none without one or below 1 %, else 4 × the charge rounded, 1…4.
int litDots(const BatteryState& power);
// How far below the face centre the dot row sits, for an outline of this size and gap.
double dotRowOffset(double width, double height, double gap);
// The gauge's colour: accent while charging, red below 10 %, amber to 19 %, else the ink.
QColor ringColor(const BatteryState& power, const QColor& ink);

// The outline in `rect`, open at the bottom centre over `gap`, drawn clockwise from the gap's
// left end to its right end; `fraction` (0…1) trims it from that start.
QPainterPath outlinePath(const QRectF& rect, double gap, double fraction = 1);

struct Look {
    double ringness = 0;
    BatteryState power;
    WiFiState network;
    bool showsCharge = true;
    bool showsWiFi = true;
    double lit = 0;          // 0…1, hover
    QColor ink = Qt::white;
    double fill = 0;         // the gauge's fill, 0…1 (animated by the owner)
    double chargeShown = 1;  // 0…1: the label fades and grows from 0.6
    double wifiShown = 1;    // likewise the glyph
    const RollingText* figures = nullptr;
};

// Draws the face centred in `rect`.
void paint(QPainter& painter, const QRectF& rect, double scale, DockFont face, const Look& look);

} // namespace StatusFace

} // namespace pellorin
