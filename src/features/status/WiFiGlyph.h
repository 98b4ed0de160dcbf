#pragma once

#include "features/status/WiFiState.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pellorin {

// The Wi-Fi symbol of the status card and flyout: a dot and two arcs lit by the signal, and a
// slash when Wi-Fi is off or missing.
namespace WiFiGlyph {

enum class Part { dot, inner, outer, slash };

// 0 when not connected; connected with no RSSI or from -67 dBm: 3; from -78: 2; else 1.
int level(const WiFiState& state);
// Off or missing.
bool showsSlash(const WiFiState& state);
// A part's filled outline on a grid of the rectangle's width / 26 from its top left.
QPainterPath partPath(Part part, const QRectF& rect);
// Draws the glyph fitted into `frame` at the aspect ratio 1.3, centred.
void paint(QPainter& painter, const QRectF& frame, const WiFiState& state, const QColor& ink);

} // namespace WiFiGlyph

} // namespace pellorin
