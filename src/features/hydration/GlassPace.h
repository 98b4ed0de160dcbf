#pragma once

#include "features/hydration/LiquidView.h"

namespace pellorin {

// When the hydration card's water at rest asks for its next frame, in milliseconds after the
// frame painted now: due once the fastest point of its surfaces can have moved 0.4 of a device
// pixel, and at the latest once it can have moved 0.8 of one.
//
// Less than a pixel: the surfaces are drawn smoothed, each pixel they cross shaded by how much
// of it lies under them, so a surface that moves 0.8 of a pixel between frames changes no pixel
// by more than part of its way from the glass to the water. At the water's slow pace (a few
// pixels a second) that reads as a surface gliding; a whole pixel at a time reads as a surface
// stepping. The frame may come any time from the due point on, so that it rides a wake-up that
// runs anyway (a step of a scrolling title or of the countdown's roll, the store's tick): at the
// default dock scale the window between the two points (about 76 to 152 ms) always holds a step
// of a title scrolling at its usual pace (one every 103 ms).
//
// Never closer together than 1/24 s, the water's shortest interval, and never further apart than
// a quarter second: where its waves turn slowly (or an emptying glass flattens them) they still
// move on at least four times a second, so the slow swell never stands still long enough to be
// seen stopping and starting.
struct GlassPace {
    int dueMs = 0;
    int latestMs = 0;

    bool operator==(const GlassPace&) const = default;

    // How far (in device pixels) the fastest point may have moved by the due and latest moments.
    static constexpr double kDuePixels = 0.4;
    static constexpr double kLatestPixels = 0.8;
    static constexpr int kShortestMs = 1000 / 24;
    static constexpr int kLongestMs = 250;
    // How late a frame may come when it is due at the shortest interval.
    static constexpr int kShortestSlackMs = kShortestMs / 4;

    // For `water` whose inputs change at `rates` per second (LiquidView::surfaceMotion), with
    // `waves` made for it now, at the dock scale `scale` and `ratio` device pixels a point.
    static GlassPace atRest(const LiquidView& water, const LiquidView& rates, const LiquidView::Waves& waves,
                            double scale, double ratio);
};

} // namespace pellorin
