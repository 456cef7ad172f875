#include "RunningApp.h"

#include "Command.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace daxoctl::runningApp {

namespace {

const QString service = QStringLiteral("app.daxo.Activity");
const QString path = QStringLiteral("/app/daxo/Activity");

bool isRunning(QDBusConnection& bus)
{
    return bus.isConnected() && bus.interface()->isServiceRegistered(service);
}

} // namespace

QVariant call(const QString& objectInterface, const QString& method, const QVariantList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!isRunning(bus))
        throw Failure("DAXO Activity is not running");
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, objectInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw Failure(reply.errorMessage().toStdString());
    return reply.arguments().value(0);
}

void tellCredentialsChanged()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!isRunning(bus))
        return;
    // The application stops or starts tracking on its own; a failure to tell
    // it leaves the sign-in itself done, so it is not an error here.
    bus.call(QDBusMessage::createMethodCall(service, path, interfaceName, QStringLiteral("CredentialsChanged")),
             QDBus::Block, 5000);
}

} // namespace daxoctl::runningApp
