#pragma once

#include <QPainterPath>

namespace pellorin {

// A ring drawn as the leading part of a fixed path: the path from its start to `progress` of
// its length. Progress is held to 0.002 ... 1 (not-a-number counts as 0), so an empty ring
// still leaves a short stub that round caps turn into a dot. The result is one open line in
// the base path's own coordinates.
class ProgressRingShape {
public:
    static constexpr double minimumProgress = 0.002;

    ProgressRingShape(QPainterPath basePath, double progress);

    QPainterPath path() const;

private:
    QPainterPath basePath_;
    double progress_;
};

// The two outlines of the bolt badge, in its square canvas of `canvasSide` units. Built once
// per process on first use.
namespace BoltBadgeShapes {

inline constexpr double canvasSide = 157.641;
// Where the ring runs: a rounded square 11.4838 inside the canvas edges.
inline constexpr double ringInset = 11.4838;
inline constexpr double ringSide = 134.6734;
inline constexpr double ringCornerRadius = 26.0996;

// The ring: a rounded square starting at the middle of its top edge and running first
// towards the top-left corner (anticlockwise on screen), closed.
const QPainterPath& ringPath();
// The lightning bolt, filling x 50.5086 ... 109.125 and y 40.1975 ... 117.392.
const QPainterPath& boltPath();

} // namespace BoltBadgeShapes

} // namespace pellorin
