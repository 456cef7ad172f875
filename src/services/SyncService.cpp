#include "services/SyncService.h"

#include "pipeline/Pipeline.h"
#include "services/Backoff.h"
#include "services/Published.h"
#include "services/RulesService.h"

#include <QPointer>
#include <QScopeGuard>
#include <algorithm>

namespace daxo {

SyncService::SyncService(APIClient& api, Pipeline& pipeline, RulesService& rules, Keychain& keychain,
                         Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_pipeline(pipeline)
    , m_rules(rules)
    , m_keychain(keychain)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_retry(scheduler.createTimer())
    , m_projects(pipeline.matcher().vocabulary().projects)
    , m_lastSyncAt(pipeline.matcher().vocabulary().syncedAt)
{
    // A sync that succeeded meanwhile leaves nothing to retry.
    connect(m_retry.get(), &Timer::timeout, this, [this] {
        if (m_failures >= 1)
            syncAll();
    });
}

SyncService::~SyncService() = default;

void SyncService::start()
{
    m_timer = m_scheduler.createTimer();
    connect(m_timer.get(), &Timer::timeout, this, [this] { syncAll(); });
    m_timer->start(timerPeriod, true);
    syncAll();
}

void SyncService::stop()
{
    m_timer.reset();
    m_retry->stop();
}

void SyncService::clear()
{
    ++m_vocabularyFetches;
    m_failures = 0;
    m_retry->stop();
    publish(this, m_projects, QList<VocabProject>(), &SyncService::projectsChanged);
    publish(this, m_lastSyncAt, std::optional<QDateTime>(), &SyncService::lastSyncAtChanged);
    setLastError(std::nullopt);
}

QCoro::Task<> SyncService::syncAll()
{
    if (!m_keychain.get(Keychain::Key::refresh))
        co_return;
    const QPointer<SyncService> self(this);
    ++m_running;
    const auto ended = qScopeGuard([self] {
        if (self)
            --self->m_running;
    });
    std::optional<QString> failure;
    std::optional<double> retryAfter;
    const quint64 fetch = ++m_vocabularyFetches;
    try {
        const Vocabulary vocabulary = co_await m_api.fetchVocabulary();
        // A sync started since then reports instead: this answer may be older than its.
        if (!self || fetch != m_vocabularyFetches)
            co_return;
        m_pipeline.update(vocabulary);
        publish(this, m_projects, vocabulary.projects, &SyncService::projectsChanged);
        co_await m_rules.sync();
    } catch (const APIError& e) {
        failure = e.text();
        retryAfter = e.retryAfter();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Overtaken meanwhile, or the synced data was cleared: nothing of this
    // sync is reported.
    if (!self || fetch != m_vocabularyFetches)
        co_return;
    if (failure) {
        fail(*failure, retryAfter);
        co_return;
    }
    // The pipeline matched the recent unmatched work again when it took the rules.
    m_failures = 0;
    m_retry->stop();
    publish(this, m_lastSyncAt, std::optional<QDateTime>(m_clock.now()), &SyncService::lastSyncAtChanged);
    setLastError(std::nullopt);
}

void SyncService::fail(const QString& text, std::optional<double> retryAfter)
{
    ++m_failures;
    setLastError(text);
    // One retry at a time: a new failure moves the waiting one to its own
    // delay, or to the service's when it asked for a longer one.
    m_retry->start(std::max(backoff::delaySeconds(m_failures), retryAfter.value_or(0)), false);
}

void SyncService::setLastError(const std::optional<QString>& text)
{
    publish(this, m_lastError, text, &SyncService::lastErrorChanged);
}

} // namespace daxo
