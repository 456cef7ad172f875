#pragma once

#include "common/ActivityBusName.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace daxo {

// The application's session-bus face: the name app.daxo.Activity, owned by
// the one running instance, and the object /app/daxo/Activity through which
// a second launch and daxoctl reach it. Requests arrive as Qt signals.
class ActivityBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.daxo.Activity")
    Q_PROPERTY(QString Status READ status)

public:
    static inline const QString serviceName = activityBus::serviceName;
    static inline const QString objectPath = activityBus::objectPath;

    explicit ActivityBus(QDBusConnection connection, QObject* parent = nullptr);
    ~ActivityBus() override;

    enum class Claim {
        owned,         // this process is the instance
        alreadyOwned,  // another instance runs
        noBus,         // no session bus: run without single instance
    };
    // Takes the name and exports the object.
    Claim claim();
    // Asks the running instance to show its panel; true when it answered.
    static bool showRunningInstance(QDBusConnection connection);

    QString status() const { return m_status; }
    // Publishes a new status line (PropertiesChanged on the bus).
    void setStatus(const QString& status);

public Q_SLOTS:
    Q_SCRIPTABLE void ShowPanel();
    // Seconds of pause; 0 pauses until resumed.
    Q_SCRIPTABLE void Pause(qlonglong seconds);
    Q_SCRIPTABLE void Resume();
    Q_SCRIPTABLE void SyncNow();
    Q_SCRIPTABLE void UploadNow();
    // daxoctl signed in or out: the credentials are to be read again.
    Q_SCRIPTABLE void CredentialsChanged();

Q_SIGNALS:
    void showPanelRequested();
    // 0: until resumed.
    void pauseRequested(qint64 seconds);
    void resumeRequested();
    void syncRequested();
    void uploadRequested();
    void credentialsChanged();

private:
    QDBusConnection m_connection;
    QString m_status;
    bool m_owned = false;
};

} // namespace daxo
