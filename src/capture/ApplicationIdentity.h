#pragma once

#include "capture/DesktopEntries.h"
#include "capture/PlatformReads.h"

namespace daxo {

// How a window names its application, whatever the window system calls it:
// X11's WM_CLASS and _GTK_APPLICATION_ID, a Wayland app id, KWin's resource
// class and desktop file name. Any field may be empty.
struct WindowIdentity {
    qint32 pid = 0;
    QString applicationId;
    QString wmInstance;
    QString wmClass;

    bool operator==(const WindowIdentity&) const = default;
};

// Name and desktop id of the window's application, by its desktop entry (found
// by the window's names, else by the program its process runs), else its
// class, else the process name; so that every desktop names an application
// the same way.
FrontApplication identifyApplication(const DesktopEntries& entries, const WindowIdentity& window);

} // namespace daxo
