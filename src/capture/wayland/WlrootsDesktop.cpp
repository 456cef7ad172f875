#include "capture/wayland/WlrootsDesktop.h"

#include "capture/ApplicationIdentity.h"

namespace daxo {

WlrootsDesktop::WlrootsDesktop(std::shared_ptr<const DesktopEntries> entries, QByteArray displayName)
    : m_entries(std::move(entries)), m_client(std::move(displayName))
{
}

bool WlrootsDesktop::isTrusted()
{
    // A tick starts here: the reads after it take this exchange's answer.
    return m_client.sync() && m_client.hasToplevels();
}

std::optional<WaylandToplevel> WlrootsDesktop::activeToplevel()
{
    if (!m_client.refresh())
        return std::nullopt;
    return m_client.activeToplevel();
}

std::optional<FrontApplication> WlrootsDesktop::frontApplication()
{
    const auto t = activeToplevel();
    if (!t)
        return std::nullopt;
    // The app id is a desktop id by convention, and the program name for
    // many programs that ignore it; the lookup tries both ways.
    return identifyApplication(*m_entries, {0, t->appId, t->appId, t->appId});
}

double WlrootsDesktop::idleSeconds()
{
    if (!m_client.refresh())
        return 0;
    return m_client.idleSeconds();
}

std::optional<AXWindowInfo> WlrootsDesktop::focusedWindow(qint32, bool)
{
    const auto t = activeToplevel();
    if (!t)
        return std::nullopt;
    return AXWindowInfo{t->title, std::nullopt, t->isFullScreen, std::nullopt};
}

} // namespace daxo
