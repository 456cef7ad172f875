#pragma once

#include "capture/DesktopEntries.h"
#include "capture/PlatformReads.h"
#include "capture/WindowInfo.h"
#include "capture/wayland/WaylandClient.h"

#include <QDBusConnection>
#include <QThread>
#include <memory>
#include <mutex>

class QTemporaryFile;

namespace daxo {

class KWinReports;

// The desktop reads of the sampler on KDE Plasma: the active window from DAXO
// Activity's KWin script (data/kwin), which this loads into KWin over its
// scripting interface and which reports to this object on the session bus;
// idle time from the compositor's idle notifications. Every trust check makes
// sure the script still runs in the KWin that owns the bus name, and loads it
// again when KWin restarted or someone unloaded it; the script is unloaded
// and its file removed when this is destroyed. One per process: the script's
// name and the object path are the process's. Every D-Bus call is bounded by
// callTimeoutMsecs. Thread-safe.
class KdeDesktop : public AccessTrust, public FrontApplicationSource, public IdleTimeSource, public WindowProbe {
public:
    static constexpr const char* kwinService = "org.kde.KWin";
    static constexpr const char* reportsPath = "/app/daxo/Activity/KWin";
    static constexpr int callTimeoutMsecs = 1000;
    // The script reports the active window as soon as it runs.
    static constexpr int firstReportMsecs = 1000;

    // `bus` is a connection of this reader's own: the process's shared
    // session connection holds back incoming calls until the main event loop
    // first runs, and a one-shot read never runs it. An empty display name
    // means $WAYLAND_DISPLAY.
    explicit KdeDesktop(std::shared_ptr<const DesktopEntries> entries = std::make_shared<DesktopEntries>(),
                        QDBusConnection bus = ownSessionConnection(), QByteArray waylandDisplay = {});
    ~KdeDesktop() override;

    static QDBusConnection ownSessionConnection();

    // The script runs in the KWin of this session and has reported.
    bool isTrusted() override;
    std::optional<FrontApplication> frontApplication() override;
    // 0 when the compositor offers no idle notification.
    double idleSeconds() override;
    // The active window when it belongs to `pid` (or tells no pid).
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

private:
    bool ensureScript();
    bool writeScript();
    QDBusMessage callKWin(const QString& method, const QVariantList& arguments) const;

    std::shared_ptr<const DesktopEntries> m_entries;
    QDBusConnection m_bus;
    std::mutex m_mutex;   // the script's state, and the Wayland client
    WaylandClient m_wayland;
    QThread m_reportsThread;
    KWinReports* m_reports;
    std::unique_ptr<QTemporaryFile> m_script;
    const QString m_pluginName;
    const QString m_secret;
    QString m_kwinOwner;   // the KWin the script was loaded into
};

} // namespace daxo
