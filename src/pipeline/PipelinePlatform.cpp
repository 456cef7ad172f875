/*
 * Builds the two desktops the pipeline can run on. desktop() detects the desktop kind, derives the
 * sampler's reads from it and the accessibility trust from those reads, then pairs them with
 * system events, D-Bus accessibility support and the home directory. inert() gives one blank
 * object for every sampler read and events that arrive only when handed in.
 */
#include "pipeline/PipelinePlatform.h"

#include "capture/LinuxWindowProbe.h"
#include "capture/SystemEvents.h"

#include <QDir>

namespace daxo {

namespace {

// Answers every sampler read with nothing: never trusted, no front application, no focused window,
// zero idle seconds.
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
    Sampler::Platform sampler = linuxSamplerPlatform(kind);
    // The accessibility check asks on the main thread.
    auto trust = linuxAccessTrust(kind, sampler);
    PipelinePlatform platform{std::move(sampler), std::make_shared<SystemEvents>(),
                              std::make_shared<DBusAccessibilitySupport>(std::move(trust), scheduler)};
    // inert() sets no home directory, so it keeps the header's empty default.
    platform.homeDirectory = QDir::homePath();
    return platform;
}

PipelinePlatform PipelinePlatform::inert()
{
    auto blank = std::make_shared<BlankDesktop>();
    // One shared blank object fills all four sampler reads.
    return {{blank, blank, blank, blank}, std::make_shared<ManualSystemEvents>(),
            std::make_shared<StaticAccessibilitySupport>()};
}

} // namespace daxo
