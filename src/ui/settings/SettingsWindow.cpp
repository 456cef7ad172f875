#include "ui/settings/SettingsWindow.h"

#include "app/AppState.h"
#include "storage/SettingsModel.h"
#include "ui/Widgets.h"
#include "ui/settings/DevicesSettings.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/settings/PrivacySettings.h"
#include "ui/settings/RulesSettings.h"
#include "ui/settings/StatusSection.h"
#include "ui/settings/TrackedAppsSettings.h"

#include <QIcon>
#include <QScrollArea>

namespace daxo::ui {

QString SettingsWindow::title()
{
    return tr("DAXO Settings");
}

SettingsWindow::SettingsWindow(AppState& state, WindowManager& windows, RunningApplicationsSource& running,
                               Confirmation& confirmation, ExportLocation& exportLocation, QWidget* parent)
    : QTabWidget(parent)
{
    setAccessibleName(title());
    setMinimumSize(600, 480);
    const auto add = [this](QWidget* tab, const QString& label, const QString& symbolName) {
        // A window made to fit a small screen scrolls its pages rather than
        // squeeze them.
        auto* page = new QScrollArea;
        page->setFrameShape(QFrame::NoFrame);
        page->setWidgetResizable(true);
        page->viewport()->setAutoFillBackground(false);
        page->setWidget(tab);
        addTab(page, symbol(symbolName), QString(label).replace(u'&', QStringLiteral("&&"))); // no mnemonic
        page->setAccessibleName(label);
        tab->setAccessibleName(label);
    };
    add(new GeneralSettings(state.settings(), new StatusSection(state, confirmation)), tr("General"),
        QStringLiteral("gearshape"));
    add(new TrackedAppsSettings(state.settings(), running), tr("Tracked apps"),
        QStringLiteral("app.badge.checkmark"));
    add(new RulesSettings(state.rules(), state.sync(), state.pipeline()), tr("Rules"),
        QStringLiteral("arrow.triangle.branch"));
    add(new DevicesSettings(state.api(), state.keychain()), tr("Devices"),
        QStringLiteral("laptopcomputer"));
    add(new PrivacySettings(state, windows, confirmation, exportLocation), tr("Privacy & Data"),
        QStringLiteral("hand.raised"));
}

} // namespace daxo::ui
