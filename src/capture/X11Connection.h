#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace daxo {

// One X11 connection that survives a lost or hung server: every reply is
// awaited for at most a second, a broken connection is dropped, and the next
// ensure() connects again. Use from one thread.
class X11Connection {
public:
    enum Atom {
        NetActiveWindow, NetWmPid, NetWmName, NetWmState, NetWmStateFullscreen,
        NetSupported, NetSupportingWmCheck, GtkApplicationId, Utf8String, CompoundText,
        NetClientList, NetWmWindowType, NetWmWindowTypeDock, NetWmWindowTypeDesktop, AtomCount
    };

    // An empty name means $DISPLAY.
    explicit X11Connection(QByteArray displayName = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Connected and usable, connecting first if needed.
    bool ensure();
    bool hasScreenSaver() const { return m_hasScreenSaver; }
    // Connections made so far: one more after each loss.
    int connectionCount() const { return m_connectionCount; }
    uint32_t root() const { return m_root; }
    uint32_t atom(Atom a) const { return m_atoms[a]; }

    struct Property {
        uint32_t type = 0;
        int format = 0;
        QByteArray bytes;
    };
    // Requests are sent at once and their answers collected later, so that
    // several cost one round trip. Every request asked must be collected.
    // A request of 0 (not connected) collects as absent.
    unsigned int askProperty(uint32_t window, uint32_t atom);
    // Absent when the property is missing or the window is gone.
    std::optional<Property> collectProperty(unsigned int request);
    unsigned int askIdle();
    // Milliseconds since the last input; absent without the extension.
    std::optional<uint32_t> collectIdle(unsigned int request);

    // Several properties of a window in one round trip.
    std::vector<std::optional<Property>> properties(uint32_t window, const std::vector<uint32_t>& atoms);
    std::optional<Property> property(uint32_t window, uint32_t atom);
    // A WINDOW or CARDINAL value: the first 32-bit item.
    static std::optional<uint32_t> firstCardinal(const std::optional<Property>& p);
    static std::vector<uint32_t> cardinals(const std::optional<Property>& p);

    // How long one reply may take before the server counts as hung.
    static constexpr int replyTimeoutMsecs = 1000;

private:
    struct Attempt;
    void drop();
    // Connects on a helper thread, waiting at most replyTimeoutMsecs: a server
    // that accepts and never answers would block xcb_connect for good. A slow
    // attempt is picked up by a later call.
    xcb_connection_t* connect(int* screenNumber);
    // Waits for the reply to `sequence`; nullptr on an error, a timeout or a
    // lost connection. The caller frees the reply.
    void* waitReply(unsigned int sequence);

    QByteArray m_displayName;
    xcb_connection_t* m_conn = nullptr;
    std::shared_ptr<Attempt> m_attempt;
    uint32_t m_root = 0;
    bool m_hasScreenSaver = false;
    int m_connectionCount = 0;
    std::array<uint32_t, AtomCount> m_atoms{};
};

} // namespace daxo
