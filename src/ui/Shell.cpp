/*
 * Connects the tray icon, the panel, desktop notifications and the optional session bus to the
 * application state and services. Each user request ends in a Shell handler or an AppState slot.
 * AppState::changed drives update(), which refreshes the tray and bus status, and the panel only
 * while it is shown. Coroutine work started from signals, such as uploads, update checks,
 * assignments and termination, is left running unawaited; failures are logged rather than thrown
 * into Qt. Termination runs at most once: it awaits the state's preparation, then quits the event
 * loop.
 */
#include "ui/Shell.h"

#include "app/ActivityBus.h"
#include "app/DesktopNotifications.h"
#include "capture/AccessibilityStatus.h"
#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "services/UpdateChecker.h"
#include "services/Uploader.h"
#include "ui/AccessibilityHelp.h"
#include "ui/Confirmation.h"
#include "ui/MessageBoxPrompts.h"
#include "ui/WebPages.h"
#include "ui/WindowManager.h"
#include "ui/panel/AssignSheet.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"
#include "ui/tray/TrayIcon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLoggingCategory>

namespace daxo::ui {

namespace {

// By default only warnings and above are logged in this category.
Q_LOGGING_CATEGORY(uiLog, "daxo.ui", QtWarningMsg)

// Runs a task started from the event loop; nothing it throws reaches Qt.
QCoro::Task<> guarded(QCoro::Task<> task, const char* what)
{
    // The task is awaited inside the try, so a std::exception thrown anywhere in its body is
    // caught and logged here; other exception types are not caught.
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << what << "failed:" << error.what();
    }
}

// A forced flush tagged "manual", for the bus's upload-now request.
QCoro::Task<> uploadNow(Uploader& uploader)
{
    co_await uploader.flush(QStringLiteral("manual"), Uploader::Flush::forced);
}

} // namespace

