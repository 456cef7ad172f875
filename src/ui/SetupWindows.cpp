/*
 * Registers the onboarding, settings and week windows with the window manager. Each has a factory
 * that builds a fresh window from the stored parts whenever the manager asks. The parts are copied
 * into this object and the onboarding host is owned here, so every factory captures only `this`.
 * SetupWindows must therefore outlive the window manager's use of those factories.
 */
#include "ui/SetupWindows.h"

#include "app/AppState.h"
#include "pipeline/Pipeline.h"
#include "ui/WindowManager.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/week/WeekWindow.h"

namespace daxo::ui {

namespace {

// The first-run flow's view of the application.
class AppStateHost final : public OnboardingHost {
public:
    // Each OnboardingHost call is forwarded unchanged to AppState.
    explicit AppStateHost(AppState& state) : m_state(state) {}
    bool isSignedIn() const override { return m_state.isSignedIn(); }
    QCoro::Task<> didSignIn(QString email) override { return m_state.didSignIn(std::move(email)); }
    void finishOnboarding() override { m_state.completeOnboarding(); }

private:
    AppState& m_state;
};

} // namespace

SetupWindows::SetupWindows(const SettingsParts& parts, Scheduler& scheduler)
    : m_parts(parts), m_scheduler(scheduler), m_host(std::make_unique<AppStateHost>(parts.state))
{
    WindowManager& windows = m_parts.windows;
    // Titles and sizes are taken once, at registration; the windows themselves are built only when
    // a factory runs.
    windows.registerWindow(WindowManager::onboarding, OnboardingWindow::title(), OnboardingWindow::size, [this] {
        // Onboarding also gets the pipeline's browser setup, as a pointer, alongside the same
        // keychain, settings and API as the settings window.
        return new OnboardingWindow(OnboardingParts{*m_host, m_parts.api, m_parts.keychain, m_parts.settings,
                                                    m_parts.pipeline.accessibility(), m_scheduler,
                                                    &m_parts.pipeline.browsers()});
    });
    windows.registerWindow(WindowManager::settings, SettingsWindow::title(), SettingsWindow::size,
                           [this] { return new SettingsWindow(m_parts); });
    windows.registerWindow(WindowManager::week, WeekWindow::title(), WeekWindow::size,
                           [this] { return new WeekWindow(m_parts.pipeline); });
}

SetupWindows::~SetupWindows() = default;

} // namespace daxo::ui
