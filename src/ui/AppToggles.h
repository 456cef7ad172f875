#pragma once

#include "catalog/AppCatalog.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QVBoxLayout;

namespace daxo {

class SettingsModel;

namespace ui {

struct AppSection {
    QString header; // the category word, first letter capitalised
    QList<TrackedApp> apps;
    bool operator==(const AppSection&) const = default;
};

// `apps` by category in the categories' order, each in the given order; no
// section for site visits or for a category without applications.
QList<AppSection> appSections(const QList<TrackedApp>& apps);

// One switch per application, in sections, on while its name is tracked.
// Switching writes the tracked names at once. Follows changes made elsewhere.
class AppToggles : public QWidget {
    Q_OBJECT
public:
    // Which applications get a switch: the catalogue's, or after them the
    // user's own too.
    enum class Apps { catalogue, withCustom };

    AppToggles(SettingsModel& settings, Apps apps, QWidget* parent = nullptr);

    QCheckBox* toggle(const QString& name) const;

private:
    void rebuild();
    void refreshChecks();

    SettingsModel& m_settings;
    Apps m_apps;
    QVBoxLayout* m_column;
    QList<QCheckBox*> m_toggles;
};

} // namespace ui
} // namespace daxo
