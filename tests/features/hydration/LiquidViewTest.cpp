#include "features/hydration/LiquidView.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pellorin;

namespace {

// The glass at the default dock scale, as the card places it.
const QRectF kGlass(14.6, 36.2, 166.686 * 0.375, 115.337 * 0.375);

QImage painted(const QRectF& glass, double ratio, const std::function<void(QPainter&)>& paint)
{
    QImage image(QSize(qCeil(glass.right() * ratio) + 4, qCeil(glass.bottom() * ratio) + 4),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(90, 96, 104));
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

// A card keeps one set of waves for its glass and moves their points in place at each frame.
// Through every change a card makes (the waves moving on, a drink's rise, tilt and rock, a
// warmer colour, the glass moved or resized, another scale) they paint what waves made afresh
// paint, to the last pixel, and give the same rows for the surfaces.
TEST(LiquidView, WavesKeptFromFrameToFramePaintAsWavesMadeAfresh)
{
    struct Step {
        const char* what;
        QRectF glass;
        double scale;
        std::function<void(LiquidView&)> change;
    };
    const std::vector<Step> steps{
        {"at rest", kGlass, 0.375, [](LiquidView& v) { v.phase = 1.03e9 * 1.2566370614359172; }},
        {"the waves move on", kGlass, 0.375, [](LiquidView& v) { v.phase += 0.05; }},
        {"a drink's rise, tilted and rocking", kGlass, 0.375,
         [](LiquidView& v) {
             v.level = 0.45;
             v.energy = 1;
             v.tilt = 0.6;
             v.rock = -0.8;
             v.strength = 1;
         }},
        {"warmer", kGlass, 0.375, [](LiquidView& v) { v.warmth = 0.7; }},
        {"the glass moved", kGlass.translated(3.25, 1.5), 0.375, [](LiquidView& v) { v.phase += 0.05; }},
        {"another scale", QRectF(kGlass.topLeft(), kGlass.size() * (0.5 / 0.375)), 0.5,
         [](LiquidView& v) { v.headroom = 10; }},
        {"empty", QRectF(kGlass.topLeft(), kGlass.size() * (0.5 / 0.375)), 0.5,
         [](LiquidView& v) { v.level = 0; }},
    };
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        LiquidView view;
        view.level = 0.95;
        view.headroom = 20 * 0.375;
        LiquidView::Waves kept;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(view);
            view.waves(kept, step.glass, step.scale);
            const QImage throughKept =
                painted(step.glass, ratio, [&](QPainter& p) { view.paint(p, step.glass, step.scale, kept); });
            const QImage afresh = painted(step.glass, ratio, [&](QPainter& p) { view.paint(p, step.glass, step.scale); });
            EXPECT_GT(test::differingPixels(afresh, painted(step.glass, ratio, [](QPainter&) {})), 0) << "water drawn";
            EXPECT_EQ(test::differingPixels(throughKept, afresh), 0);
            EXPECT_EQ(kept.band, view.waves(step.glass, step.scale).band);
        }
    }
}
