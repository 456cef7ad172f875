#pragma once

#include <memory>

namespace daxo {

class AppState;
class RunningApplicationsSource;
class WindowManager;

namespace ui {

class Confirmation;
class OnboardingHost;

// The onboarding, settings and week windows, registered with the window manager
// under their identifiers, with what they need for the life of the process.
class SetupWindows {
public:
    // `running` lists the desktop's applications for the Tracked apps tab;
    // `confirmation` asks before deleting everything.
    SetupWindows(AppState& state, WindowManager& windows, RunningApplicationsSource& running,
                 Confirmation& confirmation);
    ~SetupWindows();

private:
    AppState& m_state;
    WindowManager& m_windows;
    std::unique_ptr<OnboardingHost> m_host;
    RunningApplicationsSource& m_running;
    Confirmation& m_confirmation;
};

} // namespace ui
} // namespace daxo
