#pragma once

#include "capture/DesktopEntries.h"
#include "capture/PlatformReads.h"
#include "capture/WindowInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QVariantMap>
#include <memory>

namespace daxo {

// The desktop reads of the sampler on GNOME Shell: the focused window from
// DAXO Activity's extension (data/gnome-shell), idle time from Mutter's idle
// monitor. Each is one D-Bus call, bounded by callTimeoutMsecs.
class GnomeDesktop : public AccessTrust, public FrontApplicationSource, public IdleTimeSource, public WindowProbe {
public:
    static constexpr const char* shellService = "org.gnome.Shell";
    static constexpr const char* extensionPath = "/app/daxo/Activity/GnomeShell";
    static constexpr const char* extensionInterface = "app.daxo.Activity.GnomeShell";
    static constexpr const char* extensionUuid = "daxo-activity@daxo.app";
    // The extension answers only the owners of the application's bus name
    // and of this one, which `daxoctl probe` holds while it reads.
    static constexpr const char* probeBusName = "app.daxo.Activity.Probe";
    static constexpr int callTimeoutMsecs = 1000;
    // A tick's reads follow one another closely: within this time they share
    // one answer of the extension.
    static constexpr int freshMsecs = 250;

    explicit GnomeDesktop(std::shared_ptr<const DesktopEntries> entries = std::make_shared<DesktopEntries>(),
                          QDBusConnection bus = QDBusConnection::sessionBus());

    // The extension answers.
    bool isTrusted() override;
    // How to get the extension running, when it is not; installs the form
    // for the running GNOME Shell first when that is what it takes.
    std::optional<AccessAdvice> advice() override;
    bool grant() override { return enableExtension(); }
    std::optional<FrontApplication> frontApplication() override;
    // 0 when Mutter does not answer.
    double idleSeconds() override;
    // The focused window when it belongs to `pid` (or tells no pid).
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

    // What GNOME Shell says of the extension, for telling the user what to
    // do when windows cannot be read.
    enum class ExtensionState { ShellNotAnswering, NotInstalled, Disabled, Enabled, Failed };
    ExtensionState extensionState();
    // Asks GNOME Shell to enable the installed extension; false when it
    // refuses or is not there.
    bool enableExtension();

    // When the extension GNOME Shell finds (the user's copy, else the
    // package's) is not the form for the running GNOME Shell, puts the form
    // that is into the user's own extensions, from the forms the package
    // keeps in daxo-activity/gnome-shell/. True when the user's copy is the
    // right form now: GNOME Shell loads it at the next log-in.
    bool installForRunningShell();

private:
    // The extension's answer: empty when no window has the focus, absent
    // when the extension does not answer.
    std::optional<QVariantMap> focused();
    QDBusMessage callExtensions(const QString& method);
    // The major version of the running GNOME Shell; 0 when it does not say.
    int shellMajorVersion();

    std::shared_ptr<const DesktopEntries> m_entries;
    QDBusConnection m_bus;
    std::optional<QVariantMap> m_last;
    QElapsedTimer m_lastAge;
};

} // namespace daxo
