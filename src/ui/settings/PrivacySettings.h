#pragma once

#include <QWidget>

class QLabel;

namespace daxo {

class AppState;
class Store;

namespace ui {

class Confirmation;
class ExportLocation;
class WindowManager;

// What is collected, what is stored here and a copy of it for the user, the
// account, and the two ways out: signing out, and deleting all local data.
// Both end with onboarding open.
class PrivacySettings : public QWidget {
    Q_OBJECT
public:
    PrivacySettings(AppState& state, Store& store, WindowManager& windows, Confirmation& confirmation,
                    ExportLocation& exportLocation, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCounts();
    void showAccount();
    void exportData();
    void signOut();
    void deleteAll();
    void backToOnboarding();

    AppState& m_state;
    Store& m_store;
    WindowManager& m_windows;
    Confirmation& m_confirmation;
    ExportLocation& m_exportLocation;
    QLabel* m_sessions;
    QLabel* m_blocks;
    QLabel* m_exportResult;
    QLabel* m_email;
};

} // namespace ui
} // namespace daxo
