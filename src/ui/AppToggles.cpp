/*
 * Shows one switch per tracked-app candidate, grouped by category, and keeps the settings' tracked
 * names and the switches in step in both directions. rebuild() discards and recreates every group
 * from the catalogue, plus the custom apps when asked, and then sets each switch from the
 * settings. refreshChecks() only re-reads the tracked names. A change to the custom apps triggers
 * a full rebuild, while a change to the names triggers only a refresh.
 */
#include "ui/AppToggles.h"

#include "storage/SettingsModel.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace daxo::ui {

QList<AppSection> appSections(const QList<TrackedApp>& apps)
{
    QList<AppSection> sections;
    for (AppCategory category : allAppCategories()) {
        // Site visits never get a section, even when apps of that category are passed in.
        if (category == AppCategory::SiteVisit)
            continue;
        AppSection section;
        const QString word = appCategoryWord(category);
        // Only the first letter is raised and the rest of the word is kept as is.
        section.header = word.left(1).toUpper() + word.mid(1);
        for (const TrackedApp& app : apps)
            if (app.category == category)
                section.apps.append(app);
        // An empty category produces no group box at all.
        if (!section.apps.isEmpty())
            sections.append(section);
    }
    return sections;
}

AppToggles::AppToggles(SettingsModel& settings, Apps apps, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_apps(apps), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&m_settings, &SettingsModel::trackedAppNamesChanged, this, &AppToggles::refreshChecks);
    if (m_apps == Apps::withCustom)
        connect(&m_settings, &SettingsModel::customAppsChanged, this, &AppToggles::rebuild);
}

// Switches are matched by their label, which is the app's name. The first match wins, and nullptr
// is returned when none matches or after a rebuild removed it.
QCheckBox* AppToggles::toggle(const QString& name) const
{
    for (QCheckBox* box : m_toggles)
        if (box->text() == name)
            return box;
    return nullptr;
}

void AppToggles::rebuild()
{
    // Deleting each group widget also deletes its child switches, so the pointers in m_toggles are
    // dangling until they are cleared below.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_toggles.clear();
    QList<TrackedApp> apps = AppCatalog::knownOnLinux();
    if (m_apps == Apps::withCustom)
        apps += m_settings.customApps();
    for (const AppSection& section : appSections(apps)) {
        auto* group = new QGroupBox(section.header, this);
        group->setAccessibleName(section.header);
        auto* rows = new QVBoxLayout(group);
        for (const TrackedApp& app : section.apps) {
            auto* box = switchBox(app.name, group);
            rows->addWidget(box);
            m_toggles.append(box);
            connect(box, &QCheckBox::toggled, this, [this, name = app.name](bool on) {
                QSet<QString> names = m_settings.trackedAppNames();
                // refreshChecks can flip a switch to match the settings, which emits toggled. This
                // check stops that from writing the same set back and signalling the change again.
                if (on == names.contains(name))
                    return;
                if (on)
                    names.insert(name);
                else
                    names.remove(name);
                m_settings.setTrackedAppNames(names);
            });
        }
        m_column->addWidget(group);
    }
    refreshChecks();
}

void AppToggles::refreshChecks()
{
    const QSet<QString> names = m_settings.trackedAppNames();
    for (QCheckBox* box : m_toggles)
        box->setChecked(names.contains(box->text()));
}

} // namespace daxo::ui
