#include "app/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

namespace daxo {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The service's calls are quick; a stuck one must not hold up the application.
const int callTimeoutMs = 2000;

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
    m_connection.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
}

void DesktopNotifications::show(const QString& summary, const QString& body, const QStringList& actions)
{
    if (!m_connection.isConnected())
        return;
    // Asynchronous: the main thread never waits for the desktop.
    auto* capabilities = new QDBusPendingCallWatcher(
        m_connection.asyncCall(QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities")),
                               callTimeoutMs),
        this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body, actions](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                if (reply.type() != QDBusMessage::ReplyMessage)
                    return;
                // Bodies are read as markup where the service can: the feed's
                // text must stay text.
                const bool markup =
                    reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
                QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
                notify << QStringLiteral("DAXO") << m_shown << QStringLiteral("app.daxo.Activity") << summary
                       << (markup ? body.toHtmlEscaped() : body) << actions
                       << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("app.daxo.Activity")}} << -1;
                auto* shown = new QDBusPendingCallWatcher(m_connection.asyncCall(notify, callTimeoutMs), this);
                connect(shown, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    const QDBusMessage answer = done->reply();
                    if (answer.type() == QDBusMessage::ReplyMessage)
                        m_shown = answer.arguments().value(0).toUInt();
                });
            });
}

void DesktopNotifications::onActionInvoked(uint id, const QString& key)
{
    if (m_shown != 0 && id == m_shown)
        Q_EMIT actionInvoked(key);
}

} // namespace daxo
