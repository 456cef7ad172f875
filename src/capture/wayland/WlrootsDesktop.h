#pragma once

#include "capture/DesktopEntries.h"
#include "capture/PlatformReads.h"
#include "capture/WindowInfo.h"
#include "capture/wayland/WaylandClient.h"

#include <memory>

namespace daxo {

// The desktop reads of the sampler on a wlroots compositor (sway, Hyprland,
// labwc, Wayfire, river …): the activated toplevel from the foreign toplevel
// manager, idle time from the compositor's idle notifications. The protocol
// names no process, so the front application's pid is 0. Use from one thread.
class WlrootsDesktop : public AccessTrust, public FrontApplicationSource, public IdleTimeSource, public WindowProbe {
public:
    // An empty display name means $WAYLAND_DISPLAY.
    explicit WlrootsDesktop(std::shared_ptr<const DesktopEntries> entries = std::make_shared<DesktopEntries>(),
                            QByteArray displayName = {});

    // The compositor answers and lists its toplevels.
    bool isTrusted() override;
    std::optional<FrontApplication> frontApplication() override;
    // 0 when the compositor offers no idle notification.
    double idleSeconds() override;
    // The active toplevel's title and full-screen state, whatever `pid`:
    // toplevels tell none.
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

    const WaylandClient& client() const { return m_client; }

private:
    std::optional<WaylandToplevel> activeToplevel();

    std::shared_ptr<const DesktopEntries> m_entries;
    WaylandClient m_client;
};

} // namespace daxo
