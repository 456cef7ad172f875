#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace daxo {

class AccessibilitySupport;
class BrowserSetup;
class Scheduler;
class Timer;

namespace ui {

// Window titles come from the desktop; page addresses and document names
// need the desktop's accessibility support, which this step turns on.
class AccessibilityStep : public QWidget {
    Q_OBJECT
public:
    static constexpr double pollSeconds = 1;

    AccessibilityStep(AccessibilitySupport& support, Scheduler& scheduler, BrowserSetup* browsers = nullptr,
                      QWidget* parent = nullptr);
    ~AccessibilityStep() override;

    bool isGranted() const { return m_granted; }

Q_SIGNALS:
    void next();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void turnOn();
    void check();
    void showState(bool granted);
    void showAdvice();
    void grantWindows();
    void setUpBrowsers();

    AccessibilitySupport& m_support;
    std::unique_ptr<Timer> m_poll;
    bool m_granted = false;
    QLabel* m_stateIcon;
    QLabel* m_state;
    QLabel* m_note;
    // What this desktop asks before windows can be read, with its action.
    QLabel* m_advice;
    QPushButton* m_grant;
    QPushButton* m_continue;
    BrowserSetup* m_browsers;
    QLabel* m_browserNote = nullptr;
};

} // namespace ui
} // namespace daxo
