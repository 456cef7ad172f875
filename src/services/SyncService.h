#pragma once

#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "common/Clock.h"
#include "common/Scheduler.h"
#include "matching/Vocabulary.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <memory>
#include <optional>

namespace daxo {

class Pipeline;
class RulesService;

// Keeps the matching data current: hourly, after sign-in and on demand it
// fetches the projects, contacts and companies and hands them to the
// pipeline, which caches them and matches with them, and has the rules
// service send and fetch the rules. A failed sync is retried after 120
// seconds, doubling to 1800, or after the longer wait the service asked for;
// there is at most one retry waiting.
// Main thread only.
class SyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<daxo::VocabProject> projects READ projects NOTIFY projectsChanged)
    Q_PROPERTY(std::optional<QDateTime> lastSyncAt READ lastSyncAt NOTIFY lastSyncAtChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)

public:
    static constexpr double timerPeriod = 3600;

    // Starts from the pipeline's current (cached) vocabulary.
    SyncService(APIClient& api, Pipeline& pipeline, RulesService& rules, Keychain& keychain, Scheduler& scheduler,
                const Clock& clock = SystemClock::instance(), QObject* parent = nullptr);
    ~SyncService() override;

    // Starts the hourly timer (replacing a running one) and one sync now.
    void start();
    // Stops the hourly timer and a waiting retry, as signing out does.
    void stop();
    // Forgets the synced lists, the last sync and its error, as deleting all
    // local data does; the answer of a sync still under way is dropped.
    void clear();

    // Never fails: errors go to lastError and schedule the retry.
    QCoro::Task<> syncAll();

    QList<VocabProject> projects() const { return m_projects; }
    // Time of the last complete sync.
    std::optional<QDateTime> lastSyncAt() const { return m_lastSyncAt; }
    std::optional<QString> lastError() const { return m_lastError; }
    // Consecutive failed syncs.
    int failures() const { return m_failures; }
    // A retry of a failed sync is waiting.
    bool retryPending() const { return m_retry->isActive(); }
    // A sync has started and not ended yet.
    bool isSyncing() const { return m_running > 0; }

Q_SIGNALS:
    void projectsChanged(const QList<daxo::VocabProject>& projects);
    void lastSyncAtChanged(const std::optional<QDateTime>& lastSyncAt);
    void lastErrorChanged(const std::optional<QString>& lastError);

private:
    void setLastError(const std::optional<QString>& text);
    // `retryAfter`: the wait the service asked for, in seconds.
    void fail(const QString& text, std::optional<double> retryAfter);

    APIClient& m_api;
    Pipeline& m_pipeline;
    RulesService& m_rules;
    Keychain& m_keychain;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<Timer> m_retry;
    QList<VocabProject> m_projects;
    std::optional<QDateTime> m_lastSyncAt;
    std::optional<QString> m_lastError;
    int m_failures = 0;
    int m_running = 0;
    // Fetches started so far: only the answer of the newest one is installed.
    quint64 m_vocabularyFetches = 0;
};

} // namespace daxo
