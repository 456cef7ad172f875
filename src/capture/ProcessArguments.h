#pragma once

#include "capture/PlatformReads.h"

namespace daxo {

// The command line of a process, from /proc.
class ProcArguments : public ProcessArgumentsSource {
public:
    std::optional<QStringList> arguments(qint32 pid) override;
};

} // namespace daxo
