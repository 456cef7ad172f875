#pragma once

#include <QString>
#include <optional>

namespace daxo {

// What the window reader tells of the focused window of an application.
struct AXWindowInfo {
    QString title;                        // "" when the window has none
    std::optional<QString> documentPath;
    bool isFullScreen = false;
    std::optional<QString> url;           // page address, browsers only
    // The window's name in the accessibility tree when it differs from the
    // title: Chromium marks incognito windows there and not in the title.
    std::optional<QString> accessibleName = std::nullopt;

    bool operator==(const AXWindowInfo&) const = default;
};

// Reads the focused window of the application with the given process id.
// Absent when the application has no focused window or does not answer.
class WindowProbe {
public:
    virtual ~WindowProbe() = default;
    virtual std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) = 0;
};

// Reads the focused window from the accessibility tree. shownTitle is the
// title the window system shows in front: it picks the window when the
// application marks none of its windows active.
class AccessibleWindowProbe {
public:
    virtual ~AccessibleWindowProbe() = default;
    virtual std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL, const QString& shownTitle) = 0;
};

} // namespace daxo
