#pragma once

#include "capture/DesktopEntries.h"
#include "capture/PlatformReads.h"
#include "capture/WindowInfo.h"
#include "capture/wayland/WaylandClient.h"

#include <QDBusConnection>
#include <QThread>
#include <memory>

class QTemporaryFile;

namespace daxo {

class KWinReports;

// The desktop reads of the sampler on KDE Plasma: the active window from DAXO
// Activity's KWin script (data/kwin), which this loads into KWin over its
// scripting interface and which reports to this object on the session bus;
// idle time from the compositor's idle notifications. A KWin that restarts
// gets the script again on the next read; the script is unloaded when this
// is destroyed. Every D-Bus call is bounded by callTimeoutMsecs.
class KdeDesktop : public AccessTrust, public FrontApplicationSource, public IdleTimeSource, public WindowProbe {
public:
    static constexpr const char* kwinService = "org.kde.KWin";
    static constexpr const char* reportsPath = "/app/daxo/Activity/KWin";
    static constexpr int callTimeoutMsecs = 1000;
    // The script reports the active window as soon as it runs.
    static constexpr int firstReportMsecs = 1000;

    // An empty display name means $WAYLAND_DISPLAY.
    explicit KdeDesktop(std::shared_ptr<const DesktopEntries> entries = std::make_shared<DesktopEntries>(),
                        QDBusConnection bus = QDBusConnection::sessionBus(), QByteArray waylandDisplay = {});
    ~KdeDesktop() override;

    // The script runs in the KWin of this session and has reported.
    bool isTrusted() override;
    std::optional<FrontApplication> frontApplication() override;
    // 0 when the compositor offers no idle notification.
    double idleSeconds() override;
    // The active window when it belongs to `pid` (or tells no pid).
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

private:
    bool ensureScript();
    QDBusMessage callKWin(const QString& method, const QVariantList& arguments) const;

    std::shared_ptr<const DesktopEntries> m_entries;
    QDBusConnection m_bus;
    WaylandClient m_wayland;
    QThread m_reportsThread;
    KWinReports* m_reports;
    std::unique_ptr<QTemporaryFile> m_script;
    QString m_pluginName;
    QString m_kwinOwner;   // the KWin the script was loaded into
};

} // namespace daxo
