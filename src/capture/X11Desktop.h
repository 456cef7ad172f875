#pragma once

#include "capture/DesktopEntries.h"
#include "capture/PlatformReads.h"
#include "capture/WindowInfo.h"

#include <QElapsedTimer>
#include <memory>

namespace daxo {

class X11Connection;

// What X11 tells of the active window; every field may be missing.
struct X11ActiveWindow {
    uint32_t window = 0;
    qint32 pid = 0;
    QString wmInstance;
    QString wmClass;
    QString applicationId;   // _GTK_APPLICATION_ID
    QString title;           // "" when unreadable
    bool isFullScreen = false;

    bool operator==(const X11ActiveWindow&) const = default;
};

// The desktop reads of the sampler on an X11 display: the front application,
// the idle time, whether window information can be read, and the title and
// full-screen state of the active window. It has its own connection, made on
// first use on the calling thread, dropped when the server goes away or stops
// answering, and made again on a later call. Use from one thread.
class X11Desktop : public AccessTrust, public FrontApplicationSource, public IdleTimeSource, public WindowProbe,
                   public RunningApplicationsSource {
public:
    // An empty display name means $DISPLAY.
    explicit X11Desktop(std::shared_ptr<const DesktopEntries> entries = std::make_shared<DesktopEntries>(),
                        QByteArray displayName = {});
    ~X11Desktop() override;

    // A display is open and an EWMH window manager runs on it.
    bool isTrusted() override;
    std::optional<FrontApplication> frontApplication() override;
    // 0 when the server cannot tell.
    double idleSeconds() override;
    // The active window when it belongs to `pid` (0: tells no pid); never an
    // address or a document, which X11 does not know.
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override;

    // The applications of the windows in the window manager's client list.
    std::vector<FrontApplication> runningApplications() override;

    std::optional<X11ActiveWindow> activeWindow();
    // Name and desktop id of the window's application, by its desktop entry,
    // else its WM_CLASS, else the process name.
    FrontApplication identify(const X11ActiveWindow& window) const;

private:
    // A tick reads trust, front application, window and idle time one right
    // after the other: each later read takes over what an earlier one just
    // learned, once, instead of asking the server again.
    template <class T>
    struct Handover {
        std::optional<T> value;
        QElapsedTimer age;
        void put(const T& v) { value = v, age.start(); }
        void clear() { value.reset(); }
        std::optional<T> take();
    };
    static constexpr int handoverMsecs = 250;

    std::shared_ptr<const DesktopEntries> m_entries;
    std::unique_ptr<X11Connection> m_x;
    Handover<uint32_t> m_activeFromTrust;
    Handover<X11ActiveWindow> m_windowFromFront;
    Handover<uint32_t> m_idleFromTrust;     // milliseconds
    uint32_t m_checkWindow = 0;             // the window manager's, as last seen
};

// Title bytes as X11 stores them: UTF8_STRING must be valid UTF-8, STRING is
// Latin-1, COMPOUND_TEXT is read only when plain ASCII. Absent otherwise.
std::optional<QString> decodeX11Text(const QByteArray& bytes, bool utf8, bool compound);

} // namespace daxo
