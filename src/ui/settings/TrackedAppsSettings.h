#pragma once

#include "catalog/AppCatalog.h"

#include <QWidget>
#include <vector>

class QGroupBox;
class QVBoxLayout;

namespace daxo {

class RunningApplicationsSource;
class SettingsModel;

namespace ui {

class AppToggles;

struct RunningApp {
    QString name;
    QString bundleId;
    bool operator==(const RunningApp&) const = default;
};

// Whether one of `apps` already stands for the running application: its id
// equals or starts with a bundle prefix, or its name is the same, in any case.
bool isCovered(const RunningApp& running, const QList<TrackedApp>& apps);

// Which applications may be sampled, and applications with windows open now
// that can be added.
class TrackedAppsSettings : public QWidget {
    Q_OBJECT
public:
    TrackedAppsSettings(SettingsModel& settings, RunningApplicationsSource& running, QWidget* parent = nullptr);

    AppToggles* toggles() const { return m_toggles; }
    // The running applications offered under "Add a running app", in order.
    QList<RunningApp> offered() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadRunning();
    void showRunning();

    SettingsModel& m_settings;
    RunningApplicationsSource& m_source;
    QList<RunningApp> m_running;
    AppToggles* m_toggles;
    QGroupBox* m_runningGroup;
    QVBoxLayout* m_runningRows;
};

} // namespace ui
} // namespace daxo
