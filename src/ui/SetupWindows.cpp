#include "ui/SetupWindows.h"

#include "app/AppState.h"
#include "pipeline/Pipeline.h"
#include "ui/Confirmation.h"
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
    explicit AppStateHost(AppState& state) : m_state(state) {}
    bool isSignedIn() const override { return m_state.isSignedIn(); }
    QCoro::Task<> didSignIn(QString email) override { return m_state.didSignIn(std::move(email)); }
    void finishOnboarding() override { m_state.completeOnboarding(); }

private:
    AppState& m_state;
};

} // namespace

SetupWindows::SetupWindows(AppState& state, WindowManager& windows, RunningApplicationsSource& running,
                           Confirmation& confirmation, ExportLocation& exportLocation)
    : m_state(state), m_windows(windows), m_host(std::make_unique<AppStateHost>(state)), m_running(running),
      m_confirmation(confirmation), m_exportLocation(exportLocation)
{
    m_windows.registerWindow(WindowManager::onboarding, OnboardingWindow::title(), OnboardingWindow::size, [this] {
        return new OnboardingWindow(OnboardingParts{*m_host, m_state.api(), m_state.keychain(), m_state.settings(),
                                                    m_state.pipeline().accessibility(), m_state.scheduler(),
                                                    &m_state.pipeline().browsers()});
    });
    m_windows.registerWindow(WindowManager::settings, SettingsWindow::title(), SettingsWindow::size, [this] {
        return new SettingsWindow(m_state, m_windows, m_running, m_confirmation, m_exportLocation);
    });
    m_windows.registerWindow(WindowManager::week, WeekWindow::title(), WeekWindow::size,
                             [this] { return new WeekWindow(m_state.pipeline()); });
}

SetupWindows::~SetupWindows() = default;

} // namespace daxo::ui
