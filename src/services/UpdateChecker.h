#pragma once

#include "backend/APIClient.h"
#include "common/Clock.h"
#include "common/Scheduler.h"
#include "services/UpdatePrompts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

namespace daxo {

class SettingsModel;

// Tells the user when a newer version has been published: reads the update
// feed ten seconds after start, then daily, and when the user asks. Nothing is
// installed; "Download" asks for the feed's address to be opened in the
// browser (downloadRequested), which the UI does. Its own
// checks announce a newer version without taking the focus, once a day at
// most for one version (a "Later" counts too); a check the user asks for
// always offers it. Main thread only.
class UpdateChecker : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<daxo::wire::AppcastEntry> available READ available NOTIFY availableChanged)
    Q_PROPERTY(std::optional<QDateTime> lastCheckAt READ lastCheckAt NOTIFY lastCheckAtChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)

public:
    static constexpr double firstCheckDelay = 10;
    static constexpr double timerPeriod = 86400;
    static constexpr qint64 laterQuietSeconds = 86400;

    // `prompts` may be absent (set later): offers are then declined unseen.
    // `settings` remembers a "Later" across restarts; without them (daxoctl,
    // whose console answers every offer so) nothing is remembered.
    UpdateChecker(APIClient& api, Scheduler& scheduler, UpdatePrompts* prompts = nullptr,
                  const Clock& clock = SystemClock::instance(), SettingsModel* settings = nullptr,
                  QObject* parent = nullptr);
    ~UpdateChecker() override;

    void setPrompts(UpdatePrompts* prompts) { m_prompts = prompts; }

    // Schedules the first check and the daily timer. Calling it again drops
    // the pending ones and schedules both anew.
    void start();
    // Who wants the check: the daily timer, whose finds are announced
    // quietly, or the user, who is answered whatever the outcome.
    enum class Check { background, asked };

    // Never fails: errors go to lastError and, when asked, to the user.
    QCoro::Task<> check(Check kind);
    // Shows the offer and asks for the download when the user chooses it; a
    // "Later" is remembered.
    void offer(const wire::AppcastEntry& entry);
    // Asks for the entry's download to be opened, when it is an https address.
    void download(const wire::AppcastEntry& entry);

    // The offer of `entry` as this installation makes it: a copy installed
    // from the package is updated by the system's package manager.
    UpdateAlert offerAlert(const wire::AppcastEntry& entry) const;
    // Texts of the three alerts.
    static UpdateAlert offerAlert(const wire::AppcastEntry& entry, const QString& appVersion, bool fromPackage);
    static UpdateAlert upToDateAlert(const QString& appVersion);
    static UpdateAlert failureAlert(const QString& errorText);

    // The newer version found by the last successful check.
    std::optional<wire::AppcastEntry> available() const { return m_available; }
    std::optional<QDateTime> lastCheckAt() const { return m_lastCheckAt; }
    std::optional<QString> lastError() const { return m_lastError; }

Q_SIGNALS:
    void availableChanged(const std::optional<daxo::wire::AppcastEntry>& available);
    void lastCheckAtChanged(const std::optional<QDateTime>& lastCheckAt);
    void lastErrorChanged(const std::optional<QString>& lastError);
    // The address to open in the browser for a download the user chose.
    void downloadRequested(const QUrl& address);

private:
    // The user put this version off with "Later", or was told of it, less
    // than a day ago.
    bool isPutOff(const QString& version) const;
    void putOff(const QString& version);

    APIClient& m_api;
    Scheduler& m_scheduler;
    SettingsModel* m_settings;
    UpdatePrompts* m_prompts;
    const Clock& m_clock;
    const bool m_fromPackage;
    std::unique_ptr<Timer> m_firstCheck;
    std::unique_ptr<Timer> m_timer;
    std::optional<wire::AppcastEntry> m_available;
    std::optional<QDateTime> m_lastCheckAt;
    std::optional<QString> m_lastError;
};

} // namespace daxo
