/*
 * Maps a blur radius to one of eight shrunk copies, makes that copy when first needed and
 * stretches it over the picture's full area. A new picture clears the copies and the drawn flag
 * together, since both describe the old one.
 */
#include "flyout/BlurLevels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The smallest factor (a radius of 5) and the ratio from one level to the next.
constexpr double kSmallest = 0.25;
constexpr double kStep = 1.2;

} // namespace

double BlurLevels::factorFor(double radius)
{
    return 1.0 / (1.0 + radius * 0.6);
}

void BlurLevels::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    levels_.fill(QPixmap());
    drawn_ = false;
}

const QPixmap& BlurLevels::level(int index, bool chained)
{
    QPixmap& made = levels_[std::size_t(index)];
    if (!made.isNull())
        return made;
    const double factor = kSmallest * std::pow(kStep, index);
    const QSize size(std::max(1, int(picture_.width() * factor)), std::max(1, int(picture_.height() * factor)));
    const QPixmap& from = chained && index + 1 < kLevels ? level(index + 1, true) : picture_;
    made = from.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return made;
}

void BlurLevels::draw(QPainter& painter, const QPointF& at, double radius)
{
    if (radius < 0.3 || picture_.isNull()) {
        painter.drawPixmap(at, picture_);
        return;
    }
    // Inverts the level formula to find the nearest exponent: a radius of 2 gives a factor of
    // about 0.455, the logarithms give 3.28, and level 3 (0.432) is drawn. The clamp holds radii
    // beyond 5 at level 0.
    const int index = std::clamp(int(std::lround(std::log(factorFor(radius) / kSmallest) / std::log(kStep))), 0,
                                 kLevels - 1);
    const QPixmap& shrunk = level(index, drawn_);
    drawn_ = true;
    painter.drawPixmap(QRectF(at, picture_.deviceIndependentSize()), shrunk, QRectF(shrunk.rect()));
}

} // namespace pellorin
