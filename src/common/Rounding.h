#pragma once

namespace daxo {

// Multiplies by 10^decimals, rounds halves away from zero, divides back.
// The product is rounded as the binary value it is (0.285 * 100 is 28.4999…),
// which is what every confidence in the system is defined by.
double roundHalfAwayFromZero(double value, int decimals);

} // namespace daxo
