#include "capture/SamplingPolicy.h"

namespace daxo::sampling {

std::optional<SamplerStatus> gate(const SamplingPolicy& policy, const QDateTime& now)
{
    if (!policy.signedIn)
        return SamplerStatus::signedOut();
    if (policy.pausedUntil && *policy.pausedUntil > now)
        return SamplerStatus::paused(*policy.pausedUntil);
    if (!isWithinWorkHours(policy.workHours, now))
        return SamplerStatus::outsideWorkHours();
    return std::nullopt;
}

bool allows(const SamplingPolicy& policy, const std::optional<QString>& bundleId, const QString& appName)
{
    return AppCatalog::isTracked(bundleId, appName, policy.trackedAppNames, policy.customApps);
}

} // namespace daxo::sampling
