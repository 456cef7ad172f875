#pragma once

#include <QGroupBox>

class QLabel;
class QPushButton;

namespace daxo {

class AppState;

namespace ui {

// What the application is doing now, with manual sync and upload.
class StatusSection : public QGroupBox {
    Q_OBJECT
public:
    explicit StatusSection(AppState& state, QWidget* parent = nullptr);

private:
    void refresh();

    AppState& m_state;
    QLabel* m_tracking;
    QLabel* m_accessibility;
    QPushButton* m_openAccessibility;
    QLabel* m_projects;
    QLabel* m_lastUpload;
    QLabel* m_pending;
    QLabel* m_error;
};

} // namespace ui
} // namespace daxo
