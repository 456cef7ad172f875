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

    bool operator==(const AXWindowInfo&) const = default;
};

// Reads the focused window of the application with the given process id.
// Absent when the application has no focused window or does not answer.
class WindowProbe {
public:
    virtual ~WindowProbe() = default;
    virtual std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) = 0;
};

} // namespace daxo
