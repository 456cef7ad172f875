#include "capture/X11Desktop.h"

#include "capture/ApplicationIdentity.h"
#include "capture/X11Connection.h"

#include <algorithm>
#include <array>
#include <QCoreApplication>
#include <QStringDecoder>
#include <xcb/xcb.h>

namespace daxo {

using X = X11Connection;

std::optional<QString> decodeX11Text(const QByteArray& raw, bool utf8, bool compound)
{
    QByteArray bytes = raw;
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    if (compound) {
        // Escape sequences switch character sets we do not decode.
        for (char c : bytes)
            if (c == '\x1b' || (c & 0x80))
                return std::nullopt;
    }
    return QString::fromLatin1(bytes);
}

X11Desktop::X11Desktop(std::shared_ptr<const DesktopEntries> entries, QByteArray displayName)
    : m_entries(std::move(entries)), m_x(std::make_unique<X11Connection>(std::move(displayName)))
{
}

X11Desktop::~X11Desktop() = default;

template <class T>
std::optional<T> X11Desktop::Handover<T>::take()
{
    std::optional<T> out;
    if (value && age.isValid() && age.elapsed() < handoverMsecs)
        out = value;
    value.reset();
    return out;
}

bool X11Desktop::isTrusted()
{
    m_activeFromTrust.clear();
    m_idleFromTrust.clear();
    if (!m_x->ensure())
        return false;
    // One round trip: the root's EWMH properties, the window manager's check
    // window as last seen, and the idle time, which the tick reads shortly.
    const uint32_t root = m_x->root();
    const uint32_t checkAtom = m_x->atom(X::NetSupportingWmCheck);
    const unsigned int askCheck = m_x->askProperty(root, checkAtom);
    const unsigned int askSupported = m_x->askProperty(root, m_x->atom(X::NetSupported));
    const unsigned int askActive = m_x->askProperty(root, m_x->atom(X::NetActiveWindow));
    const uint32_t knownCheck = m_checkWindow;
    const unsigned int askKnownCheck = m_x->askProperty(knownCheck, checkAtom);
    const unsigned int askIdle = m_x->askIdle();
    const auto check = X::firstCardinal(m_x->collectProperty(askCheck));
    const auto supported = X::cardinals(m_x->collectProperty(askSupported));
    const auto active = X::firstCardinal(m_x->collectProperty(askActive));
    auto checkOfCheck = X::firstCardinal(m_x->collectProperty(askKnownCheck));
    const auto idleMsecs = m_x->collectIdle(askIdle);

    if (!check || std::find(supported.begin(), supported.end(), m_x->atom(X::NetActiveWindow)) == supported.end())
        return false;
    if (*check != knownCheck) {
        m_checkWindow = *check;
        checkOfCheck = X::firstCardinal(m_x->property(*check, checkAtom));
    }
    // A window manager that has gone leaves a stale root property behind;
    // a running one names its check window on that window too.
    if (checkOfCheck != check)
        return false;
    m_activeFromTrust.put(active.value_or(XCB_WINDOW_NONE));
    if (idleMsecs)
        m_idleFromTrust.put(*idleMsecs);
    return true;
}

// WM_CLASS ("instance\0class\0") and the GTK application id.
static void readClass(const std::optional<X::Property>& wmClass, const std::optional<X::Property>& appId,
                      X11ActiveWindow& w)
{
    if (wmClass && wmClass->type == XCB_ATOM_STRING) {
        const QList<QByteArray> parts = wmClass->bytes.split('\0');
        w.wmInstance = QString::fromLatin1(parts.value(0));
        w.wmClass = QString::fromLatin1(parts.value(1));
    }
    if (appId)
        w.applicationId = decodeX11Text(appId->bytes, true, false).value_or(QString());
}

std::optional<X11ActiveWindow> X11Desktop::activeWindow()
{
    if (!m_x->ensure())
        return std::nullopt;
    auto active = m_activeFromTrust.take();
    if (!active)
        active = X::firstCardinal(m_x->property(m_x->root(), m_x->atom(X::NetActiveWindow)));
    if (!active || *active == XCB_WINDOW_NONE)
        return std::nullopt;

    const auto props = m_x->properties(*active, {m_x->atom(X::NetWmPid), XCB_ATOM_WM_CLASS, m_x->atom(X::GtkApplicationId),
                                                 m_x->atom(X::NetWmName), XCB_ATOM_WM_NAME, m_x->atom(X::NetWmState)});
    const auto& [pid, wmClass, appId, netName, wmName, state] =
        std::tie(props[0], props[1], props[2], props[3], props[4], props[5]);

    X11ActiveWindow w;
    w.window = *active;
    w.pid = qint32(X::firstCardinal(pid).value_or(0));
    readClass(wmClass, appId, w);
    const auto text = [this](const std::optional<X::Property>& p) -> std::optional<QString> {
        if (!p || p->format != 8)
            return std::nullopt;
        return decodeX11Text(p->bytes, p->type == m_x->atom(X::Utf8String), p->type == m_x->atom(X::CompoundText));
    };
    w.title = text(netName).value_or(text(wmName).value_or(QString()));
    const auto states = X::cardinals(state);
    w.isFullScreen = std::find(states.begin(), states.end(), m_x->atom(X::NetWmStateFullscreen)) != states.end();
    return w;
}

FrontApplication X11Desktop::identify(const X11ActiveWindow& w) const
{
    return identifyApplication(*m_entries, {w.pid, w.applicationId, w.wmInstance, w.wmClass});
}

std::optional<FrontApplication> X11Desktop::frontApplication()
{
    m_windowFromFront.clear();
    const auto w = activeWindow();
    if (!w)
        return std::nullopt;
    m_windowFromFront.put(*w);
    return identify(*w);
}

double X11Desktop::idleSeconds()
{
    if (const auto handedOver = m_idleFromTrust.take())
        return *handedOver / 1000.0;
    if (!m_x->ensure())
        return 0;
    return m_x->collectIdle(m_x->askIdle()).value_or(0) / 1000.0;
}

std::optional<AXWindowInfo> X11Desktop::focusedWindow(qint32 pid, bool)
{
    auto w = m_windowFromFront.take();
    if (!w || w->pid != pid)
        w = activeWindow();
    // Focus moved to another application since it was read: no window of its own.
    if (!w || w->pid != pid)
        return std::nullopt;
    return AXWindowInfo{w->title, std::nullopt, w->isFullScreen, std::nullopt};
}

std::vector<FrontApplication> X11Desktop::runningApplications()
{
    std::vector<FrontApplication> apps;
    if (!m_x->ensure())
        return apps;
    const auto windows = X::cardinals(m_x->property(m_x->root(), m_x->atom(X::NetClientList)));
    // Every window's questions first, then the answers: one round trip.
    std::vector<std::array<unsigned int, 4>> asked;
    for (uint32_t window : windows)
        asked.push_back({m_x->askProperty(window, m_x->atom(X::NetWmPid)),
                         m_x->askProperty(window, XCB_ATOM_WM_CLASS),
                         m_x->askProperty(window, m_x->atom(X::GtkApplicationId)),
                         m_x->askProperty(window, m_x->atom(X::NetWmWindowType))});
    const qint64 ownPid = QCoreApplication::applicationPid();
    const std::array<uint32_t, 2> desktopParts = {m_x->atom(X::NetWmWindowTypeDock),
                                                  m_x->atom(X::NetWmWindowTypeDesktop)};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        X11ActiveWindow w;
        w.window = windows[i];
        w.pid = qint32(X::firstCardinal(m_x->collectProperty(asked[i][0])).value_or(0));
        const auto wmClass = m_x->collectProperty(asked[i][1]);
        const auto gtkId = m_x->collectProperty(asked[i][2]);
        const std::vector<uint32_t> types = X::cardinals(m_x->collectProperty(asked[i][3]));
        // DAXO's own windows are never sampled, and panels, docks, trays and
        // the desktop are the desktop's own: neither is offered for tracking.
        const bool desktopPart = std::any_of(types.begin(), types.end(), [&](uint32_t type) {
            return std::find(desktopParts.begin(), desktopParts.end(), type) != desktopParts.end();
        });
        if (w.pid == ownPid || desktopPart)
            continue;
        readClass(wmClass, gtkId, w);
        FrontApplication app = identify(w);
        app.pid = 0;
        if (std::find(apps.begin(), apps.end(), app) == apps.end())
            apps.push_back(app);
    }
    return apps;
}

} // namespace daxo
