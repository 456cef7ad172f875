/*
 * Lets the user choose which applications may be sampled: AppToggles covers the catalog and the
 * custom apps, and below it a group offers each running application not yet covered, with a Track
 * button. loadRunning rereads the desktop's running applications on every show and on the Refresh
 * button, keeps those with both a name and a bundle id, sorts them by name and calls showRunning.
 * showRunning also runs on customAppsChanged. It rebuilds the rows from offered(), which drops
 * every running app that isCovered matches against AppCatalog::known() plus the custom apps. Track
 * adds the app as a custom app, and once customAppsChanged fires its row is no longer offered.
 */
#include "ui/settings/TrackedAppsSettings.h"

#include "capture/PlatformReads.h"
#include "storage/SettingsModel.h"
#include "ui/AppToggles.h"
#include "ui/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace daxo::ui {

bool isCovered(const RunningApp& running, const QList<TrackedApp>& apps)
{
    // Both sides are lowercased, so an id "Com.Example.Editor" is covered by a prefix
    // "com.example"; an empty prefix covers every id, since every string starts with it. Names are
    // compared without regard to case.
    const QString id = running.bundleId.toLower();
    return std::any_of(apps.begin(), apps.end(), [&](const TrackedApp& app) {
        const bool byId = std::any_of(app.bundlePrefixes.begin(), app.bundlePrefixes.end(),
                                      [&](const QString& prefix) { return id.startsWith(prefix.toLower()); });
        return byId || app.name.compare(running.name, Qt::CaseInsensitive) == 0;
    });
}

TrackedAppsSettings::TrackedAppsSettings(SettingsModel& settings, RunningApplicationsSource& running,
                                         QWidget* parent)
    : QWidget(parent), m_settings(settings), m_source(running)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(textLabel(tr("Only apps you switch on are sampled. Everything else is never looked at."),
                                TextStyle::caption, Tone::secondary, this));

    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    m_toggles = new AppToggles(settings, AppToggles::Apps::withCustom, list);
    listColumn->addWidget(m_toggles);
    m_runningGroup = new QGroupBox(tr("Add a running app"), list);
    m_runningGroup->setAccessibleName(m_runningGroup->title());
    m_runningRows = new QVBoxLayout(m_runningGroup);
    listColumn->addWidget(m_runningGroup);
    listColumn->addStretch(1);
    // Only the toggles and the running group scroll; the button row below stays in view.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    auto* reset = pushButton(tr("Reset to defaults"), false, this);
    auto* refresh = pushButton(tr("Refresh running apps"), false, this);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    column->addLayout(buttons);

    connect(reset, &QPushButton::clicked, this,
            [this] { m_settings.setTrackedAppNames(AppCatalog::defaultOnNames()); });
    connect(refresh, &QPushButton::clicked, this, &TrackedAppsSettings::loadRunning);
    connect(&m_settings, &SettingsModel::customAppsChanged, this, &TrackedAppsSettings::showRunning);
    // m_running is still empty here, so this first call only hides the group; showEvent fills it.
    showRunning();
}

QList<RunningApp> TrackedAppsSettings::offered() const
{
    // The known list is rebuilt on each call, so custom apps added since the last call are taken
    // into account.
    const QList<TrackedApp> known = AppCatalog::known() + m_settings.customApps();
    QList<RunningApp> offered;
    for (const RunningApp& app : m_running)
        if (!isCovered(app, known))
            offered.append(app);
    return offered;
}

void TrackedAppsSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The running apps are reread each time the page is shown, so the list follows what is open
    // now.
    loadRunning();
}

void TrackedAppsSettings::loadRunning()
{
    m_running.clear();
    // An application with no name, no bundle id, or an empty one is never offered.
    for (const FrontApplication& app : m_source.runningApplications())
        if (app.name && !app.name->isEmpty() && app.bundleId && !app.bundleId->isEmpty())
            m_running.append({*app.name, *app.bundleId});
    // Plain code-point order, as the names are.
    std::stable_sort(m_running.begin(), m_running.end(),
                     [](const RunningApp& a, const RunningApp& b) { return a.name < b.name; });
    showRunning();
}

void TrackedAppsSettings::showRunning()
{
    // A row's own button may be what changed the list: rows go later.
    while (QLayoutItem* item = m_runningRows->takeAt(0)) {
        // Hiding at once removes the row from view; deleteLater keeps the widget alive until the
        // click that may have started this rebuild has returned.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        // Deleting the layout item frees only the item; items without a widget, such as spacers,
        // are simply dropped.
        delete item;
    }
    for (const RunningApp& app : offered()) {
        auto* row = new QWidget(m_runningGroup);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(textLabel(app.name, TextStyle::body, Tone::normal, row), 1);
        auto* track = pushButton(tr("Track"), false, row);
        track->setAccessibleDescription(app.name);
        layout->addWidget(track);
        connect(track, &QPushButton::clicked, this,
                [this, app] { m_settings.addCustomApp(app.name, app.bundleId); });
        m_runningRows->addWidget(row);
    }
    // When no running app is left to offer, the whole group is hidden.
    m_runningGroup->setVisible(m_runningRows->count() > 0);
}

} // namespace daxo::ui
