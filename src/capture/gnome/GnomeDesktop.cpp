#include "capture/gnome/GnomeDesktop.h"

#include "capture/ApplicationIdentity.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace daxo {

GnomeDesktop::GnomeDesktop(std::shared_ptr<const DesktopEntries> entries, QDBusConnection bus)
    : m_entries(std::move(entries)), m_bus(std::move(bus))
{
}

std::optional<QVariantMap> GnomeDesktop::focused()
{
    if (m_lastAge.isValid() && m_lastAge.elapsed() < freshMsecs)
        return m_last;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        shellService, extensionPath, extensionInterface, QStringLiteral("FocusedWindow"));
    const QDBusReply<QVariantMap> reply = m_bus.call(call, QDBus::Block, callTimeoutMsecs);
    m_last = reply.isValid() ? std::optional(reply.value()) : std::nullopt;
    m_lastAge.start();
    return m_last;
}

bool GnomeDesktop::isTrusted()
{
    m_lastAge.invalidate();
    return focused().has_value();
}

std::optional<FrontApplication> GnomeDesktop::frontApplication()
{
    const auto w = focused();
    if (!w || w->isEmpty())
        return std::nullopt;
    return identifyApplication(*m_entries, {w->value("pid").toInt(), w->value("app-id").toString(),
                                            w->value("wm-instance").toString(), w->value("wm-class").toString()});
}

double GnomeDesktop::idleSeconds()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    const QDBusReply<qulonglong> reply = m_bus.call(call, QDBus::Block, callTimeoutMsecs);
    return reply.isValid() ? double(reply.value()) / 1000.0 : 0;
}

std::optional<AXWindowInfo> GnomeDesktop::focusedWindow(qint32 pid, bool)
{
    const auto w = focused();
    if (!w || w->isEmpty())
        return std::nullopt;
    const qint32 windowPid = w->value("pid").toInt();
    if (windowPid && pid && windowPid != pid)
        return std::nullopt;
    return AXWindowInfo{w->value("title").toString(), std::nullopt, w->value("fullscreen").toBool(), std::nullopt};
}

} // namespace daxo
