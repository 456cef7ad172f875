#pragma once

namespace daxo::backoff {

// 60 × 2^exponent seconds, at most 1800: the waits of the upload backoff and
// the sync retry, which differ only in the exponent they pass.
double delaySeconds(int exponent);

} // namespace daxo::backoff