Shell::Shell(const ShellParts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_panel(std::make_unique<PanelWindow>())
    , m_tray(std::make_unique<TrayIcon>())
{
    // The checker's download request opens its address with the desktop's handler for it.
    connect(&m_parts.updates, &UpdateChecker::downloadRequested, this,
            [](const QUrl& address) { QDesktopServices::openUrl(address); });
    connect(&m_parts.state, &AppState::changed, this, &Shell::update);

    connect(m_panel.get(), &PanelWindow::aboutToShow, this, &Shell::updatePanel);
    PanelView* view = m_panel->view();
    // Window requests go through openWindow, which logs any identifier that has no registered
    // factory.
    connect(view, &PanelView::finishSetupRequested, this, [this] { openWindow(WindowManager::onboarding); });
    connect(view, &PanelView::settingsRequested, this, [this] { openWindow(WindowManager::settings); });
    connect(view, &PanelView::weekRequested, this, [this] { openWindow(WindowManager::week); });
    connect(view, &PanelView::accessibilityHelpRequested, this, &Shell::showAccessibilityHelp);
    BrowserSetup& browsers = m_parts.pipeline.browsers();
    connect(view, &PanelView::browserSetupRequested, &browsers, &BrowserSetup::setUp);
    connect(view, &PanelView::browserUndoRequested, &browsers, &BrowserSetup::undo);
    connect(view, &PanelView::assignRequested, this, &Shell::openAssignSheet);
    connect(view, &PanelView::pauseRequested, &m_parts.state, &AppState::pause);
    connect(view, &PanelView::resumeRequested, &m_parts.state, &AppState::resume);
    connect(view, &PanelView::openTimeRequested, this, &Shell::openTime);
    connect(view, &PanelView::updateCheckRequested, this, &Shell::checkForUpdates);
    connect(view, &PanelView::updateDownloadRequested, this, &Shell::downloadUpdate);
    // The notice's Download button starts a download and a click on the notice opens the panel;
    // any other key is ignored.
    connect(&m_parts.notifications, &DesktopNotifications::actionInvoked, this, [this](const QString& key) {
        if (key == MessageBoxPrompts::downloadAction)
            downloadUpdate();
        else if (key == MessageBoxPrompts::openAction)
            showPanel();
    });
    connect(view, &PanelView::quitRequested, this, &Shell::terminate);

    // The icon is made even without a tray: one that appears later (a panel
    // starting after us at login) embeds it then.
    TrayIcon* tray = m_tray.get();
    // A click opens or closes the panel next to the icon's current geometry.
    connect(tray, &TrayIcon::clicked, this, [this] { m_panel->toggle(m_tray->geometry()); });
    connect(tray, &TrayIcon::showPanelRequested, m_panel.get(), &PanelWindow::showAsWindow);
    connect(tray, &TrayIcon::pauseRequested, &m_parts.state, &AppState::pause);
    connect(tray, &TrayIcon::resumeRequested, &m_parts.state, &AppState::resume);
    connect(tray, &TrayIcon::openTimeRequested, this, &Shell::openTime);
    connect(tray, &TrayIcon::settingsRequested, this, [this] { openWindow(WindowManager::settings); });
    connect(tray, &TrayIcon::weekRequested, this, [this] { openWindow(WindowManager::week); });
    connect(tray, &TrayIcon::updateCheckRequested, this, &Shell::checkForUpdates);
    connect(tray, &TrayIcon::quitRequested, this, &Shell::terminate);

    // Without a session bus, none of its requests are connected and its status is never set.
    if (ActivityBus* bus = m_parts.bus) {
        connect(bus, &ActivityBus::showPanelRequested, this, &Shell::showPanel);
        connect(bus, &ActivityBus::pauseRequested, &m_parts.state, &AppState::pauseFor);
        connect(bus, &ActivityBus::resumeRequested, &m_parts.state, &AppState::resume);
        connect(bus, &ActivityBus::syncRequested, &m_parts.state, &AppState::syncFromBus);
        connect(bus, &ActivityBus::credentialsChanged, &m_parts.state, &AppState::reloadCredentials);
        connect(bus, &ActivityBus::uploadRequested, this, [this] {
            // The guarded task is started and left unawaited; it finishes on the event loop and
            // only logs a failure.
            guarded(uploadNow(m_parts.uploader), "upload");
        });
    }
    // Sets the tray's status once before any change arrives.
    update();
}

Shell::~Shell() = default;

void Shell::launch()
{
    m_tray->show();
    // Without a system tray the icon cannot be reached, so the panel opens as an ordinary window.
    if (!TrayIcon::isTrayAvailable())
        m_panel->showAsWindow();
    // Once onboarding is not needed, AppState::startIfReady decides whether the services can
    // start.
    if (m_parts.state.needsOnboarding())
        openWindow(WindowManager::onboarding);
    else
        m_parts.state.startIfReady();
}

void Shell::showPanel()
{
    // With no tray, no icon geometry is passed, and placing the panel is left to it.
    m_panel->showByIcon(TrayIcon::isTrayAvailable() ? m_tray->geometry() : std::nullopt);
}

void Shell::update()
{
    const QString status = m_parts.state.statusLine();
    const Pipeline& pipeline = m_parts.pipeline;
    // The tray gets the state's symbol and a status built from the state's line, the pipeline's
    // status, its running project and today's totals, together with the pause flag.
    m_tray->setState(m_parts.state.menuBarSymbol(),
                     trayStatus(status, pipeline.status(), pipeline.runningProject(), pipeline.todayByProject()),
                     m_parts.state.isPaused());
    if (m_parts.bus)
        m_parts.bus->setStatus(status);
    // Rebuilding the hidden panel at every change cost more than the tick;
    // it is filled in when it opens.
    if (m_panel->isVisible())
        updatePanel();
}

void Shell::updatePanel()
{
    // The panel's content is rebuilt from all five sources each time it opens or the state changes
    // while it is shown.
    m_panel->view()->setContent(panelContent(PanelInputs::from(
        {m_parts.state, m_parts.pipeline, m_parts.uploader, m_parts.sync, m_parts.updates})));
}

void Shell::openWindow(const QString& id)
{
    // show returns false for an identifier with no registered factory.
    if (!m_parts.windows.show(id))
        qCWarning(uiLog) << "no window registered as" << id;
}

void Shell::openTime()
{
    QDesktopServices::openUrl(webPages::time(m_parts.webUrl));
}

void Shell::showAccessibilityHelp()
{
    AccessibilitySupport& support = m_parts.pipeline.accessibility();
    const std::optional<AccessAdvice> advice = support.windowAdvice();
    // When the platform gives advice, it supplies both the text and an action label; otherwise the
    // generic help is shown with no action. Window reading is requested only when inform returns
    // true.
    const bool granted = m_parts.confirmation.inform(m_panel.get(), QStringLiteral("DAXO"),
                                                     tr("DAXO can't read windows on this desktop"),
                                                     advice ? advice->text : windowReadingHelp(),
                                                     advice ? advice->action : QString());
    if (granted && !support.grantWindows())
        qCWarning(uiLog) << "the desktop refused to let windows be read";
}

void Shell::checkForUpdates()
{
    guarded(m_parts.updates.check(UpdateChecker::Check::asked), "update check");
}

void Shell::downloadUpdate()
{
    // Does nothing when the checker knows of no available update.
    if (const auto available = m_parts.updates.available())
        m_parts.updates.download(*available);
}

void Shell::openAssignSheet(const QString& groupKey)
{
    const QList<UnattributedGroup> groups = m_parts.pipeline.unattributed();
    // The group is looked up by key in a fresh copy of the unattributed list; a key that has gone
    // since the panel was drawn opens nothing.
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const UnattributedGroup& g) { return g.key == groupKey; });
    if (group == groups.end())
        return;
    // The sheet starts from the rule Pipeline derives from the group's sample and offers the
    // projects from the matcher's vocabulary.
    const auto [kind, pattern] = Pipeline::rule(group->sample);
    auto* sheet = new AssignSheet({group->appName, group->seconds, group->detail, kind, pattern,
                                   m_parts.pipeline.matcher().vocabulary().projects},
                                  m_panel.get());
    // The sheet deletes itself when closed; runAssign holds it through a QPointer so that it never
    // touches a deleted sheet.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The group is copied into the lambda because `groups` is a local that ends with this call.
    connect(sheet, &AssignSheet::chosen, this, [this, sheet, chosenGroup = *group](const std::optional<QString>& folder) {
        runAssign(sheet, chosenGroup, folder);
    });
    sheet->open();
}

QCoro::Task<> Shell::runAssign(QPointer<AssignSheet> sheet, UnattributedGroup group, std::optional<QString> folder)
{
    try {
        co_await m_parts.rules.assign(std::move(group), std::move(folder));
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "assign failed:" << error.what();
    }
    // The sheet may have been closed and deleted while the assignment was awaited. It is accepted
    // only if still alive, and even after a failed assignment.
    if (sheet)
        sheet->accept();
}

void Shell::terminate()
{
    // A second quit request from the tray, the panel or the bus while termination is pending
    // returns at once.
    if (m_terminating)
        return;
    m_terminating = true;
    runTermination();
}

QCoro::Task<> Shell::runTermination()
{
    m_panel->hide();
    try {
        // The event loop keeps running during this wait; quitting comes only after preparation
        // ends or fails.
        co_await m_parts.state.prepareForTermination();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "termination:" << error.what();
    }
    QApplication::quit();
}

} // namespace daxo::ui
