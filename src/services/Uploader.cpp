/*
 * Sends dirty activity blocks of the signed-in account to the service in batches and publishes
 * counters about what is still waiting. `flush` reads up to batchSize uploadable dirty blocks,
 * uploads them, and `record` marks accepted and rejected blocks in the store, but only those whose
 * stored row did not change while the request was out. Only one flush runs at a time, guarded by
 * m_inFlight; a failure starts the backoff timer, which due flushes respect and forced ones
 * ignore. After each attempt the backlog and the refused list are read again from the store.
 */
#include "services/Uploader.h"

#include "services/Backoff.h"
#include "services/Published.h"

#include <QLoggingCategory>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace daxo {

namespace {

Q_LOGGING_CATEGORY(lcUpload, "daxo.upload", QtWarningMsg)

// The sent blocks whose stored row is still the one that was sent. A block the
// pipeline changed while the request was out keeps its dirty mark, so the
// change is sent too instead of being marked as delivered.
QSet<QString> unchangedSince(const QList<ActivityBlock>& sent, const QList<ActivityBlock>& stored)
{
    QHash<QString, const ActivityBlock*> byId;
    for (const ActivityBlock& block : stored)
        byId.insert(block.clientBlockId, &block);
    QSet<QString> unchanged;
    for (const ActivityBlock& block : sent)
        if (const ActivityBlock* now = byId.value(block.clientBlockId); now && *now == block)
            unchanged.insert(block.clientBlockId);
    return unchanged;
}

} // namespace

Uploader::Uploader(Store& store, APIClient& api, Keychain& keychain, Scheduler& scheduler, const Clock& clock,
                   QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_api(api)
    , m_keychain(keychain)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_backoff(scheduler.createTimer())
{
    readBacklog();
}

Uploader::~Uploader() = default;

void Uploader::start()
{
    m_timer = m_scheduler.createTimer();
    connect(m_timer.get(), &Timer::timeout, this, [this] { flush(QStringLiteral("timer"), Flush::whenDue); });
    m_timer->start(timerPeriod, true);
    readRefusedBlocks();
    flush(QStringLiteral("start"), Flush::whenDue);
}

void Uploader::stop()
{
    m_timer.reset();
    publish(this, m_refusedBlocks, QList<ActivityBlock>(), &Uploader::refusedBlocksChanged);
}

QCoro::Task<bool> Uploader::flush(QString reason, Flush mode)
{
    qCDebug(lcUpload) << "attempt" << reason << (mode == Flush::forced ? "forced" : "");
    // A second flush while one is out returns at once with false.
    if (m_inFlight)
        co_return false;
    // A forced flush skips the backoff wait; a due one waits for it to end.
    if (mode == Flush::whenDue && m_backoff->isActive())
        co_return false;
    // Without a refresh token or device id nothing is sent and the result is true.
    if (!m_keychain.get(Keychain::Key::refresh) || !m_keychain.get(Keychain::Key::deviceUuid))
        co_return true;

    setInFlight(true);
    const QPointer<Uploader> self(this);
    std::optional<APIError> apiError;
    std::optional<QString> failure;
    try {
        // Reading the store inside the try turns a store error into a failure with backoff, like a
        // network error.
        const QList<ActivityBlock> blocks = m_store.dirtyUploadableBlocks(signedInAccount(), batchSize);
        if (!blocks.isEmpty()) {
            const wire::IngestOut answer = co_await m_api.uploadBlocks(blocks);
            if (self) {
                const Batch batch = record(blocks, answer);
                // An empty selection neither succeeds nor fails, so the failure count and a
                // running backoff stay as they are.
                succeed();
                Q_EMIT batchSent(batch);
            }
        }
    } catch (const APIError& e) {
        apiError = e;
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    if (failure)
        fail(apiError, *failure);
    readBacklog();
    readRefusedBlocks();
    setInFlight(false);
    // True only when nothing failed and the reread backlog is empty; for example a full batch that
    // leaves 3 blocks waiting gives false, so the caller can flush again.
    co_return !failure && m_pendingCount == 0;
}

Uploader::Batch Uploader::record(const QList<ActivityBlock>& sent, const wire::IngestOut& answer)
{
    // The store is read again after the answer, so rows the pipeline rewrote meanwhile are left
    // dirty.
    const QSet<QString> unchanged = unchangedSince(sent, m_store.dirtyUploadableBlocks(signedInAccount(), batchSize));
    QSet<QString> rejected;
    QList<BlockRejection> rejections;
    for (const wire::IngestOut::Rejected& r : answer.rejected) {
        rejected.insert(r.clientBlockId);
        if (unchanged.contains(r.clientBlockId))
            rejections.append({r.clientBlockId, r.reason});
    }
    QStringList accepted;
    int acceptedCount = 0;
    // acceptedCount counts every sent block the service did not reject, changed or not, while only
    // unchanged ones are marked uploaded.
    for (const ActivityBlock& block : sent) {
        if (rejected.contains(block.clientBlockId))
            continue;
        ++acceptedCount;
        if (unchanged.contains(block.clientBlockId))
            accepted.append(block.clientBlockId);
    }

    m_store.markUploaded(accepted, m_clock.now());
    m_store.markRejected(rejections);
    // For example 5 sent with 1 rejected gives {5, 4, 1}.
    return {int(sent.size()), acceptedCount, int(sent.size()) - acceptedCount};
}

Account Uploader::signedInAccount()
{
    return accountOf(m_keychain.get(Keychain::Key::email));
}

void Uploader::succeed()
{
    m_failures = 0;
    m_backoff->stop();
    publish(this, m_lastError, std::optional<QString>(), &Uploader::lastErrorChanged);
    // A successful batch also clears a revoked device state.
    publish(this, m_deviceRevoked, false, &Uploader::deviceRevokedChanged);
}

void Uploader::fail(const std::optional<APIError>& apiError, const QString& text)
{
    if (apiError && apiError->kind() == APIError::Kind::deviceRevoked)
        publish(this, m_deviceRevoked, true, &Uploader::deviceRevokedChanged);
    ++m_failures;
    const double asked = apiError ? apiError->retryAfter().value_or(0) : 0;
    // The first failure waits backoff::delaySeconds(0), the next delaySeconds(1), unless the
    // service asked for a longer wait.
    m_backoff->start(std::max(backoff::delaySeconds(m_failures - 1), asked), false);
    publish(this, m_lastError, std::optional<QString>(text), &Uploader::lastErrorChanged);
}

void Uploader::setInFlight(bool inFlight)
{
    publish(this, m_inFlight, inFlight, &Uploader::inFlightChanged);
}

void Uploader::readBacklog()
{
    try {
        const UploadBacklog backlog = m_store.uploadBacklog(signedInAccount());
        // Also run from the constructor, so the counts are shown before the first flush.
        publish(this, m_pendingCount, backlog.waiting, &Uploader::pendingCountChanged);
        publish(this, m_heldBackSeconds, backlog.heldBackSeconds, &Uploader::heldBackSecondsChanged);
        publish(this, m_lastUploadAt, backlog.lastUploadAt, &Uploader::lastUploadAtChanged);
    } catch (const std::exception&) {
        // What is shown stays as it was; the next attempt reads it again.
    }
}

void Uploader::readRefusedBlocks()
{
    try {
        publish(this, m_refusedBlocks, m_store.refusedBlocks(), &Uploader::refusedBlocksChanged);
    } catch (const std::exception&) {
        // The list shown stays as it was; the next attempt reads it again.
    }
}

} // namespace daxo
