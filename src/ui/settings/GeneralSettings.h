#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace daxo {

class SettingsModel;

namespace ui {

// Launch at login, work hours and, below them, the status section.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    // `status`: the status section, shown last (taken over).
    GeneralSettings(SettingsModel& settings, QWidget* status, QWidget* parent = nullptr);

    QComboBox* fromPicker() const { return m_from; }
    QComboBox* toPicker() const { return m_to; }
    // In the order shown: S M T W T F S.
    const QList<QToolButton*>& dayButtons() const { return m_days; }

private:
    void setLaunchAtLogin(bool on);
    void refresh();

    SettingsModel& m_settings;
    QCheckBox* m_launch;
    QLabel* m_loginError;
    QCheckBox* m_workHours;
    QList<QToolButton*> m_days;
    QComboBox* m_from;
    QComboBox* m_to;
};

} // namespace ui
} // namespace daxo
