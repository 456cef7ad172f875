/*
 * Rounds by scaling: 1.25 with one decimal gives 12.5, then 13, then 1.3.
 */
#include "common/Rounding.h"

#include <cmath>

namespace daxo {

double roundHalfAwayFromZero(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace daxo
