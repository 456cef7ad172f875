#include "RunningApp.h"

#include "Command.h"
#include "common/ActivityBusName.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace daxoctl::runningApp {

namespace {

using namespace daxo::activityBus;

// Who holds the application's name; absent when nobody does.
std::optional<Holder> running(const QDBusConnection& bus)
{
    return bus.isConnected() ? holder(bus) : std::nullopt;
}

} // namespace

QVariant call(const QString& objectInterface, const QString& method, const QVariantList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto app = running(bus);
    if (!app)
        throw Failure("DAXO Activity is not running");
    if (!app->isDaxoActivity)
        throw Failure(impostorMessage(*app).toStdString());
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, objectPath, objectInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw Failure(reply.errorMessage().toStdString());
    return reply.arguments().value(0);
}

void ask(const QString& method, const QString& byHand)
{
    if (!running(QDBusConnection::sessionBus()))
        throw Failure(QStringLiteral("DAXO Activity is running but cannot be reached over the session bus; use %1")
                          .arg(byHand)
                          .toStdString());
    call(interfaceName, method);
}

void tellCredentialsChanged()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto app = running(bus);
    if (!app)
        return;
    // Another program is not told; the sign-in itself is done all the same.
    if (!app->isDaxoActivity) {
        err(impostorMessage(*app));
        return;
    }
    // The application stops or starts tracking on its own; a failure to tell
    // it leaves the sign-in itself done, so it is not an error here.
    bus.call(QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("CredentialsChanged")),
             QDBus::Block, 5000);
}

} // namespace daxoctl::runningApp
