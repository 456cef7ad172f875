#pragma once

#include "capture/SamplingPolicy.h"

namespace daxo {

class SettingsModel;

// What the user's settings allow to be sampled, for a user signed in or not.
SamplingPolicy samplingPolicy(const SettingsModel& settings, bool signedIn);

} // namespace daxo
