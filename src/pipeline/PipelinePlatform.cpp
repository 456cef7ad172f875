#include "pipeline/PipelinePlatform.h"

#include "capture/LinuxWindowProbe.h"
#include "capture/SystemEvents.h"

#include <QDir>

namespace daxo {

namespace {

class BlankDesktop final : public AccessTrust, public FrontApplicationSource, public WindowProbe, public IdleTimeSource {
public:
    bool isTrusted() override { return false; }
    std::optional<FrontApplication> frontApplication() override { return std::nullopt; }
    std::optional<AXWindowInfo> focusedWindow(qint32, bool) override { return std::nullopt; }
    double idleSeconds() override { return 0; }
};

} // namespace

PipelinePlatform PipelinePlatform::desktop(Scheduler& scheduler)
{
    const DesktopKind kind = currentDesktopKind();
    // The accessibility check asks on the main thread: desktop reads of its
    // own, apart from the sampler's.
    const Sampler::Platform mainThreadReads = linuxSamplerPlatform(kind);
    PipelinePlatform platform{linuxSamplerPlatform(kind), std::make_shared<SystemEvents>(),
                              std::make_shared<DBusAccessibilitySupport>(mainThreadReads.trust, scheduler)};
    platform.homeDirectory = QDir::homePath();
    return platform;
}

PipelinePlatform PipelinePlatform::inert()
{
    auto blank = std::make_shared<BlankDesktop>();
    return {{blank, blank, blank, blank}, std::make_shared<ManualSystemEvents>(),
            std::make_shared<StaticAccessibilitySupport>()};
}

} // namespace daxo
