#pragma once

#include "capture/SamplerStatus.h"
#include "capture/SystemEventSource.h"
#include "sessions/Sample.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <optional>
#include <variant>

// A recorded day as `daxoctl replay` reads it: one JSON object per line, a
// sampler status (lines of `probe --watch`) or a system event, in time order.
namespace daxoctl {

struct RecordedStatus {
    std::optional<daxo::Sample> sample; // tracking and idle lines
    daxo::SamplerStatus status;
};

struct RecordedLine {
    QDateTime at;
    std::variant<RecordedStatus, daxo::SystemEvent> what;
};

// Every line, checked before anything runs; UsageError names the first bad line.
QList<RecordedLine> readRecording(QIODevice& device);

} // namespace daxoctl
