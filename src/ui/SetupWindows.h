#pragma once

#include <memory>

namespace daxo {

class AppState;
class RunningApplicationsSource;
class WindowManager;

namespace ui {

class Confirmation;
class OnboardingHost;

// The onboarding and settings windows, registered with the window manager
// under their identifiers, with what they need for the life of the process.
class SetupWindows {
public:
    // The desktop's running applications and message boxes.
    SetupWindows(AppState& state, WindowManager& windows);
    // Tests give their own sources and answers.
    SetupWindows(AppState& state, WindowManager& windows, RunningApplicationsSource& running,
                 Confirmation& confirmation);
    ~SetupWindows();

private:
    void registerWindows();

    AppState& m_state;
    WindowManager& m_windows;
    std::unique_ptr<OnboardingHost> m_host;
    std::unique_ptr<RunningApplicationsSource> m_ownRunning;
    std::unique_ptr<Confirmation> m_ownConfirmation;
    RunningApplicationsSource& m_running;
    Confirmation& m_confirmation;
};

} // namespace ui
} // namespace daxo
