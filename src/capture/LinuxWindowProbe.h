#pragma once

#include "capture/Sampler.h"
#include "capture/WindowInfo.h"

#include <memory>

namespace daxo {

// The window probe of a Linux desktop: title and full-screen state from the
// window system, the document and the page address from the accessibility
// tree when there is one (absent otherwise).
class LinuxWindowProbe : public WindowProbe {
public:
    LinuxWindowProbe(std::shared_ptr<WindowProbe> windowSystem, std::shared_ptr<WindowProbe> accessibility);
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

private:
    std::shared_ptr<WindowProbe> m_windowSystem;
    std::shared_ptr<WindowProbe> m_accessibility;
};

// The sampler's desktop reads on this computer: X11 with AT-SPI.
Sampler::Platform linuxSamplerPlatform();

} // namespace daxo
