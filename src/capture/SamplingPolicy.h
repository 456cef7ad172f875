#pragma once

#include "capture/SamplerStatus.h"
#include "catalog/AppCatalog.h"
#include "common/WorkSchedule.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace daxo {

// What the user allows to be sampled, as the sampler is told when it changes;
// the sampler weighs it against its clock at every tick.
struct SamplingPolicy {
    bool signedIn = false;
    std::optional<QDateTime> pausedUntil;
    WorkSchedule workHours;
    QSet<QString> trackedAppNames;
    QList<TrackedApp> customApps;

    bool operator==(const SamplingPolicy&) const = default;
};

namespace sampling {

// A status that forbids sampling at `now`, or absent to go on: signed out,
// then a pause not yet over, then outside the work hours.
std::optional<SamplerStatus> gate(const SamplingPolicy& policy, const QDateTime& now);
// Whether the application in front may be sampled.
bool allows(const SamplingPolicy& policy, const std::optional<QString>& bundleId, const QString& appName);

} // namespace sampling

} // namespace daxo
