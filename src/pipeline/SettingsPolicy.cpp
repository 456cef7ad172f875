/*
 * Copies the pause, work hours, tracked application names and custom apps from the settings into a
 * sampling policy, along with the sign-in state.
 */
#include "pipeline/SettingsPolicy.h"

#include "storage/SettingsModel.h"

namespace daxo {

SamplingPolicy samplingPolicy(const SettingsModel& settings, bool signedIn)
{
    SamplingPolicy policy;
    policy.signedIn = signedIn;
    policy.pausedUntil = settings.pausedUntil();
    policy.workHours = settings.workHours();
    policy.trackedAppNames = settings.trackedAppNames();
    policy.customApps = settings.customApps();
    return policy;
}

} // namespace daxo
