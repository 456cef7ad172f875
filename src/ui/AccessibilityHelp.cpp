/*
 * Supplies the translated texts that explain why DAXO needs the desktop's accessibility support
 * and how to turn it on. It also opens the accessibility settings of the current desktop.
 * XDG_CURRENT_DESKTOP is checked against a fixed table of panels, and the first entry whose
 * program is installed and starts wins. When nothing starts, openAccessibilitySettings shows the
 * same title, explanation and instruction as a notice instead.
 */
#include "ui/AccessibilityHelp.h"

#include "ui/Confirmation.h"

#include <QCoreApplication>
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
    // The order matters only when several entries match. Unity shares GNOME's control-center
    // panel, and XFCE and MATE panels are started without arguments.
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
    // The variable holds a colon-separated list. For example, "ubuntu:GNOME" gives ["ubuntu",
    // "GNOME"], which matches the GNOME entry regardless of case. When the variable is unset, the
    // list is [""] and nothing matches.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    for (const SettingsPanel& panel : panels()) {
        if (!desktops.contains(QLatin1String(panel.desktop), Qt::CaseInsensitive))
            continue;
        // findExecutable searches PATH and returns an empty string when the program is not
        // installed. In that case the loop moves on to the next matching entry.
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(panel.program));
        // startDetached does not wait for the panel. True means only that the process was started,
        // not that the panel showed anything.
        if (!program.isEmpty() && QProcess::startDetached(program, panel.arguments))
            return true;
    }
    return false;
}

} // namespace

QString accessibilityTitle()
{
    // Each text is looked up under the "AccessibilityHelp" translation context, so translations
    // must use that context.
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

QString windowReadingHelp()
{
    // As the README's "Desktops" section says.
    return QCoreApplication::translate(
        "AccessibilityHelp",
        "DAXO learns the window in front from the desktop:\n\n"
        "• X11 (any EWMH window manager), sway, Hyprland and other wlroots compositors: nothing to do.\n"
        "• KDE Plasma on Wayland: KWin scripting must be allowed.\n"
        "• GNOME on Wayland: install and enable the DAXO Activity GNOME Shell extension "
        "(shipped in /usr/share/daxo-activity/gnome-shell/), then log out and in.\n\n"
        "Page addresses and document names also need the desktop's accessibility support "
        "(GNOME: gsettings set org.gnome.desktop.interface toolkit-accessibility true); restart "
        "your browsers after turning it on. “daxoctl probe” shows what DAXO sees.");
}

void openAccessibilitySettings(QWidget* parent, Confirmation& notices)
{
    if (openDesktopPanel())
        return;
    // The title is passed both as the box's title and as its main message. The explanation and the
    // instruction, separated by a blank line, go in the details, and no action is offered.
    notices.inform(parent, accessibilityTitle(), accessibilityTitle(),
                   accessibilityExplanation() + QStringLiteral("\n\n") + accessibilityInstruction());
}

} // namespace daxo::ui
