#pragma once

#include "catalog/AppCatalog.h"
#include "common/Clock.h"
#include "common/WorkSchedule.h"
#include "storage/LoginItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace daxo {

// An update offer the user answered with "Later": which version, and when.
struct UpdateDeferral {
    QString version;
    QDateTime at;
    bool operator==(const UpdateDeferral&) const = default;
};

// The user's preferences. Every stored property is read once at creation and
// written through to the settings file the moment it changes; the in-memory
// values are authoritative from then on. Main thread only.
class SettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<QString> trackedAppNames READ trackedAppNames WRITE setTrackedAppNames NOTIFY trackedAppNamesChanged)
    Q_PROPERTY(QList<daxo::TrackedApp> customApps READ customApps WRITE setCustomApps NOTIFY customAppsChanged)
    Q_PROPERTY(bool workHoursEnabled READ workHoursEnabled WRITE setWorkHoursEnabled NOTIFY workHoursEnabledChanged)
    Q_PROPERTY(QSet<int> workDays READ workDays WRITE setWorkDays NOTIFY workDaysChanged)
    Q_PROPERTY(int workStartMinutes READ workStartMinutes WRITE setWorkStartMinutes NOTIFY workStartMinutesChanged)
    Q_PROPERTY(int workEndMinutes READ workEndMinutes WRITE setWorkEndMinutes NOTIFY workEndMinutesChanged)
    Q_PROPERTY(std::optional<QDateTime> pausedUntil READ pausedUntil WRITE setPausedUntil NOTIFY pausedUntilChanged)
    Q_PROPERTY(std::optional<daxo::UpdateDeferral> updateDeferral READ updateDeferral WRITE setUpdateDeferral NOTIFY updateDeferralChanged)
    Q_PROPERTY(bool onboardingComplete READ onboardingComplete WRITE setOnboardingComplete NOTIFY onboardingCompleteChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString deviceName READ deviceName CONSTANT)

public:
    // `filePath`: the INI file; `loginItem`: the autostart entry behind
    // launchAtLogin; `clock`: the "now" of isPaused().
    explicit SettingsModel(const QString& filePath = defaultFilePath(),
                           LoginItem loginItem = LoginItem(),
                           const Clock& clock = SystemClock::instance(), QObject* parent = nullptr);
    ~SettingsModel() override;

    // $XDG_CONFIG_HOME/DAXO Activity/settings.ini
    static QString defaultFilePath();

    // An indefinite pause ends at this moment, later than any real time.
    static QDateTime distantFuture();
    // Work days use weekday numbers 1 Sunday, 2 Monday ... 7 Saturday.
    static const QSet<int>& defaultWorkDays();

    QSet<QString> trackedAppNames() const { return m_trackedAppNames; }
    QList<TrackedApp> customApps() const { return m_customApps; }
    bool workHoursEnabled() const { return m_workHoursEnabled; }
    QSet<int> workDays() const { return m_workDays; }
    int workStartMinutes() const { return m_workStartMinutes; }
    int workEndMinutes() const { return m_workEndMinutes; }
    std::optional<QDateTime> pausedUntil() const { return m_pausedUntil; }
    std::optional<UpdateDeferral> updateDeferral() const { return m_updateDeferral; }
    bool onboardingComplete() const { return m_onboardingComplete; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    // The "deviceName" setting, else the host name, else "Linux".
    QString deviceName() const { return m_deviceName; }

    void setTrackedAppNames(const QSet<QString>& names);
    void setCustomApps(const QList<TrackedApp>& apps);
    void setWorkHoursEnabled(bool enabled);
    void setWorkDays(const QSet<int>& days);
    void setWorkStartMinutes(int minutes);
    void setWorkEndMinutes(int minutes);
    void setPausedUntil(const std::optional<QDateTime>& until);
    void setUpdateDeferral(const std::optional<UpdateDeferral>& deferral);
    void setOnboardingComplete(bool complete);
    // Writes or removes the autostart entry, then reads back whether it is
    // enabled. Throws LoginItemError, leaving launchAtLogin as it was.
    void setLaunchAtLogin(bool enabled);

    // May this application be sampled: the first catalog or custom app the
    // id or name identifies decides, by its name being tracked.
    bool isTracked(const std::optional<QString>& bundleId,
                   const std::optional<QString>& appName) const;
    // Whether the moment falls within the work hours, in local time.
    bool isWithinWorkHours(const QDateTime& moment) const;
    WorkSchedule workHours() const;
    bool isPaused() const;
    // Tracks the application, adding it as a custom app unless a catalog or
    // custom app is already identified by the id or the name.
    void addCustomApp(const QString& name, const QString& bundleId);
    // Back to a fresh user's choices; work days and times, the login entry and
    // the device name stay.
    void resetAll();

Q_SIGNALS:
    void trackedAppNamesChanged();
    void customAppsChanged();
    void workHoursEnabledChanged();
    void workDaysChanged();
    void workStartMinutesChanged();
    void workEndMinutesChanged();
    void pausedUntilChanged();
    void updateDeferralChanged();
    void onboardingCompleteChanged();
    void launchAtLoginChanged();

private:
    void load();
    void store(const QString& key, const std::optional<QVariant>& value);

    std::unique_ptr<QSettings> m_settings;
    LoginItem m_loginItem;
    const Clock& m_clock;

    QSet<QString> m_trackedAppNames;
    QList<TrackedApp> m_customApps;
    bool m_workHoursEnabled = false;
    QSet<int> m_workDays;
    int m_workStartMinutes = 480;
    int m_workEndMinutes = 1140;
    std::optional<QDateTime> m_pausedUntil;
    std::optional<UpdateDeferral> m_updateDeferral;
    bool m_onboardingComplete = false;
    bool m_launchAtLogin = false;
    QString m_deviceName;
};

} // namespace daxo
