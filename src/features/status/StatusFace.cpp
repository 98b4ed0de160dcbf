/*
 * Computes the geometry of the gauge and paints the whole face from a Look, keeping nothing
 * between calls. paint() takes its lengths from metrics(), strokes outlinePath() once in full as
 * the track and once cut to the fill, lays out the charge label and Wi-Fi glyph inside, then sets
 * the dots at dotRowOffset(). The outline and the dot row work out the gap with the same formula,
 * so a change to one must be made in the other to keep the dots in the opening.
 */
#include "features/status/StatusFace.h"

#include "dock/AccentColors.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "features/status/WiFiGlyph.h"
#include "flyout/RollingText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pellorin::StatusFace {

namespace {

double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

// One piece of the outline: a line, or an arc about a centre between two angles (radians,
// clockwise on screen).
struct Piece {
    bool arc = false;
    QPointF from, to;     // a line
    QPointF centre;       // an arc
    double radius = 0, start = 0, end = 0;

    // An arc needs its end at or above its start, or the length turns negative and upsets the
    // running total in outlinePath().
    double length() const { return arc ? radius * (end - start) : QLineF(from, to).length(); }
    QPointF at(double t) const
    {
        if (!arc)
            return from + (to - from) * t;
        // With y pointing down, growing angles run clockwise: π/2 is the bottom, π the left and
        // 1.5π the top.
        const double angle = start + (end - start) * t;
        return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
};

// Lists the pieces in drawing order, each starting where the one before ends, so outlinePath() can
// join them in one stroke. `left` and `right` are the centres of the round ends; in a square both
// fall on the middle.
std::vector<Piece> outlinePieces(const QRectF& r, double gap)
{
    const double pi = std::numbers::pi;
    const double rho = std::min(r.width(), r.height()) / 2;
    const QPointF left(r.left() + rho, r.center().y());
    const QPointF right(r.right() - rho, r.center().y());
    const double a = (right.x() - left.x()) / 2;
    // Half the gap, held short of the half-width a + rho so that part of the round ends remains. A
    // 165 × 59 outline has rho 29.5 and a 53, so a gap of 70 gives 35 and opens within the
    // straight bottom edge.
    const double h = std::min(gap / 2, 0.95 * rho + a);
    const double x1 = r.center().x() - h;
    const double x2 = r.center().x() + h;
    std::vector<Piece> pieces;
    double leftStart = pi / 2;
    // When the gap is wider than the straight edge, the outline starts part-way up the left end. A
    // 133 × 133 ring with a gap of 96 starts at acos(-48 / 66.5), about 136°, rather than at 90°.
    // The clamp keeps rounding from pushing acos out of its domain.
    if (x1 <= left.x())
        leftStart = std::acos(std::clamp((x1 - left.x()) / rho, -1.0, 1.0));
    else
        pieces.push_back({false, QPointF(x1, r.bottom()), QPointF(left.x(), r.bottom()), {}, 0, 0, 0});
    pieces.push_back({true, {}, {}, left, rho, leftStart, 1.5 * pi});
    pieces.push_back({false, QPointF(left.x(), r.top()), QPointF(right.x(), r.top()), {}, 0, 0, 0});
    // The mirror of the left side. The full turn is added so that the arc's end stays above its
    // start at 1.5π: about 404° in the same ring.
    if (x2 >= right.x()) {
        pieces.push_back({true, {}, {}, right, rho, 1.5 * pi, 2 * pi + std::acos(std::clamp((x2 - right.x()) / rho, -1.0, 1.0))});
    } else {
        pieces.push_back({true, {}, {}, right, rho, 1.5 * pi, 2.5 * pi});
        pieces.push_back({false, QPointF(right.x(), r.bottom()), QPointF(x2, r.bottom()), {}, 0, 0, 0});
    }
    return pieces;
}

} // namespace

Metrics metrics(double r)
{
    // The values follow the field order of Metrics, where two swapped doubles would still compile.
    // At 0.5 the width is 156 and the height 103. The glyph is 1.12 times as wide as the plug, and
    // at 1 faceHeight reaches faceWidth.
    return {lerp(172, 140, r), lerp(66, 140, r), lerp(70, 96, r), 7, lerp(22, 0, r), -8 * r, lerp(30, 40, r),
            lerp(18, 22, r), lerp(15, 20, r), lerp(24, 46, r), lerp(24, 46, r) * 1.12, lerp(7.5, 9, r), lerp(7, 8, r),
            190.674, 84.674 + 106 * r};
}

int litDots(const BatteryState& power)
{
    if (!power.isPresent || power.percentage < 1)
        return 0;
    const double share = std::min(double(power.percentage) / 100.0, 1.0);
    // 4 × 0.37 = 1.48 lights one dot and 4 × 0.38 = 1.52 lights two; the lower bound keeps one lit
    // at 5 %, where rounding gives 0.
    return std::clamp(int(std::lround(4 * share)), 1, 4);
}

double dotRowOffset(double width, double height, double gap)
{
    const double rho = std::min(width, height) / 2;
    const double a = width / 2 - rho;
    const double h = std::min(a + 0.95 * rho, gap / 2);
    // A gap within the straight bottom puts the dots on the line of the stroke. Otherwise they go
    // midway between the lowest point of the round end and the height where the gap's ends stop:
    // the 133 ring gives (66.5 + 46.0) / 2, about 56.3.
    if (a >= h)
        return height / 2;
    return (rho + std::sqrt(std::max(0.0, rho * rho - (h - a) * (h - a)))) / 2;
}

QColor ringColor(const BatteryState& power, const QColor& ink)
{
    if (!power.isPresent)
        return ink;
    // Tested ahead of the low-charge colours, so 5 % while charging shows the accent, not red.
    if (power.isCharging)
        return accentColor();
    if (power.percentage < 10)
        return alertRedColor();
    if (power.percentage < 20)
        return warningAmberColor();
    return ink;
}

QPainterPath outlinePath(const QRectF& rect, double gap, double fraction)
{
    const std::vector<Piece> pieces = outlinePieces(rect, gap);
    double total = 0;
    for (const Piece& piece : pieces)
        total += piece.length();
    // The length still to draw, used up piece by piece. A fraction outside 0 to 1 is clamped, and
    // 0 gives an empty path.
    double remaining = std::clamp(fraction, 0.0, 1.0) * total;
    QPainterPath path;
    if (pieces.empty() || remaining <= 0)
        return path;
    path.moveTo(pieces.front().at(0));
    for (const Piece& piece : pieces) {
        const double length = piece.length();
        // A piece of no length, such as the top line of a perfect ring, would otherwise divide by
        // zero.
        const double t = length > 0 ? std::min(1.0, remaining / length) : 1.0;
        if (piece.arc) {
            // About 40 chords to the radian, so a half turn takes 126; the last step lands on the
            // cut point at(t).
            const int steps = std::max(2, int(std::ceil((piece.end - piece.start) * t * 40)));
            for (int step = 1; step <= steps; ++step)
                path.lineTo(piece.at(t * step / steps));
        } else {
            path.lineTo(piece.at(t));
        }
        remaining -= length;
        if (remaining <= 0)
            break;
    }
    return path;
}

void paint(QPainter& painter, const QRectF& rect, double s, DockFont face, const Look& look)
{
    const Metrics m = metrics(look.ringness);
    const QPointF centre = rect.center();
    const QRectF box(centre.x() - m.width * s / 2, centre.y() - m.height * s / 2, m.width * s, m.height * s);
    const double half = m.stroke * s / 2;
    // The pen straddles the path, so insetting by half the stroke keeps its outer edge in the box.
    const QRectF outline = box.adjusted(half, half, -half, -half);
    const QColor ring = ringColor(look.power, look.ink);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, m.stroke * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setBrush(Qt::NoBrush);
    // The track, then the fill.
    QColor track = look.ink;
    track.setAlphaF(look.power.isPresent ? lerp(0.22, 0.30, look.lit) : lerp(0.45, 0.70, look.lit));
    pen.setColor(track);
    painter.setPen(pen);
    painter.drawPath(outlinePath(outline, m.gap * s));
    if (look.power.isPresent && look.fill > 0) {
        pen.setColor(ring);
        painter.setPen(pen);
        painter.drawPath(outlinePath(outline, m.gap * s, look.fill));
    }

    // The label row.
    const QFont figureFont = dockFontFace(face, m.figureSize * s);
    const QFont percentFont = dockFontFace(face, m.percentSize * s);
    const QFontMetricsF figureMetrics(figureFont);
    const QFontMetricsF percentMetrics(percentFont);
    const QString digits = QString::number(look.power.percentage);
    // Must add up the same advances and gaps as the drawing below, or the label sits off centre.
    // Stays 0 while the label is hidden.
    double chargeWidth = 0;
    if (look.chargeShown > 0) {
        if (!look.power.isPresent)
            chargeWidth = m.plugSize * s;
        else
            chargeWidth = figureMetrics.horizontalAdvance(digits) + s + percentMetrics.horizontalAdvance(QStringLiteral("%"))
                          + (look.power.isCharging ? s + 4 * s + m.boltSize * s : 0);
    }
    const double glyphWidth = look.wifiShown > 0 ? m.glyphWidth * s : 0;
    const double rowCentreY = centre.y() + m.rowOffset * s;
    const bool both = look.chargeShown > 0 && look.wifiShown > 0;
    double chargeLeft = centre.x() - chargeWidth / 2;
    double glyphLeft = centre.x() - glyphWidth / 2;
    if (both) {
        // Charge at the left padding, glyph at the right, the spacer between.
        const double inner = box.width() - 2 * m.rowPadding * s;
        const double used = chargeWidth + 8 * s + glyphWidth;
        const double start = box.left() + m.rowPadding * s + std::max(0.0, (inner - std::max(used, inner)) / 2);
        chargeLeft = start;
        glyphLeft = box.left() + m.rowPadding * s + std::max(inner, used) - glyphWidth;
    }
    const auto appear = [&](double shown, QPointF about) {
        // Alters the painter's opacity and transform, so each call needs save() before it and
        // restore() after. At 0.5 the piece is half opaque and 0.8 of its size about the given
        // point.
        painter.setOpacity(painter.opacity() * shown);
        const double scale = 0.6 + 0.4 * shown;
        painter.translate(about);
        painter.scale(scale, scale);
        painter.translate(-about);
    };
    if (look.chargeShown > 0) {
        painter.save();
        appear(look.chargeShown, QPointF(chargeLeft + chargeWidth / 2, rowCentreY));
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        if (!look.power.isPresent) {
            QColor plug = look.ink;
            plug.setAlphaF(0.7);
            const QSizeF size(m.plugSize * s, m.plugSize * s);
            painter.drawPixmap(QPointF(chargeLeft, rowCentreY - size.height() / 2),
                               symbolPixmap(QStringLiteral("powerplug.fill"), size, plug, dpr));
        } else {
            // Centres the figures on the row: an ascent of 24 and a descent of 6 put the baseline
            // 9 below the middle.
            const double baseline = rowCentreY + (figureMetrics.ascent() - figureMetrics.descent()) / 2;
            if (look.figures) {
                look.figures->paint(painter, QPointF(chargeLeft, baseline), figureFont, look.ink,
                                    -figureMetrics.height() * 0.6);
            } else {
                painter.setFont(figureFont);
                painter.setPen(look.ink);
                painter.drawText(QPointF(chargeLeft, baseline), digits);
            }
            // Placed by the width of the current digits, whatever the rolling figures show at the
            // moment.
            double x = chargeLeft + figureMetrics.horizontalAdvance(digits) + s;
            QColor percent = look.ink;
            percent.setAlphaF(0.55);
            painter.setFont(percentFont);
            painter.setPen(percent);
            painter.drawText(QPointF(x, baseline), QStringLiteral("%"));
            x += percentMetrics.horizontalAdvance(QStringLiteral("%")) + s + 4 * s;
            if (look.power.isCharging) {
                const QSizeF size(m.boltSize * s, m.boltSize * s);
                painter.drawPixmap(QPointF(x, rowCentreY - size.height() / 2),
                                   symbolPixmap(QStringLiteral("bolt.fill"), size, accentColor(), dpr));
            }
        }
        painter.restore();
    }
    if (look.wifiShown > 0) {
        painter.save();
        const QRectF frame(glyphLeft, rowCentreY - glyphWidth / 1.3 / 2, glyphWidth, glyphWidth / 1.3);
        appear(look.wifiShown, frame.center());
        WiFiGlyph::paint(painter, frame, look.network, look.ink);
        painter.restore();
    }

    // The dots, in the gap.
    const double offset = dotRowOffset(m.width * s - m.stroke * s, m.height * s - m.stroke * s, m.gap * s);
    const int lit = litDots(look.power);
    const double diameter = m.dotDiameter * s;
    // Four dots and three spaces: 4 × 7.5 + 3 × 7 = 51 at ringness 0 and scale 1, inside the gap
    // of 70.
    const double rowWidth = 4 * diameter + 3 * m.dotSpacing * s;
    QColor dim = look.ink;
    dim.setAlphaF(0.22);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < 4; ++index) {
        painter.setBrush(index < lit ? ring : dim);
        const double x = centre.x() - rowWidth / 2 + index * (diameter + m.dotSpacing * s);
        painter.drawEllipse(QRectF(x, centre.y() + offset - diameter / 2, diameter, diameter));
    }
    painter.restore();
}

} // namespace pellorin::StatusFace
