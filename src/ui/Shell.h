#pragma once

#include "app/AppState.h"
#include "pipeline/Summary.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace daxo {
class ActivityBus;
class DesktopNotifications;
class Pipeline;
class RulesService;
class SyncService;
class UpdateChecker;
class Uploader;
}

namespace daxo::ui {

class AssignSheet;
class Confirmation;
class PanelWindow;
class TrayIcon;
class WindowManager;

// What the shell works with, handed in by the program.
struct ShellParts {
    AppState& state;
    Pipeline& pipeline;
    RulesService& rules;
    Uploader& uploader;
    SyncService& sync;
    UpdateChecker& updates;
    // The service's web pages ("Open DAXO › Time").
    QUrl webUrl;
    WindowManager& windows;
    Confirmation& confirmation;
    DesktopNotifications& notifications;
    // Null when no session bus exists.
    ActivityBus* bus = nullptr;
};

// The application as the user meets it: the tray icon with its menu, the
// panel and the assign sheet, kept in step with AppState, and the way out
// through prepareForTermination(). Its questions and notices go through
// `confirmation`; the update checker's alerts and their desktop notices are
// built by the program and given to it.
class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(const ShellParts& parts, QObject* parent = nullptr);
    ~Shell() override;

    // Shows the icon (or the panel as a window without a tray), then opens
    // onboarding when it is needed, else starts the services.
    void launch();
    void showPanel();
    // Runs the termination path once, then quits the event loop.
    void terminate();

    PanelWindow& panel() const { return *m_panel; }
    TrayIcon& tray() const { return *m_tray; }

private:
    void update();
    void updatePanel();
    void openAssignSheet(const QString& groupKey);
    void openTime();
    void showAccessibilityHelp();
    void checkForUpdates();
    void downloadUpdate();
    void openWindow(const QString& id);
    QCoro::Task<> runTermination();
    QCoro::Task<> runAssign(QPointer<AssignSheet> sheet, UnattributedGroup group, std::optional<QString> folder);

    ShellParts m_parts;
    std::unique_ptr<PanelWindow> m_panel;
    std::unique_ptr<TrayIcon> m_tray;
    bool m_terminating = false;
};

} // namespace daxo::ui
