#include "capture/DesktopChoice.h"

#include <QStringList>
#include <array>

namespace daxo {

namespace {
constexpr std::array<std::pair<DesktopKind, const char*>, 4> kWords = {{
    {DesktopKind::X11, "x11"}, {DesktopKind::Wlroots, "wlroots"}, {DesktopKind::Kde, "kde"}, {DesktopKind::Gnome, "gnome"},
}};

// XDG_CURRENT_DESKTOP names of compositors that offer wlroots' protocols.
const QStringList kWlrootsDesktops = {"sway", "hyprland", "labwc", "wayfire", "river", "niri", "qtile", "dwl"};
} // namespace

QString desktopKindWord(DesktopKind kind)
{
    for (const auto& [k, word] : kWords)
        if (k == kind)
            return QString::fromLatin1(word);
    return {};
}

std::optional<DesktopKind> desktopKindFromWord(const QString& word)
{
    for (const auto& [kind, w] : kWords)
        if (word.trimmed().compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

DesktopHints DesktopHints::fromEnvironment()
{
    return {qEnvironmentVariable("DAXO_DESKTOP"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("XDG_CURRENT_DESKTOP")};
}

DesktopKind chooseDesktop(const DesktopHints& hints, const std::function<bool(DesktopKind)>& answers)
{
    if (const auto forced = desktopKindFromWord(hints.forced))
        return *forced;
    const QString session = hints.sessionType.trimmed().toLower();
    const bool wayland = session == u"wayland" || (session != u"x11" && !hints.waylandDisplay.isEmpty());
    if (!wayland)
        return DesktopKind::X11;
    for (const QString& name : hints.currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toLower();
        if (n == u"gnome")
            return DesktopKind::Gnome;
        if (n == u"kde")
            return DesktopKind::Kde;
        if (kWlrootsDesktops.contains(n))
            return DesktopKind::Wlroots;
    }
    for (DesktopKind kind : {DesktopKind::Wlroots, DesktopKind::Kde, DesktopKind::Gnome, DesktopKind::X11})
        if (answers(kind))
            return kind;
    // Nothing answers yet: the compositor's own protocol is the likeliest to
    // answer later, unless only an X display is known.
    return hints.waylandDisplay.isEmpty() && !hints.display.isEmpty() ? DesktopKind::X11 : DesktopKind::Wlroots;
}

} // namespace daxo
