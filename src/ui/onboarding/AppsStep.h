#pragma once

#include <QWidget>

namespace daxo {

class SettingsModel;

namespace ui {

class AppToggles;

// Which applications may be looked at.
class AppsStep : public QWidget {
    Q_OBJECT
public:
    explicit AppsStep(SettingsModel& settings, QWidget* parent = nullptr);

    AppToggles* toggles() const { return m_toggles; }

Q_SIGNALS:
    void next();

private:
    AppToggles* m_toggles;
};

} // namespace ui
} // namespace daxo
