#pragma once

#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "common/Clock.h"
#include "common/Scheduler.h"
#include "storage/Store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace daxo {

// Moves finished activity blocks from the local database to the service's
// ledger: every ten minutes, once on start, and whenever asked. Blocks stay in
// the database until the service has taken them; failures back off from 60 to
// 1800 seconds on the continuous clock, or longer when the service asks for a
// longer wait. Main thread only.
class Uploader : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool inFlight READ inFlight NOTIFY inFlightChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(double heldBackSeconds READ heldBackSeconds NOTIFY heldBackSecondsChanged)
    Q_PROPERTY(bool deviceRevoked READ deviceRevoked NOTIFY deviceRevokedChanged)
    Q_PROPERTY(std::optional<QDateTime> lastUploadAt READ lastUploadAt NOTIFY lastUploadAtChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QList<daxo::ActivityBlock> refusedBlocks READ refusedBlocks NOTIFY refusedBlocksChanged)

public:
    static constexpr int batchSize = 500;
    static constexpr double timerPeriod = 600;

    // What the service made of one request.
    struct Batch {
        int sent = 0;
        int accepted = 0;
        int rejected = 0;
        bool operator==(const Batch&) const = default;
    };

    Uploader(Store& store, APIClient& api, Keychain& keychain, Scheduler& scheduler,
             const Clock& clock = SystemClock::instance(), QObject* parent = nullptr);
    ~Uploader() override;

    // Starts the ten-minute timer (replacing a running one) and one attempt now.
    void start();
    // Stops the timer and forgets the refused blocks, as signing out does; a
    // running attempt finishes.
    void stop();

    // Whether an attempt waits out the backoff (the timer's) or goes ahead
    // during it (the user's, and before sleep or quitting).
    enum class Flush { whenDue, forced };

    // One attempt; `reason` names the trigger and does not change it. True
    // when nothing is left to send (also when signed out or unregistered);
    // false when another attempt runs, the backoff holds, the attempt failed
    // or another batch is waiting.
    QCoro::Task<bool> flush(QString reason, Flush mode);

    // Reads what waits from the database: done when made and after every
    // attempt, and by views about to show it.
    void readBacklog();

    bool inFlight() const { return m_inFlight; }
    // Blocks that may be uploaded and wait, as last read.
    int pendingCount() const { return m_pendingCount; }
    // Time of blocks that stay on this computer: their stretch of work is
    // shorter than the minimum, or they are not sure enough.
    double heldBackSeconds() const { return m_heldBackSeconds; }
    bool deviceRevoked() const { return m_deviceRevoked; }
    // When the ledger last took a block, as the database remembers it.
    std::optional<QDateTime> lastUploadAt() const { return m_lastUploadAt; }
    std::optional<QString> lastError() const { return m_lastError; }
    // Blocks the service refused, with its reasons, as read at the last
    // attempt; they are not sent again unless they change.
    QList<ActivityBlock> refusedBlocks() const { return m_refusedBlocks; }
    // Consecutive failed attempts.
    int failures() const { return m_failures; }

Q_SIGNALS:
    void inFlightChanged(bool inFlight);
    void pendingCountChanged(int pendingCount);
    void heldBackSecondsChanged(double heldBackSeconds);
    void deviceRevokedChanged(bool deviceRevoked);
    void lastUploadAtChanged(const std::optional<QDateTime>& lastUploadAt);
    void lastErrorChanged(const std::optional<QString>& lastError);
    void refusedBlocksChanged(const QList<daxo::ActivityBlock>& refusedBlocks);
    // After the service answered a request and the answer was recorded.
    void batchSent(const daxo::Uploader::Batch& batch);

private:
    // Only the signed-in account's blocks go to its ledger; others wait for theirs.
    Account signedInAccount();
    // Marks what the service accepted and rejected; throws on a database failure.
    Batch record(const QList<ActivityBlock>& sent, const wire::IngestOut& answer);
    void succeed();
    void fail(const std::optional<APIError>& apiError, const QString& text);
    void setInFlight(bool inFlight);
    void readRefusedBlocks();

    Store& m_store;
    APIClient& m_api;
    Keychain& m_keychain;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::unique_ptr<Timer> m_timer;
    // Armed after a failure; unforced attempts wait while it runs.
    std::unique_ptr<Timer> m_backoff;
    bool m_inFlight = false;
    int m_pendingCount = 0;
    double m_heldBackSeconds = 0;
    bool m_deviceRevoked = false;
    std::optional<QDateTime> m_lastUploadAt;
    std::optional<QString> m_lastError;
    QList<ActivityBlock> m_refusedBlocks;
    int m_failures = 0;
};

} // namespace daxo
