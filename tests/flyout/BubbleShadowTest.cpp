#include "flyout/BubbleShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace pellorin;

namespace {

// A picture of `size` logical pixels at `ratio`, transparent but for what `draw` paints.
QImage picture(QSize size, double ratio, const std::function<void(QPainter&)>& draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// A bubble: a rounded body with an arrow on its left, in a tint of `alpha`.
std::function<void(QPainter&)> bubble(QSizeF size, int alpha)
{
    return [size, alpha](QPainter& painter) {
        QPainterPath path;
        path.addRoundedRect(QRectF(12, 0, size.width() - 12, size.height()), 16, 16);
        QPainterPath arrow;
        arrow.moveTo(13, size.height() / 2 - 12);
        arrow.lineTo(0, size.height() / 2);
        arrow.lineTo(13, size.height() / 2 + 12);
        arrow.closeSubpath();
        painter.fillPath(path.united(arrow), QColor(255, 255, 255, alpha));
    };
}

// The shadow as the passes make it at full size, in device pixels on a canvas grown by `grow`
// on every side: the picture's alpha blurred by three box passes of half-width `r` along the
// rows, then three down the columns (values past the ends count as 0).
std::vector<double> passes(const QImage& source, int r, int grow)
{
    const int w = source.width() + 2 * grow;
    const int h = source.height() + 2 * grow;
    std::vector<double> values(std::size_t(w) * h, 0.0);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            values[std::size_t(y + grow) * w + x + grow] = qAlpha(source.pixel(x, y));
    }
    const auto pass = [&](int count, int stride, int lines, int lineStride) {
        std::vector<double> line(static_cast<std::size_t>(count));
        for (int l = 0; l < lines; ++l) {
            double* at = values.data() + std::ptrdiff_t(l) * lineStride;
            for (int i = 0; i < count; ++i)
                line[std::size_t(i)] = at[std::ptrdiff_t(i) * stride];
            for (int i = 0; i < count; ++i) {
                double sum = 0;
                for (int j = std::max(0, i - r); j <= std::min(count - 1, i + r); ++j)
                    sum += line[std::size_t(j)];
                at[std::ptrdiff_t(i) * stride] = sum / (2 * r + 1);
            }
        }
    };
    for (int i = 0; i < 3; ++i)
        pass(w, 1, h, w);
    for (int i = 0; i < 3; ++i)
        pass(h, w, w, 1);
    return values;
}

// How far the shadow drawn as a flyout draws it (the painter scaling its image smoothly) stands
// from the passes' shadow, at worst, in levels of alpha; and the same past the passes' reach.
constexpr int kLevels = 8;

struct Apart {
    int within = 0;
    int beyond = 0;
};

Apart apart(const QImage& source, int r)
{
    const double ratio = source.devicePixelRatio();
    const BubbleShadow shadow = BubbleShadow::of(source, r);
    const int grow = 3 * r;
    const std::vector<double> expected = passes(source, r, grow);
    // Room past the passes' reach for whatever the shadow draws there.
    const int room = 3 * r + 16;
    QImage drawn(source.size() + QSize(2 * room, 2 * room), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(room, room) / ratio + shadow.origin, shadow.image.deviceIndependentSize()),
                          shadow.image);
    }
    const int w = source.width() + 2 * grow;
    Apart result;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const int ex = x - room + grow;
            const int ey = y - room + grow;
            const bool inside = ex >= 0 && ey >= 0 && ex < w && ey < source.height() + 2 * grow;
            const double want = inside ? expected[std::size_t(ey) * w + ex] : 0.0;
            const int off = int(std::lround(std::abs(qAlpha(drawn.pixel(x, y)) - want)));
            (inside ? result.within : result.beyond) = std::max(inside ? result.within : result.beyond, off);
        }
    }
    return result;
}

} // namespace

// However far it is made reduced, the shadow a flyout draws is the passes' shadow to within a few
// levels of alpha (under the flyout's 45 % opacity, three or fewer on the screen): in the same
// place, as wide, as dark, of bubbles at each blur, pixel ratio and tint, fine strokes, and sizes
// that do not divide by the reduction (a shadow a pixel out of place is off by about as much).
TEST(BubbleShadow, DrawnItIsThePassesShadowWithinWhatTheEyeCannotTell)
{
    struct Case {
        const char* name;
        QSize size;
        double ratio;
        int radius;
        std::function<void(QPainter&)> draw;
    };
    const Case cases[] = {
        {"a flyout's bubble", {300, 200}, 1, 11, bubble({300, 200}, 255)},
        {"at pixel ratio 2", {300, 200}, 2, 22, bubble({300, 200}, 255)},
        {"at pixel ratio 1.5", {201, 133}, 1.5, 17, bubble({201, 133}, 255)},
        {"the small flyout's blur", {240, 150}, 1, 8, bubble({240, 150}, 255)},
        {"a narrow blur", {160, 90}, 1, 5, bubble({160, 90}, 255)},
        {"a blur too narrow to reduce", {60, 40}, 1, 1, bubble({60, 40}, 255)},
        {"a see-through tint", {300, 200}, 1, 11, bubble({300, 200}, 140)},
        {"a size the reduction does not divide", {303, 201}, 1, 11, bubble({303, 201}, 255)},
        {"hairlines", {200, 120}, 1, 11,
         [](QPainter& painter) {
             painter.setPen(QPen(Qt::white, 1));
             for (int x = 10; x < 200; x += 9)
                 painter.drawLine(QPointF(x + 0.5, 5), QPointF(x + 0.5, 115));
         }},
        {"a single pixel", {40, 40}, 1, 11, [](QPainter& painter) { painter.fillRect(17, 23, 1, 1, Qt::white); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = picture(c.size, c.ratio, c.draw);
        const Apart off = apart(source, c.radius);
        EXPECT_LE(off.within, kLevels);
        EXPECT_LE(off.beyond, 1);
    }
}

// A kept shadow is for the shape it was made of: another shape of the same size, pixel ratio and
// blur gets its own, and the first shape its own again after it.
TEST(BubbleShadow, EachShapeOfOneSizeCastsItsOwnShadow)
{
    const QSize size(300, 200);
    const QImage round = picture(size, 1, bubble(size, 255));
    const QImage square = picture(size, 1, [](QPainter& painter) { painter.fillRect(40, 30, 200, 120, Qt::white); });
    const QImage faint = picture(size, 1, bubble(size, 120));
    for (const QImage* source : {&round, &square, &faint, &round, &square}) {
        const Apart off = apart(*source, 11);
        EXPECT_LE(off.within, kLevels);
        EXPECT_LE(off.beyond, 1);
    }
}
