#pragma once

#include <QSize>
#include <QSizeF>

#include <cmath>

namespace pellorin {

// Widgets and images are sized in whole pixels, the dock's lengths are fractions of a point:
// the smallest whole number that holds `length`.
inline int wholePixels(double length)
{
    return static_cast<int>(std::ceil(length));
}

inline QSize wholePixels(double width, double height)
{
    return {wholePixels(width), wholePixels(height)};
}

inline QSize wholePixels(const QSizeF& size)
{
    return wholePixels(size.width(), size.height());
}

} // namespace pellorin
