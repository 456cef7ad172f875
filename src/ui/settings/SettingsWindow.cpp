/*
 * Builds the settings window as a tab widget with five pages, each wrapped in its own scroll area,
 * and hands each page only the members of SettingsParts it works with. A single StatusSection is
 * built from the state, pipeline, uploader, sync and rules members, and is placed inside the
 * General page.
 */
#include "ui/settings/SettingsWindow.h"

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

SettingsWindow::SettingsWindow(const SettingsParts& parts, QWidget* parent) : QTabWidget(parent)
{
    setAccessibleName(title());
    setMinimumSize(600, 480);
    // Wraps one page in a borderless, resizable scroll area, adds it as a tab with its symbol, and
    // gives both the scroll area and the page the tab's label as their accessible name.
    const auto add = [this](QWidget* tab, const QString& label, const QString& symbolName) {
        // A window made to fit a small screen scrolls its pages rather than
        // squeeze them.
        auto* page = new QScrollArea;
        page->setFrameShape(QFrame::NoFrame);
        page->setWidgetResizable(true);
        // With no fill of its own, the viewport lets the tab's background show through behind the
        // page.
        page->viewport()->setAutoFillBackground(false);
        page->setWidget(tab);
        // Doubling each & keeps a label such as "Privacy & Data" from turning the next letter into
        // a keyboard mnemonic and hiding the ampersand.
        addTab(page, symbol(symbolName), QString(label).replace(u'&', QStringLiteral("&&"))); // no mnemonic
        page->setAccessibleName(label);
        tab->setAccessibleName(label);
    };
    // The status group is built here because it needs the uploader, pipeline and rules, which
    // GeneralSettings itself is not given.
    auto* status = new StatusSection({parts.state, parts.pipeline, parts.uploader, parts.sync, parts.rules},
                                     parts.confirmation);
    add(new GeneralSettings(parts.settings, status), tr("General"), QStringLiteral("gearshape"));
    add(new TrackedAppsSettings(parts.settings, parts.running), tr("Tracked apps"),
        QStringLiteral("app.badge.checkmark"));
    add(new RulesSettings(parts.rules, parts.sync, parts.pipeline), tr("Rules"),
        QStringLiteral("arrow.triangle.branch"));
    add(new DevicesSettings(parts.api, parts.keychain), tr("Devices"), QStringLiteral("laptopcomputer"));
    add(new PrivacySettings(parts.state, parts.store, parts.windows, parts.confirmation, parts.exportLocation),
        tr("Privacy & Data"), QStringLiteral("hand.raised"));
}

} // namespace daxo::ui
