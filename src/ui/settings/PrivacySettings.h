#pragma once

#include <QWidget>

class QLabel;

namespace daxo {

class AppState;
class WindowManager;

namespace ui {

class Confirmation;

// What is collected, what is stored here, the account, and the two ways out:
// signing out, and deleting all local data. Both end with onboarding open.
class PrivacySettings : public QWidget {
    Q_OBJECT
public:
    PrivacySettings(AppState& state, WindowManager& windows, Confirmation& confirmation, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCounts();
    void showAccount();
    void signOut();
    void deleteAll();
    void backToOnboarding();

    AppState& m_state;
    WindowManager& m_windows;
    Confirmation& m_confirmation;
    QLabel* m_sessions;
    QLabel* m_blocks;
    QLabel* m_email;
};

} // namespace ui
} // namespace daxo
