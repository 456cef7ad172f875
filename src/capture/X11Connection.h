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
        AtomCount
    };

    // An empty name means $DISPLAY.
    explicit X11Connection(QByteArray displayName = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Connected and usable, connecting first if needed.
    bool ensure();
    bool hasScreenSaver() const { return m_hasScreenSaver; }
    uint32_t root() const { return m_root; }
    uint32_t atom(Atom a) const { return m_atoms[a]; }

    struct Property {
        uint32_t type = 0;
        int format = 0;
        QByteArray bytes;
    };
    // Asks for several properties of a window in one round trip; an entry is
    // absent when the property is missing or the window is gone.
    std::vector<std::optional<Property>> properties(uint32_t window, const std::vector<uint32_t>& atoms);
    std::optional<Property> property(uint32_t window, uint32_t atom);
    // A WINDOW or CARDINAL value: the first 32-bit item.
    static std::optional<uint32_t> firstCardinal(const std::optional<Property>& p);
    static std::vector<uint32_t> cardinals(const std::optional<Property>& p);

    // Milliseconds since the last input; absent without the extension.
    std::optional<uint32_t> msSinceUserInput();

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
    std::array<uint32_t, AtomCount> m_atoms{};
};

} // namespace daxo
