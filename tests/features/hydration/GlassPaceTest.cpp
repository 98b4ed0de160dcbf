#include "features/hydration/GlassPace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace pellorin;

namespace {

// The glass as the card places it at a dock scale.
QRectF glassAtScale(double scale)
{
    return {14.6, 36.2, 166.686 * scale, 115.337 * scale};
}

// How far, in device pixels, any point of either surface of `water` (whose waves are `before`)
// stands from where it stood, `seconds` later, when its inputs move on evenly at `rates`.
double movedPixels(const LiquidView& water, const LiquidView::Waves& before, const LiquidView& rates,
                   const QRectF& glass, double scale, double ratio, double seconds)
{
    LiquidView later = water;
    later.level += rates.level * seconds;
    later.phase += rates.phase * seconds;
    later.energy += rates.energy * seconds;
    const LiquidView::Waves after = later.waves(glass, scale);
    double most = 0;
    for (std::size_t i = 1; i + 1 < before.water.size(); ++i) {
        most = std::max(most, std::abs(after.water[i].y() - before.water[i].y()));
        most = std::max(most, std::abs(after.back[i].y() - before.back[i].y()));
    }
    return most * ratio;
}

} // namespace

// At rest the water asks for its next frame once its surfaces can have moved 0.8 of a device
// pixel and is due from the 0.4-pixel point, never sooner than 1/24 s nor later than a quarter
// second. Checked against the waves themselves moved on over the intervals asked, at many
// moments of their cycle: no point ever moves further than the pace allows, and where the pace
// is not cut short by its limits some point has moved more than 0.4 of a pixel by the latest
// moment (the frames are not asked for needlessly often).
TEST(GlassPace, TheWaterAtRestAsksForAFrameBeforeItsSurfacesCanHaveMovedAPixel)
{
    const double phasePerSecond = 2 * std::numbers::pi / 5;
    struct Case {
        const char* what;
        double scale;
        double ratio;
        double level;
        double levelPerSecond;
        double energy;
        double energyPerSecond;
        // Whether the water is slow enough here to run below 24 frames a second throughout.
        bool slower;
    };
    const std::vector<Case> cases{
        {"rest at the default scale", 0.375, 1, 0.9, -1.0 / 2700, 0, 0, true},
        {"rest at the default scale, ratio 2", 0.375, 2, 0.9, -1.0 / 2700, 0, 0, false},
        {"rest at scale 1", 1, 1, 0.5, -1.0 / 2700, 0, 0, false},
        {"rest at scale 1, ratio 2", 1, 2, 0.5, -1.0 / 2700, 0, 0, false},
        {"rest draining over one minute", 0.375, 1, 0.6, -1.0 / 60, 0, 0, true},
        {"urgent", 0.375, 1, 0.06, -1.0 / 2700, 0.6 * (1 - 0.06 / 0.15), 0.6 / 0.15 / 2700, true},
        {"a glass nearly empty", 0.375, 1, 0.002, -1.0 / 2700, 0.6 * (1 - 0.002 / 0.15), 0.6 / 0.15 / 2700, true},
        {"an empty glass", 0.375, 1, 0, 0, 0.6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF glass = glassAtScale(c.scale);
        LiquidView rates;
        rates.level = c.levelPerSecond;
        rates.phase = phasePerSecond;
        rates.energy = c.energyPerSecond;
        rates.headroom = 0;
        int unlimited = 0;
        for (int moment = 0; moment < 80; ++moment) {
            SCOPED_TRACE(moment);
            LiquidView water;
            water.level = c.level;
            water.energy = c.energy;
            water.warmth = c.energy / 0.6;
            water.headroom = 20 * c.scale;
            // Seconds since 2001, as the card's clock gives them: the sines see large phases.
            water.phase = (8.1e8 + moment * 0.93) * phasePerSecond;
            const LiquidView::Waves waves = water.waves(glass, c.scale);
            const GlassPace pace = GlassPace::atRest(water, rates, waves, c.scale, c.ratio);
            ASSERT_GE(pace.dueMs, 1000 / 24);
            ASSERT_GE(pace.latestMs, pace.dueMs);
            ASSERT_LE(pace.latestMs, GlassPace::kLongestMs);
            if (c.slower) {
                EXPECT_GT(pace.dueMs, 1000 / 24);
            }
            double most = 0;
            for (int ms = 1; ms <= pace.latestMs; ++ms) {
                const double moved = movedPixels(water, waves, rates, glass, c.scale, c.ratio, ms / 1000.0);
                most = std::max(most, moved);
                if (ms <= pace.dueMs && pace.dueMs > 1000 / 24) {
                    ASSERT_LE(moved, GlassPace::kDuePixels + 1e-9) << "at " << ms << " ms, due at " << pace.dueMs;
                }
                if (pace.latestMs > 1000 / 24 + 1000 / 24 / 4) {
                    ASSERT_LE(moved, GlassPace::kLatestPixels + 1e-9) << "at " << ms << " ms, latest at " << pace.latestMs;
                }
            }
            if (pace.latestMs > 1000 / 24 + 1000 / 24 / 4 && pace.latestMs < GlassPace::kLongestMs) {
                ++unlimited;
                EXPECT_GT(most, GlassPace::kDuePixels) << "latest at " << pace.latestMs;
            }
        }
        if (c.level == 0) {
            EXPECT_EQ(unlimited, 0) << "an empty glass waits the longest";
        }
    }
}
