#include "services/Backoff.h"

#include <algorithm>
#include <cmath>

namespace daxo::backoff {

double delaySeconds(int exponent)
{
    constexpr double first = 60;
    constexpr double cap = 1800;
    // Past 2^5 the cap wins; clamping keeps long outages from overflowing.
    return std::min(cap, first * std::ldexp(1.0, std::clamp(exponent, 0, 16)));
}

} // namespace daxo::backoff
