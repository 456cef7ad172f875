#pragma once

#include <memory>

namespace daxo {

class AppState;
class RunningApplicationsSource;

namespace ui {

class Confirmation;
class ExportLocation;
class OnboardingHost;
class WindowManager;

// The onboarding, settings and week windows, registered with the window manager
// under their identifiers, with what they need for the life of the process.
class SetupWindows {
public:
    // `running` lists the desktop's applications for the Tracked apps tab;
    // `confirmation` asks before deleting everything; `exportLocation` where
    // the user's data is exported.
    SetupWindows(AppState& state, WindowManager& windows, RunningApplicationsSource& running,
                 Confirmation& confirmation, ExportLocation& exportLocation);
    ~SetupWindows();

private:
    AppState& m_state;
    WindowManager& m_windows;
    std::unique_ptr<OnboardingHost> m_host;
    RunningApplicationsSource& m_running;
    Confirmation& m_confirmation;
    ExportLocation& m_exportLocation;
};

} // namespace ui
} // namespace daxo
