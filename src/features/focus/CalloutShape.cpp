/*
 * Keeps one parsed outline in design units and maps a copy of it into the caller's rectangle, so
 * scale, inset and mirroring are all settled by a single transform.
 */
#include "features/focus/CalloutShape.h"

#include "flyout/VectorPath.h"

#include <QTransform>

namespace pellorin {

namespace {

constexpr char kDesign[] =
    "M58.8106 0.97168H661.385C676.947 0.97168 689.562 13.5872 689.563 29.1494V87.4492C689.562 103.011 676.947 "
    "115.627 661.385 115.627H58.8106C48.815 115.627 40.7122 107.524 40.7119 97.5283C40.7119 90.9011 37.4356 "
    "84.7022 31.96 80.9688L2.24417 60.708C0.547165 59.5509 0.547179 57.0478 2.24417 55.8906L31.96 35.6299C37.4356 "
    "31.8965 40.7119 25.6976 40.7119 19.0703C40.7122 9.07476 48.815 0.971842 58.8106 0.97168Z";

} // namespace

CalloutShape::CalloutShape(double scale, bool mirrored) : scale_(scale), mirrored_(mirrored) {}

const QPainterPath& CalloutShape::designPath()
{
    static const QPainterPath design = SVGPath::path(QString::fromLatin1(kDesign));
    return design;
}

QPainterPath CalloutShape::path(const QRectF& rect) const
{
    // At scale 1 in a rectangle from x = 0 to 700, the body's far edge at 689.563 lands at
    // 692.543, or at 7.457 when mirrored. Only x is flipped; y runs downwards from the top either
    // way.
    QTransform transform;
    if (mirrored_) {
        // (x, y) goes to (maxX − inset − x·scale, minY + y·scale).
        transform = QTransform(-scale_, 0, 0, scale_, rect.right() - tailInset * scale_, rect.top());
    } else {
        transform = QTransform(scale_, 0, 0, scale_, rect.left() + tailInset * scale_, rect.top());
    }
    return transform.map(designPath());
}

} // namespace pellorin
