/*
 * Registers the first-run window with the window manager, which builds it on demand through the
 * factory given here. AppStateHost adapts AppState to the OnboardingHost calls the window makes:
 * asking whether the user is signed in, reporting a sign-in and ending onboarding. The host is
 * owned by this object and reached through `this` in the factory, so OnboardingSetup must outlive
 * every call of that factory.
 */
#include "ui/OnboardingSetup.h"

#include "app/AppState.h"
#include "app/WindowManager.h"
#include "pipeline/Pipeline.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingWindow.h"

namespace daxo::ui {

namespace {

class AppStateHost final : public OnboardingHost {
public:
    explicit AppStateHost(AppState& state) : m_state(state) {}
    bool isSignedIn() const override { return m_state.isSignedIn(); }
    // Returns AppState's own task, so whoever awaits it waits on AppState's sign-in work directly.
    QCoro::Task<> didSignIn(QString email) override { return m_state.didSignIn(std::move(email)); }
    void finishOnboarding() override { m_state.completeOnboarding(); }

private:
    AppState& m_state;
};

} // namespace

OnboardingSetup::OnboardingSetup(AppState& state, WindowManager& windows)
    : m_host(std::make_unique<AppStateHost>(state))
{
    // The factory holds `this` and `state` by reference and reads the services each time it runs,
    // so each new window gets the state's current parts.
    windows.registerWindow(WindowManager::onboarding, OnboardingWindow::title, OnboardingWindow::size,
                           [this, &state] {
                               return new OnboardingWindow(OnboardingParts{*m_host, state.api(), state.keychain(),
                                                                           state.settings(),
                                                                           state.pipeline().accessibility(),
                                                                           state.scheduler()});
                           });
}

OnboardingSetup::~OnboardingSetup() = default;

} // namespace daxo::ui
