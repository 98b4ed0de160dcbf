#include "store/model/FlyoutSize.h"

#include <cmath>

namespace pellorin {

double scale(FlyoutSize size)
{
    switch (size) {
    case FlyoutSize::compact:
        return 0.85;
    case FlyoutSize::regular:
        return 1.0;
    case FlyoutSize::wide:
        return 1.15;
    }
    return 1.0;
}

double scaled(FlyoutSize size, double base)
{
    return std::round(base * 2 * scale(size)) / 2;
}

double scaledWidth(FlyoutSize size, double base)
{
    // 380 × 1.15 lands a hair under 437 in binary; rounding to the nearest point still gives 437.
    return std::round(base * scale(size));
}

} // namespace pellorin
