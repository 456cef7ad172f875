#pragma once

#include <memory>

namespace daxo {

class AppState;
class WindowManager;

namespace ui {

class OnboardingHost;

// Registers the first-run window with the window manager, over the
// application state it signs in and starts.
class OnboardingSetup {
public:
    OnboardingSetup(AppState& state, WindowManager& windows);
    ~OnboardingSetup();

private:
    std::unique_ptr<OnboardingHost> m_host;
};

} // namespace ui
} // namespace daxo
