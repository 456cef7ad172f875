#include "ui/AccessibilityHelp.h"

#include "ui/Widgets.h"

#include "ui/Words.h"

#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace daxo::ui {

namespace {

struct SettingsPanel {
    const char* desktop; // a word of XDG_CURRENT_DESKTOP
    const char* program;
    QStringList arguments;
};

// The accessibility panels of the desktops that have one.
const QList<SettingsPanel>& panels()
{
    static const QList<SettingsPanel> known{
        {"GNOME", "gnome-control-center", {QStringLiteral("universal-access")}},
        {"Unity", "gnome-control-center", {QStringLiteral("universal-access")}},
        {"KDE", "systemsettings", {QStringLiteral("kcm_access")}},
        {"XFCE", "xfce4-accessibility-settings", {}},
        {"MATE", "mate-at-properties", {}},
    };
    return known;
}

bool openDesktopPanel()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    for (const SettingsPanel& panel : panels()) {
        if (!desktops.contains(QLatin1String(panel.desktop), Qt::CaseInsensitive))
            continue;
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(panel.program));
        if (!program.isEmpty() && QProcess::startDetached(program, panel.arguments))
            return true;
    }
    return false;
}

} // namespace

QString accessibilityTitle()
{
    return said(QStringLiteral("Allow Accessibility"));
}

QString accessibilityExplanation()
{
    return said(QStringLiteral("DAXO needs the Accessibility permission to read the title of the window you're "
                               "working in (for example “Henderson_kitchen.skp”). That is how it knows which "
                               "project you're on. It does not use Screen Recording and never reads what is inside "
                               "a window."));
}

QString accessibilityInstruction()
{
    return said(QStringLiteral("System Settings › Privacy & Security › Accessibility › switch on DAXO."));
}

void openAccessibilitySettings(QWidget* parent)
{
    if (openDesktopPanel())
        return;
    QMessageBox box(QMessageBox::Information, accessibilityTitle(), QString(), QMessageBox::Ok, parent);
    setMessageTexts(box, accessibilityTitle(),
                    accessibilityExplanation() + QStringLiteral("\n\n") + accessibilityInstruction());
    box.exec();
}

} // namespace daxo::ui
