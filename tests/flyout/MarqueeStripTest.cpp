/*
 * Compares MarqueeStrip with plain QPainter drawing, pixel by pixel. A strip gets its label and
 * its fade first, then paints two copies of the label at given positions. The first test builds
 * the reference beside it: both copies go into a clear layer, a gradient masks that layer, and the
 * result is drawn over a noisy backdrop. The second test hands over painters and positions for
 * which paint must return false and leave the target as it was.
 */
#include "flyout/MarqueeStrip.h"

#include "dock/DockTypeface.h"
#include "dock/WholePixels.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace pellorin;

namespace {

// A label's picture at `ratio`, drawn as a marquee renders it.
QPixmap labelPicture(const QString& text, double size, double ratio)
{
    const QFont font = dockFontFace(DockFont::plexMono, size);
    const QFontMetricsF metrics(font);
    QPixmap image(wholePixels(std::ceil(metrics.horizontalAdvance(text)) * ratio),
                  wholePixels(std::ceil(metrics.height()) * ratio));
    // Set before the painter opens, so the font and positions below stay in logical units while
    // the pixmap holds ratio times as many pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(40, 120, 220));
    // drawText takes the baseline, so the ascent puts the top of the line at 0.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    return image;
}

// What lies below: opaque and translucent pixels of every shade.
QImage backdrop(const QSize& size, double ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A fixed seed gives the same backdrop on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = (x + y) % 3 == 0 ? 255 : static_cast<int>(random.bounded(256));
            // The format stores premultiplied colour and setPixel writes the value as given, so it
            // is premultiplied here.
            image.setPixel(x, y, qPremultiply(qRgba(static_cast<int>(random.bounded(256)),
                                                    static_cast<int>(random.bounded(256)),
                                                    static_cast<int>(random.bounded(256)), alpha)));
        }
    return image;
}

TEST(MarqueeStrip, AFrameIsTheCopiesPaintedIntoAClearLayerFadedAndDrawnPixelForPixel)
{
    using Stops = std::vector<MarqueeFadeStop>;
    // Each stop is an opacity, then a place across the frame from 0 to 1: "trailing" is solid over
    // the first three quarters and gone at the right end.
    const struct {
        const char* name;
        Stops stops;
    } fades[] = {
        {"edges", {{0.25, 0}, {1, 0.476}, {0.25, 1}}},
        {"trailing", {{1, 0.75}, {0, 1}}},
        {"none", {}},
    };
    const QString text = QStringLiteral("Write the quarterly report for the board");
    // The frame's width in logical pixels falls between pixels; the travels put the second copy
    // at a third and two thirds of a device pixel.
    const QSizeF frameSize(64.003, 7.9);
    for (const double ratio : {1.0, 2.0}) {
        const QPixmap label = labelPicture(text, 6, ratio);
        const double labelWidth = label.width() / ratio;
        const QRectF frame(QPointF(), frameSize);
        const QSize pixels(wholePixels(frame.width() * ratio), wholePixels(frame.height() * ratio));
        // The spare 6 by 4 pixels leave a border round the frame, which is drawn at (2, 1): at
        // ratio 2 that is 4 and 2 device pixels in, with 2 left over on the right and below.
        // Painting outside the frame therefore fails the comparison too.
        const QImage below = backdrop(pixels + QSize(6, 4), ratio);
        const double y = std::round((frame.height() - label.height() / ratio) / 2);
        for (const double travel : {labelWidth + 15 + 1 / (3 * ratio), labelWidth + 15 + 2 / (3 * ratio)}) {
            for (const auto& fade : fades) {
                // One strip serves all the offsets below, so whatever it keeps between paints must
                // not depend on the last position.
                MarqueeStrip strip;
                strip.setLabel(label);
                strip.setFade(pixels, ratio, frame, fade.stops);
                const int travelled = static_cast<int>(std::ceil(travel * ratio));
                // Steps are whole device pixels, so the first copy stays on the pixel grid and
                // only the second stands at a fraction.
                for (int moved = 0; moved <= travelled; moved += 5) {
                    SCOPED_TRACE(std::string(fade.name) + " ratio " + std::to_string(ratio) + " travel "
                                 + std::to_string(travel) + " moved " + std::to_string(moved));
                    const double offset = -moved / ratio;
                    QImage plain = below;
                    {
                        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
                        layer.setDevicePixelRatio(ratio);
                        layer.fill(Qt::transparent);
                        QPainter painter(&layer);
                        painter.drawPixmap(QPointF(offset, y), label);
                        painter.drawPixmap(QPointF(offset + travel, y), label);
                        if (!fade.stops.empty()) {
                            // DestinationIn multiplies what the layer holds by the gradient's
                            // alpha, so the fade thins the copies and not the backdrop.
                            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                            painter.fillRect(frame, marqueeFadeGradient(frame, fade.stops));
                        }
                        // The layer is drawn from next, so its painter has to finish first.
                        painter.end();
                        QPainter onto(&plain);
                        onto.translate(2, 1);
                        onto.drawImage(QPointF(), layer);
                    }
                    QImage composed = below;
                    {
                        QPainter onto(&composed);
                        onto.translate(2, 1);
                        ASSERT_TRUE(strip.paint(onto, QPointF(offset, y), QPointF(offset + travel, y)));
                    }
                    // Equality is exact: a rounding difference of one in one channel fails.
                    ASSERT_EQ(composed, plain);
                }
            }
        }
    }
}

TEST(MarqueeStrip, LeavesToThePlainWayWhatItCannotComposeOnWholePixels)
{
    const QPixmap label = labelPicture(QStringLiteral("Write the quarterly report"), 6, 1);
    const QRectF frame(0, 0, 40, 8);
    MarqueeStrip strip;
    strip.setLabel(label);
    strip.setFade(QSize(40, 8), 1, frame, {{1, 0.75}, {0, 1}});
    QImage target(60, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    const QImage untouched = target;
    // The copies stand 10 whole pixels clear of each other. In the first four cases the positions
    // are fine, so the refusal can only come from the painter's state.
    const double apart = label.width() + 10;
    // With the last two cases the first copy ends at column 10. A second at 20.5 is refused for
    // its half pixel, though thirds are composed above; one at 9 overlaps the first by a pixel.
    const struct {
        const char* name;
        std::function<void(QPainter&)> set;
        QPointF first;
        QPointF second;
    } cases[] = {
        {"its origin half a pixel off", [](QPainter& p) { p.translate(0.5, 0); }, {-3, 0}, {apart - 3, 0}},
        {"scaled", [](QPainter& p) { p.scale(1.5, 1.5); }, {-3, 0}, {apart - 3, 0}},
        {"translucent", [](QPainter& p) { p.setOpacity(0.5); }, {-3, 0}, {apart - 3, 0}},
        {"another blend", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }, {-3, 0},
         {apart - 3, 0}},
        {"a top between rows", [](QPainter&) {}, {-3, 0.25}, {apart - 3, 0.25}},
        {"a copy half way between columns", [](QPainter&) {}, {20 - apart, 0}, {20.5, 0}},
        {"overlapping copies", [](QPainter&) {}, {10.0 - label.width(), 0}, {9, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new painter for each case keeps one case's transform, opacity or blend out of the
        // next.
        QPainter painter(&target);
        c.set(painter);
        EXPECT_FALSE(strip.paint(painter, c.first, c.second));
        painter.end();
        // The caller draws the plain way after a refusal, so nothing may be painted before false
        // is returned.
        EXPECT_EQ(target, untouched);
    }
}

} // namespace
