#pragma once

#include "capture/DesktopChoice.h"
#include "capture/Sampler.h"
#include "capture/WindowInfo.h"

#include <memory>

namespace daxo {

// The window probe of a Linux desktop: title and full-screen state from the
// window system, the document and the page address from the accessibility
// tree when there is one (absent otherwise).
class LinuxWindowProbe : public WindowProbe {
public:
    LinuxWindowProbe(std::shared_ptr<WindowProbe> windowSystem, std::shared_ptr<AccessibleWindowProbe> accessibility);
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

private:
    std::shared_ptr<WindowProbe> m_windowSystem;
    std::shared_ptr<AccessibleWindowProbe> m_accessibility;
};

// The desktop layer of this session: chosen from the environment, and when
// that does not tell, by which layer answers.
DesktopKind currentDesktopKind();

// The sampler's desktop reads through the given layer, with AT-SPI for
// documents and page addresses.
Sampler::Platform linuxSamplerPlatform(DesktopKind kind);
Sampler::Platform linuxSamplerPlatform();

// The window access check for a thread other than the sampler's: a reader of
// its own, except where a process can have only one (KWin's script), which
// is the sampler's.
std::shared_ptr<AccessTrust> linuxAccessTrust(DesktopKind kind, const Sampler::Platform& sampler);

} // namespace daxo
