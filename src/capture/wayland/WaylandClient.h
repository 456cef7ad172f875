#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace daxo {

// A toplevel window as the compositor describes it.
struct WaylandToplevel {
    QString appId;
    QString title;
    bool isFullScreen = false;

    bool operator==(const WaylandToplevel&) const = default;
};

// One connection to the Wayland compositor, with its own objects: the list of
// toplevel windows (wlroots' foreign toplevel manager) when offered, and an
// idle notification (ext-idle-notify-v1, else KDE's idle protocol). Made on
// first use on the calling thread and used from that thread only. Every
// exchange waits at most replyTimeoutMsecs; a connection that breaks or stops
// answering is dropped and made again by a later refresh().
class WaylandClient {
public:
    // An empty name means $WAYLAND_DISPLAY (a name or an absolute path).
    explicit WaylandClient(QByteArray displayName = {});
    ~WaylandClient();
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    // Connected, and everything the compositor sent so far is read: one
    // exchange with the compositor, connecting first if needed.
    bool sync();
    // The same, except that within freshMsecs of the last exchange it asks
    // nothing: a tick's reads follow one another closely.
    bool refresh();

    bool hasToplevels() const;
    bool hasIdle() const;
    // The window most recently activated, absent when none is.
    std::optional<WaylandToplevel> activeToplevel() const;
    // Seconds since the last input, to idleResolutionMsecs; 0 until the
    // compositor has reported idleness once since connecting.
    double idleSeconds() const;
    // Connections made so far: one more after each loss.
    int connectionCount() const;

    static constexpr int replyTimeoutMsecs = 1000;
    static constexpr int freshMsecs = 250;
    static constexpr int idleResolutionMsecs = 1000;

    // Opaque; named here so that the protocol listeners can reach it.
    struct State;

private:
    std::unique_ptr<State> d;
};

} // namespace daxo
