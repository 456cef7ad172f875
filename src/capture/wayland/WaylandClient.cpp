#include "capture/wayland/WaylandClient.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <poll.h>
#include <vector>
#include <wayland-client.h>
#include <wayland/ext-idle-notify-v1-client-protocol.h>
#include <wayland/idle-client-protocol.h>
#include <wayland/wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

namespace daxo {

namespace {

constexpr uint32_t kToplevelVersion = 3;

qint64 monotonicMsecs()
{
    return QDeadlineTimer::current().deadline();
}

} // namespace

struct WaylandClient::State {
    struct Toplevel {
        State* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        WaylandToplevel pending, current;
        bool pendingActivated = false;
        bool activated = false;
        quint64 activatedAt = 0;   // order of activation, to pick the latest
    };

    QByteArray displayName;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    ext_idle_notifier_v1* idleNotifier = nullptr;
    ext_idle_notification_v1* idleNotification = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    org_kde_kwin_idle_timeout* kdeIdleTimeout = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels;
    quint64 activations = 0;
    std::optional<qint64> idleSince;   // monotonic msecs of the last input
    std::unique_ptr<QSocketNotifier> readable;
    bool broken = false;
    QElapsedTimer lastExchange;
    int connectionCount = 0;

    bool connect();
    void drop();
    // Reads and dispatches what arrives within the time given (0: only what
    // is there). False when the connection broke.
    bool readEvents(int timeoutMsecs);
    bool roundtrip();
    void startIdleNotification();

    void global(wl_registry* r, uint32_t name, const char* interface, uint32_t version);
    void newToplevel(zwlr_foreign_toplevel_handle_v1* handle);
    void toplevelDone(Toplevel* t);
    void toplevelClosed(Toplevel* t);
    void managerFinished();
    void idled() { idleSince = monotonicMsecs() - idleResolutionMsecs; }
    void resumed() { idleSince.reset(); }
};

namespace {

using State = WaylandClient::State;
using Toplevel = State::Toplevel;

State* stateOf(void* data) { return static_cast<State*>(data); }
Toplevel* toplevelOf(void* data) { return static_cast<Toplevel*>(data); }

const wl_callback_listener kSyncListener = {
    [](void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    },
};

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
        stateOf(data)->global(r, name, interface, version);
    },
    // A seat or a manager that goes away ends its objects' events; nothing to do.
    [](void*, wl_registry*, uint32_t) {},
};

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {
    [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
        stateOf(data)->newToplevel(handle);
    },
    [](void* data, zwlr_foreign_toplevel_manager_v1*) { stateOf(data)->managerFinished(); },
};

const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        toplevelOf(data)->pending.title = QString::fromUtf8(title);
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
        toplevelOf(data)->pending.appId = QString::fromUtf8(appId);
    },
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},   // output_enter
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},   // output_leave
    [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        Toplevel* t = toplevelOf(data);
        t->pendingActivated = false;
        t->pending.isFullScreen = false;
        for (size_t i = 0; i + sizeof(uint32_t) <= states->size; i += sizeof(uint32_t)) {
            uint32_t s = 0;
            std::memcpy(&s, static_cast<const char*>(states->data) + i, sizeof s);
            if (s == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                t->pendingActivated = true;
            else if (s == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN)
                t->pending.isFullScreen = true;
        }
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*) {
        Toplevel* t = toplevelOf(data);
        t->owner->toplevelDone(t);
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*) {
        Toplevel* t = toplevelOf(data);
        t->owner->toplevelClosed(t);
    },
    [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},   // parent
};

const ext_idle_notification_v1_listener kIdleListener = {
    [](void* data, ext_idle_notification_v1*) { stateOf(data)->idled(); },
    [](void* data, ext_idle_notification_v1*) { stateOf(data)->resumed(); },
};

const org_kde_kwin_idle_timeout_listener kKdeIdleListener = {
    [](void* data, org_kde_kwin_idle_timeout*) { stateOf(data)->idled(); },
    [](void* data, org_kde_kwin_idle_timeout*) { stateOf(data)->resumed(); },
};

} // namespace

void State::global(wl_registry* r, uint32_t name, const char* interface, uint32_t version)
{
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_seat_interface) && !seat) {
        seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    } else if (is(zwlr_foreign_toplevel_manager_v1_interface) && !manager) {
        manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kToplevelVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(manager, &kManagerListener, this);
    } else if (is(ext_idle_notifier_v1_interface) && !idleNotifier) {
        idleNotifier = static_cast<ext_idle_notifier_v1*>(wl_registry_bind(r, name, &ext_idle_notifier_v1_interface, 1));
    } else if (is(org_kde_kwin_idle_interface) && !kdeIdle) {
        kdeIdle = static_cast<org_kde_kwin_idle*>(wl_registry_bind(r, name, &org_kde_kwin_idle_interface, 1));
    }
}

void State::newToplevel(zwlr_foreign_toplevel_handle_v1* handle)
{
    auto t = std::make_unique<Toplevel>();
    t->owner = this;
    t->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, t.get());
    toplevels.push_back(std::move(t));
}

