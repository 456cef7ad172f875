#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

namespace daxo {

// Notices through the desktop's notification service
// (org.freedesktop.Notifications): shown beside the user's work, never taking
// the focus. Each new notice replaces the one shown before. Without such a
// service nothing is shown.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection connection, QObject* parent = nullptr);

    // `actions`: pairs of a key and a button label. `summary` and `body` are
    // plain text; a service that reads markup gets them escaped.
    void show(const QString& summary, const QString& body, const QStringList& actions = {});

Q_SIGNALS:
    // The user chose an action of the notice shown last; "default" for a
    // click on the notice itself.
    void actionInvoked(const QString& key);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& key);

private:
    QDBusConnection m_connection;
    uint m_shown = 0; // the service's id of our notice; 0 before the first
};

} // namespace daxo
