/*
 * Turns a Wi-Fi state into a symbol made of filled vector outlines. paint() fits a 1.3:1 box into
 * the frame, asks level() how many of the three signal parts are lit and fills each outline from
 * partPath(), then adds the slash when showsSlash() says so. Nothing is kept between calls, so the
 * same state, frame and ink give the same picture.
 */
#include "features/status/WiFiGlyph.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace pellorin::WiFiGlyph {

int level(const WiFiState& state)
{
    if (!state.isConnected)
        return 0;
    // A connected state without a reading counts as full strength. With one, -67 gives 3, -70
    // gives 2 and -79 gives 1, so a connected glyph has at least its dot lit.
    if (!state.rssi || *state.rssi >= -67)
        return 3;
    if (*state.rssi >= -78)
        return 2;
    return 1;
}

bool showsSlash(const WiFiState& state)
{
    return !state.isPresent || !state.isPoweredOn;
}

QPainterPath partPath(Part part, const QRectF& rect)
{
    const double u = rect.width() / 26;
    const QPointF o = rect.topLeft();
    QPainterPath path;
    switch (part) {
    case Part::dot:
        path.addEllipse(QRectF(o.x() + 10.4 * u, o.y() + 13.6 * u, 5.2 * u, 5.2 * u));
        return path;
    case Part::inner:
    case Part::outer: {
        const double radius = (part == Part::inner ? 8 : 14) * u;
        const QPointF centre(o.x() + 13 * u, o.y() + 18 * u);
        QPainterPath arc;
        // 225° to 315° measured clockwise on screen: Qt's angles run the other way.
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        arc.arcMoveTo(box, 135);
        arc.arcTo(box, 135, -90);
        QPainterPathStroker stroker;
        stroker.setWidth(3.2 * u);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::MiterJoin);
        stroker.setMiterLimit(10);
        return stroker.createStroke(arc);
    }
    case Part::slash: {
        QPainterPath line;
        line.moveTo(o.x() + 3 * u, o.y() + 2 * u);
        line.lineTo(o.x() + 23 * u, o.y() + 19 * u);
        QPainterPathStroker stroker;
        stroker.setWidth(2.6 * u);
        stroker.setCapStyle(Qt::RoundCap);
        return stroker.createStroke(line);
    }
    }
    return path;
}

void paint(QPainter& painter, const QRectF& frame, const WiFiState& state, const QColor& ink)
{
    // The width is tried first: a 26 x 30 frame gives 26 x 20, while a 26 x 10 frame is too low
    // and gives 13 x 10.
    double width = frame.width();
    double height = width / 1.3;
    if (height > frame.height()) {
        height = frame.height();
        width = height * 1.3;
    }
    const QRectF box(frame.center().x() - width / 2, frame.center().y() - height / 2, width, height);
    const int lit = level(state);
    const double dim = state.isConnected ? 0.28 : 0.45;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Part parts[] = {Part::dot, Part::inner, Part::outer};
    for (int index = 0; index < 3; ++index) {
        QColor colour = ink;
        // Dimming multiplies the ink's own alpha, so translucent ink stays translucent: 0.5
        // becomes 0.14 for an unlit part while connected.
        colour.setAlphaF(ink.alphaF() * (lit >= index + 1 ? 1.0 : dim));
        painter.setBrush(colour);
        painter.drawPath(partPath(parts[index], box));
    }
    if (showsSlash(state)) {
        painter.setBrush(ink);
        painter.drawPath(partPath(Part::slash, box));
    }
    painter.restore();
}

} // namespace pellorin::WiFiGlyph
