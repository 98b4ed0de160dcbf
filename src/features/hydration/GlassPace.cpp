#include "features/hydration/GlassPace.h"

#include <algorithm>
#include <cmath>

namespace pellorin {

GlassPace GlassPace::atRest(const LiquidView& water, const LiquidView& rates, const LiquidView::Waves& waves,
                            double scale, double ratio)
{
    const double pixel = 1 / std::max(ratio, 1e-6);
    const LiquidView::SurfaceMotion motion = water.surfaceMotion(rates, waves, scale);
    const double early = std::floor(motion.secondsToMove(kDuePixels * pixel) * 1000);
    const double late = std::floor(motion.secondsToMove(kLatestPixels * pixel) * 1000);
    const int latest = static_cast<int>(std::clamp(late, double(kShortestMs + kShortestSlackMs), double(kLongestMs)));
    // Where the longest interval cuts both short, a quarter of it is left to ride other wake-ups.
    const int due = static_cast<int>(std::clamp(early, double(kShortestMs), double(std::max(kShortestMs, latest * 3 / 4))));
    return {due, latest};
}

} // namespace pellorin
