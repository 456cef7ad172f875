#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace daxo {

// The desktop layers that can read windows and idle time.
enum class DesktopKind { X11, Wlroots, Kde, Gnome };

// "x11", "wlroots", "kde", "gnome": the words of DAXO_DESKTOP and of
// `daxoctl probe`.
QString desktopKindWord(DesktopKind kind);
std::optional<DesktopKind> desktopKindFromWord(const QString& word);

// What the environment tells of the session.
struct DesktopHints {
    QString forced;            // DAXO_DESKTOP
    QString sessionType;       // XDG_SESSION_TYPE
    QString waylandDisplay;    // WAYLAND_DISPLAY
    QString display;           // DISPLAY
    QString currentDesktop;    // XDG_CURRENT_DESKTOP, colon-separated

    bool operator==(const DesktopHints&) const = default;
    static DesktopHints fromEnvironment();
};

// The layer to read this session with. A forced word wins; an X11 session
// reads X11; a Wayland session the layer of the desktop it names, and when it
// names none that is known, the first layer that answers (wlroots, KWin, GNOME
// Shell, then X11 through XWayland). `answers` is asked only then.
DesktopKind chooseDesktop(const DesktopHints& hints, const std::function<bool(DesktopKind)>& answers);

} // namespace daxo