void State::toplevelDone(Toplevel* t)
{
    if (t->pendingActivated && !t->activated)
        t->activatedAt = ++activations;
    t->current = t->pending;
    t->activated = t->pendingActivated;
}

void State::toplevelClosed(Toplevel* t)
{
    zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    std::erase_if(toplevels, [t](const auto& p) { return p.get() == t; });
}

void State::managerFinished()
{
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    manager = nullptr;
}

void State::startIdleNotification()
{
    if (!seat)
        return;
    if (idleNotifier) {
        idleNotification = ext_idle_notifier_v1_get_idle_notification(idleNotifier, idleResolutionMsecs, seat);
        ext_idle_notification_v1_add_listener(idleNotification, &kIdleListener, this);
    } else if (kdeIdle) {
        kdeIdleTimeout = org_kde_kwin_idle_get_idle_timeout(kdeIdle, seat, idleResolutionMsecs);
        org_kde_kwin_idle_timeout_add_listener(kdeIdleTimeout, &kKdeIdleListener, this);
    }
}

bool State::connect()
{
    display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return false;
    ++connectionCount;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    // The globals first, then what binding them sent: the toplevels as they are.
    if (!roundtrip())
        return false;
    startIdleNotification();
    if (!roundtrip())
        return false;
    // Events that arrive between ticks are read as they come when this
    // thread runs an event loop, so idleness is timed to when it began.
    if (QAbstractEventDispatcher::instance()) {
        readable = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
        QObject::connect(readable.get(), &QSocketNotifier::activated, [this] {
            if (!broken && !readEvents(0)) {
                broken = true;
                readable->setEnabled(false);
            }
        });
    }
    return true;
}

void State::drop()
{
    // A notifier is deleted on its own thread, which may have ended: at the
    // end of a sampler's life the platform is dropped by the main thread.
    if (readable && readable->thread() != QThread::currentThread())
        readable.release()->deleteLater();
    readable.reset();
    for (const auto& t : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    toplevels.clear();
    if (idleNotification)
        ext_idle_notification_v1_destroy(idleNotification);
    if (idleNotifier)
        ext_idle_notifier_v1_destroy(idleNotifier);
    if (kdeIdleTimeout)
        org_kde_kwin_idle_timeout_release(kdeIdleTimeout);
    if (kdeIdle)
        org_kde_kwin_idle_destroy(kdeIdle);
    if (manager)
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    if (display)
        wl_display_disconnect(display);
    idleNotification = nullptr;
    idleNotifier = nullptr;
    kdeIdleTimeout = nullptr;
    kdeIdle = nullptr;
    manager = nullptr;
    seat = nullptr;
    registry = nullptr;
    display = nullptr;
    idleSince.reset();
    broken = false;
    lastExchange.invalidate();
}

bool State::readEvents(int timeoutMsecs)
{
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
    // A full socket buffer (EAGAIN) drains while we wait for replies.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMsecs);
    if (ready <= 0) {
        wl_display_cancel_read(display);
        return ready == 0;
    }
    if (wl_display_read_events(display) < 0)
        return false;
    return wl_display_dispatch_pending(display) >= 0;
}

bool State::roundtrip()
{
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kSyncListener, &done);
    const QDeadlineTimer deadline(replyTimeoutMsecs);
    while (!done) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !readEvents(int(left)) || wl_display_get_error(display)) {
            // Unanswered, the callback is ours to free: dropping the
            // connection frees no proxy. A late answer finds it a zombie.
            if (!done)
                wl_callback_destroy(callback);
            return false;
        }
    }
    lastExchange.start();
    return true;
}

WaylandClient::WaylandClient(QByteArray displayName) : d(std::make_unique<State>())
{
    d->displayName = std::move(displayName);
}

WaylandClient::~WaylandClient()
{
    d->drop();
}

bool WaylandClient::refresh()
{
    if (d->display && !d->broken && d->lastExchange.isValid() && d->lastExchange.elapsed() < freshMsecs)
        return true;
    return sync();
}

bool WaylandClient::sync()
{
    if (d->display && (d->broken || !d->roundtrip()))
        d->drop();
    if (!d->display && !d->connect()) {
        d->drop();
        return false;
    }
    return true;
}

bool WaylandClient::hasToplevels() const
{
    return d->manager != nullptr;
}

bool WaylandClient::hasIdle() const
{
    return d->idleNotification || d->kdeIdleTimeout;
}

std::optional<WaylandToplevel> WaylandClient::activeToplevel() const
{
    const State::Toplevel* latest = nullptr;
    for (const auto& t : d->toplevels)
        if (t->activated && (!latest || t->activatedAt > latest->activatedAt))
            latest = t.get();
    if (!latest)
        return std::nullopt;
    return latest->current;
}

double WaylandClient::idleSeconds() const
{
    if (!d->idleSince)
        return 0;
    return double(monotonicMsecs() - *d->idleSince) / 1000.0;
}

int WaylandClient::connectionCount() const
{
    return d->connectionCount;
}

} // namespace daxo
