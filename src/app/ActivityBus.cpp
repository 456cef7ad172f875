/*
 * Makes this process the single owner of the session-bus name through claim(), which fails at once
 * if the name is held, never waiting for it. It then exports this object's scriptable slots and
 * properties. Each bus call becomes a Qt signal. setStatus() broadcasts changes only while owned.
 * A second launch uses showRunningInstance() to reach the owner.
 */
#include "app/ActivityBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace daxo {

using activityBus::interfaceName;

ActivityBus::ActivityBus(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
}

ActivityBus::~ActivityBus()
{
    // Only a claim that exported the object gives anything back; after alreadyOwned or noBus the
    // other instance's name stays untouched.
    if (!m_owned)
        return;
    m_connection.unregisterObject(objectPath);
    m_connection.unregisterService(serviceName);
}

ActivityBus::Claim ActivityBus::claim()
{
    if (!m_connection.isConnected())
        return Claim::noBus;
    QDBusConnectionInterface* bus = m_connection.interface();
    // DontQueueService makes a second launch fail at once instead of waiting in line for the name.
    const auto reply = bus->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return Claim::noBus;
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return Claim::alreadyOwned;
    m_owned = m_connection.registerObject(objectPath, this,
                                          QDBusConnection::ExportScriptableSlots
                                              | QDBusConnection::ExportAllProperties);
    return Claim::owned;
}

bool ActivityBus::showRunningInstance(QDBusConnection connection)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("ShowPanel"));
    // Blocks for up to 5000 ms; an error reply or a timeout gives false.
    return connection.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void ActivityBus::setStatus(const QString& status)
{
    // m_status is kept even when not owned, so status() still reads it; an unchanged status sends
    // nothing.
    if (status == m_status)
        return;
    m_status = status;
    if (!m_owned)
        return;
    QDBusMessage changed = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments are the interface, the changed properties and an empty list
    // of invalidated ones.
    changed << interfaceName << QVariantMap{{QStringLiteral("Status"), status}} << QStringList();
    m_connection.send(changed);
}

void ActivityBus::ShowPanel()
{
    Q_EMIT showPanelRequested();
}

void ActivityBus::Pause(qlonglong seconds)
{
    // The error reply goes to the calling program; 0 passes through and means until resumed.
    if (seconds < 0) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("The pause cannot be negative."));
        return;
    }
    Q_EMIT pauseRequested(seconds);
}

void ActivityBus::Resume()
{
    Q_EMIT resumeRequested();
}

void ActivityBus::SyncNow()
{
    Q_EMIT syncRequested();
}

void ActivityBus::UploadNow()
{
    Q_EMIT uploadRequested();
}

void ActivityBus::CredentialsChanged()
{
    Q_EMIT credentialsChanged();
}

} // namespace daxo
