#pragma once

#include "store/model/DockEdge.h"

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace pellorin {

class AnimatedValue;

// The small pill left on the screen edge while the dock hides in it; hovering it brings the
// dock back.
//
// The notch is a transparent base of 44 × 150 (times the dock scale), all of which senses the
// pointer. On it lies the pill: 20 × 150, corner radius 10, in the look's notch fill, pushed
// 10 towards the screen edge so that half its thickness lies beyond the base. While the
// pointer is over the notch the pill swells to 1.35 times its thickness and 1.06 times its
// length, growing out of the middle of its edge-side. The widget draws only what falls inside
// it: its owner puts it flush against the screen edge, where the rest of the pill would be
// off screen anyway.
//
// The notch stands on the left or the right edge (the dock is always a column); a top or
// bottom edge is taken as left. It reads its look from its environment (ViewEnvironment) and
// the dock scale each time it lays out or paints. Main thread only.
class DockNotch final : public QWidget {
    Q_OBJECT
public:
    // `onHover` is told true when the pointer enters the notch and false when it leaves.
    DockNotch(DockEdge edge, std::function<void(bool)> onHover, QWidget* parent = nullptr);

    DockEdge edge() const { return edge_; }
    bool isHovered() const { return hovered_; }
    // How far the pill has grown: 0 at rest, 1 fully hovered.
    double hoverGrowth() const;

    // The whole pixels holding the base.
    QSize sizeHint() const override;
    // The base, flush with the widget's side that faces the screen edge, centred along it.
    QRectF baseRect() const;
    // The pill at `growth` (0 at rest, 1 hovered), reaching beyond the widget towards the
    // screen edge.
    QRectF pillRect(double growth) const;
    // The pill as painted now (swollen by the hover), in the widget's coordinates.
    QPainterPath pillPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    DockEdge edge_;
    std::function<void(bool)> onHover_;
    bool hovered_ = false;
    AnimatedValue* growth_;
};

} // namespace pellorin
