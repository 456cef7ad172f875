#pragma once

#include "ui/settings/SettingsWindow.h"

#include <memory>

namespace daxo {

class Scheduler;

namespace ui {

class OnboardingHost;

// The onboarding, settings and week windows, registered with the window manager
// under their identifiers, with what they need for the life of the process.
class SetupWindows {
public:
    // The settings window's parts serve the other two as well; onboarding
    // waits on `scheduler` between its checks.
    SetupWindows(const SettingsParts& parts, Scheduler& scheduler);
    ~SetupWindows();

private:
    SettingsParts m_parts;
    Scheduler& m_scheduler;
    std::unique_ptr<OnboardingHost> m_host;
};

} // namespace ui
} // namespace daxo
