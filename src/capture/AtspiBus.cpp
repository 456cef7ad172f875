#include "capture/AtspiBus.h"

#include <QDBusMessage>

#include <atomic>
#include <memory>
#include <xcb/xcb.h>

namespace daxo::atspi {

namespace {

std::optional<QString> addressFromSessionBus()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return std::nullopt;
    const auto message = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString address = reply.arguments().first().toString();
    return address.isEmpty() ? std::nullopt : std::optional(address);
}

std::optional<QString> addressFromX11RootWindow()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, &screenNumber),
                                                                     &xcb_disconnect);
    if (xcb_connection_has_error(x.get()))
        return std::nullopt;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x.get()));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return std::nullopt;
    const char name[] = "AT_SPI_BUS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 1, sizeof name - 1, name), nullptr), &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> prop(
        xcb_get_property_reply(x.get(),
                               xcb_get_property(x.get(), 0, it.data->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
                               nullptr),
        &free);
    if (!prop || prop->type != XCB_ATOM_STRING || prop->format != 8)
        return std::nullopt;
    const QString address = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(prop.get())),
                                              xcb_get_property_value_length(prop.get()));
    return address.isEmpty() ? std::nullopt : std::optional(address);
}

} // namespace

std::optional<QString> accessibilityBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (auto address = addressFromSessionBus())
        return address;
    return addressFromX11RootWindow();
}

std::optional<QDBusConnection> connectToAccessibilityBus(const QString& connectionName)
{
    const auto address = accessibilityBusAddress();
    if (!address)
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(*address, connectionName);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName);
        return std::nullopt;
    }
    return bus;
}

QString uniqueConnectionName(const QString& prefix)
{
    static std::atomic<int> next{0};
    return prefix + u'-' + QString::number(next++);
}

} // namespace daxo::atspi
