#include "features/privacy/CoverWindow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace pellorin {
namespace {

// A piecewise linear ramp through (location, value) stops, held flat past both ends.
double ramp(const std::vector<std::pair<double, double>>& stops, double at)
{
    if (at <= stops.front().first)
        return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (at <= stops[i].first) {
            const auto [a, va] = stops[i - 1];
            const auto [b, vb] = stops[i];
            return va + (vb - va) * (at - a) / (b - a);
        }
    }
    return stops.back().second;
}

// The frost sheet's sheen over an even grey: the light falling from the top-left corner, then
// a vignette that is an ellipse of 0.7 of the pane's width and height around its centre, black
// at 0.2 from its rim on (so in the corners).
TEST(CoverWindowTest, TheVignetteIsAnEllipseFollowingThePane)
{
    const int width = 480;
    const int height = 200;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        CoverWindow::paintPane(painter, QRectF(0, 0, width, height), CoverPaneSpec{{}, false, true, {}});
    }
    const QColor grey(150, 154, 162);
    const auto expected = [&](double x, double y) {
        const double along = (x * width + y * height) / (double(width) * width + double(height) * height);
        const double light = ramp({{0, 0.14}, {0.35, 0.03}, {0.62, 0}, {1, 0.06}}, along);
        const double distance = std::hypot((x - width / 2.0) / (0.7 * width), (y - height / 2.0) / (0.7 * height));
        const double shade = ramp({{0, 0}, {0.62, 0.06}, {1, 0.2}}, distance);
        return (grey.red() * (1 - light) + 255 * light) * (1 - shade);
    };
    const struct {
        const char* name;
        int x, y;
    } points[] = {
        {"bottom-left corner", 0, height - 1},
        {"bottom-right corner", width - 1, height - 1},
        {"top-right corner", width - 1, 2},
        {"middle of the left edge", 0, height / 2},
        {"middle of the bottom edge", width / 2, height - 1},
        {"centre", width / 2, height / 2},
        {"between centre and corner", width / 4, height * 3 / 4},
    };
    for (const auto& point : points) {
        const double want = expected(point.x + 0.5, point.y + 0.5);
        EXPECT_NEAR(image.pixelColor(point.x, point.y).red(), want, 3) << point.name;
    }
    // About 0.2 black in a corner: well below what the same light alone leaves there.
    const double lightOnly = expected(0.5, height - 0.5) / 0.8;
    EXPECT_LT(image.pixelColor(0, height - 1).red(), lightOnly * 0.82);
}

} // namespace
} // namespace pellorin
