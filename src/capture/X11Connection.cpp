#include "capture/X11Connection.h"

#include <QDeadlineTimer>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <poll.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace daxo {

namespace {
constexpr const char* kAtomNames[X11Connection::AtomCount] = {
    "_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
    "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_GTK_APPLICATION_ID", "UTF8_STRING", "COMPOUND_TEXT",
    "_NET_CLIENT_LIST", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP",
};
// Enough for any title or class (in 32-bit units).
constexpr uint32_t kMaxPropertyLength = 4096;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;
} // namespace

struct X11Connection::Attempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    xcb_connection_t* conn = nullptr;
    int screenNumber = 0;
};

X11Connection::X11Connection(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11Connection::~X11Connection()
{
    drop();
    if (m_attempt) {
        std::lock_guard lock(m_attempt->mutex);
        m_attempt->abandoned = true;   // the helper thread disconnects what it gets
    }
}

xcb_connection_t* X11Connection::connect(int* screenNumber)
{
    if (!m_attempt) {
        m_attempt = std::make_shared<Attempt>();
        std::thread([attempt = m_attempt, name = m_displayName] {
            int screen = 0;
            xcb_connection_t* conn = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
            std::lock_guard lock(attempt->mutex);
            if (attempt->abandoned) {
                xcb_disconnect(conn);
                return;
            }
            attempt->conn = conn;
            attempt->screenNumber = screen;
            attempt->done = true;
            attempt->finished.notify_all();
        }).detach();
    }
    std::unique_lock lock(m_attempt->mutex);
    if (!m_attempt->finished.wait_for(lock, std::chrono::milliseconds(replyTimeoutMsecs),
                                      [&] { return m_attempt->done; }))
        return nullptr;
    xcb_connection_t* conn = m_attempt->conn;
    *screenNumber = m_attempt->screenNumber;
    lock.unlock();
    m_attempt.reset();
    return conn;
}

void X11Connection::drop()
{
    if (m_conn)
        xcb_disconnect(m_conn);
    m_conn = nullptr;
    m_root = 0;
    m_hasScreenSaver = false;
}

bool X11Connection::ensure()
{
    if (m_conn && !xcb_connection_has_error(m_conn))
        return true;
    drop();
    int screenNumber = 0;
    m_conn = connect(&screenNumber);
    if (!m_conn)
        return false;
    if (xcb_connection_has_error(m_conn)) {
        drop();
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        drop();
        return false;
    }
    m_root = it.data->root;
    ++m_connectionCount;

    std::array<unsigned int, AtomCount> cookies{};
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(m_conn, 0, uint16_t(strlen(kAtomNames[i])), kAtomNames[i]).sequence;
    const unsigned int saverCookie = xcb_screensaver_query_version(m_conn, 1, 0).sequence;
    for (int i = 0; i < AtomCount; ++i) {
        Reply<xcb_intern_atom_reply_t> r(static_cast<xcb_intern_atom_reply_t*>(waitReply(cookies[i])));
        if (!r) {
            drop();
            return false;
        }
        m_atoms[i] = r->atom;
    }
    // An absent extension answers with an error, which is all we need to know.
    m_hasScreenSaver = Reply<void>(waitReply(saverCookie)) != nullptr;
    return m_conn != nullptr;
}

void* X11Connection::waitReply(unsigned int sequence)
{
    if (!m_conn)
        return nullptr;
    xcb_flush(m_conn);
    const QDeadlineTimer deadline(replyTimeoutMsecs);
    const auto ready = [&](void** reply) {
        xcb_generic_error_t* error = nullptr;
        const bool done = xcb_poll_for_reply(m_conn, sequence, reply, &error);
        std::free(error);
        return done;
    };
    for (;;) {
        void* reply = nullptr;
        if (ready(&reply))
            return reply;
        // Reading events also reads whatever else the server sent, so look
        // for the reply once more before sleeping on the socket.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn))
            std::free(event);
        if (ready(&reply))
            return reply;
        const qint64 left = deadline.remainingTime();
        if (xcb_connection_has_error(m_conn) || left <= 0) {
            drop();
            return nullptr;
        }
        pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

unsigned int X11Connection::askProperty(uint32_t window, uint32_t atom)
{
    if (!m_conn || !window)
        return 0;
    return xcb_get_property(m_conn, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLength).sequence;
}

std::optional<X11Connection::Property> X11Connection::collectProperty(unsigned int request)
{
    if (!request)
        return std::nullopt;
    Reply<xcb_get_property_reply_t> r(static_cast<xcb_get_property_reply_t*>(waitReply(request)));
    if (!r || r->type == XCB_ATOM_NONE)
        return std::nullopt;
    const int length = xcb_get_property_value_length(r.get());
    return Property{r->type, r->format, QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), length)};
}

std::vector<std::optional<X11Connection::Property>> X11Connection::properties(uint32_t window,
                                                                               const std::vector<uint32_t>& atoms)
{
    std::vector<unsigned int> requests;
    for (uint32_t a : atoms)
        requests.push_back(askProperty(window, a));
    std::vector<std::optional<Property>> out;
    for (unsigned int r : requests)
        out.push_back(collectProperty(r));
    return out;
}

std::optional<X11Connection::Property> X11Connection::property(uint32_t window, uint32_t atom)
{
    return collectProperty(askProperty(window, atom));
}

std::vector<uint32_t> X11Connection::cardinals(const std::optional<Property>& p)
{
    std::vector<uint32_t> out;
    if (!p || p->format != 32)
        return out;
    const auto* values = reinterpret_cast<const uint32_t*>(p->bytes.constData());
    out.assign(values, values + p->bytes.size() / 4);
    return out;
}

std::optional<uint32_t> X11Connection::firstCardinal(const std::optional<Property>& p)
{
    const auto values = cardinals(p);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

unsigned int X11Connection::askIdle()
{
    if (!m_conn || !m_hasScreenSaver)
        return 0;
    return xcb_screensaver_query_info(m_conn, m_root).sequence;
}

std::optional<uint32_t> X11Connection::collectIdle(unsigned int request)
{
    if (!request)
        return std::nullopt;
    Reply<xcb_screensaver_query_info_reply_t> r(static_cast<xcb_screensaver_query_info_reply_t*>(waitReply(request)));
    if (!r)
        return std::nullopt;
    return r->ms_since_user_input;
}

} // namespace daxo
