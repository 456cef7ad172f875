#pragma once

#include <QWidget>

class QStackedWidget;

namespace daxo {

class APIClient;
class AccessibilitySupport;
class BrowserSetup;
class Keychain;
class Scheduler;
class SettingsModel;

namespace ui {

class OnboardingController;
class OnboardingHost;
class ProgressCapsules;

// What the flow works with.
struct OnboardingParts {
    OnboardingHost& host;
    APIClient& api;
    Keychain& keychain;
    SettingsModel& settings;
    AccessibilitySupport& accessibility;
    Scheduler& scheduler;
    // Absent: the step offers no browser set-up.
    BrowserSetup* browsers = nullptr;
};

// "Welcome to DAXO": the five steps of the first run, with the progress
// capsules above them. Closes itself when tracking starts.
class OnboardingWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString id = QStringLiteral("onboarding");
    static QString title();
    static constexpr QSize size{520, 560};

    explicit OnboardingWindow(const OnboardingParts& parts, QWidget* parent = nullptr);

    OnboardingController& controller() const { return *m_flow; }
    QWidget* currentStep() const;
    ProgressCapsules* capsules() const { return m_capsules; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStep();

    OnboardingController* m_flow;
    ProgressCapsules* m_capsules;
    QStackedWidget* m_steps;
};

} // namespace ui
} // namespace daxo
