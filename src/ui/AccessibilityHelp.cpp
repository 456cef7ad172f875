#include "ui/AccessibilityHelp.h"

#include "ui/Widgets.h"

#include <QCoreApplication>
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
    return QCoreApplication::translate("AccessibilityHelp", "Allow accessibility access");
}

QString accessibilityExplanation()
{
    return QCoreApplication::translate(
        "AccessibilityHelp",
        "DAXO reads the title of the window you're working in (for example “Henderson_kitchen.skp”); that is how it "
        "knows which project you're on. Window titles come from the desktop. Page addresses and document names come "
        "through the desktop's accessibility interface, which browsers and editors only offer while it is on. DAXO "
        "takes no screenshots and never reads what is inside a window.");
}

QString accessibilityInstruction()
{
    return QCoreApplication::translate("AccessibilityHelp",
                                       "Turn on the desktop's accessibility support here or in your desktop's "
                                       "accessibility settings, then restart your browsers.");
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
