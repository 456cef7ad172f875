/*
 * Exercises Uploader against the service fixture with a real Store on the fixture database,
 * stepping the manual scheduler to test batching, backoff and periodic attempts. Blocks are
 * written into the Store as dirty. flush() sends at most one batch and reports false when more
 * remain or the attempt failed. Tests then compare the store, the service's request count and the
 * uploader's status fields. Each test starts signed in; some sign out, revoke the device or remove
 * the device id to see how an attempt is stopped.
 */
#include "ServiceFixture.h"

#include "backend/WaitFor.h"
#include "services/Uploader.h"
#include "storage/SqliteConnection.h"
#include "storage/Store.h"

#include <QTimer>

using namespace daxo;
using test::uploadableBlock;

namespace {

// SetUp signs in, so each test begins registered, with a device id in the keychain.
class UploaderTest : public test::ServiceFixture {
protected:
    void SetUp() override { signIn(); }

    void addBlocks(int count, int first = 0)
    {
        for (int i = first; i < first + count; ++i)
            store.upsert(uploadableBlock(i));
    }
    // Waits for the flush task and returns its result. whenDue respects a running backoff, while
    // forced goes ahead during it.
    bool flush(Uploader::Flush mode = Uploader::Flush::whenDue)
    {
        return waitForTask(uploader.flush(QStringLiteral("test"), mode));
    }
    // Requests the service has seen on the blocks path. Tests compare counts before and after
    // rather than absolute values.
    long uploads() const { return service().requestCount(blocksPath); }
    // Blocks still waiting to be sent.
    int dirty() { return int(store.dirtyUploadableBlocks(test::studio(), 10000).size()); }

    // Built before the uploader, which reads from it. The restart test builds a second Uploader
    // over this same store.
    Store store{databasePath(), clock};
    Uploader uploader{store, api, keychain, scheduler, clock};
};

// 750 dirty blocks: the first flush sends 500 and leaves 250, so it returns false. The second
// flush sends the rest, making two requests in all.
TEST_F(UploaderTest, SendsAtMostOneBatchPerAttempt)
{
    addBlocks(750);
    const long before = uploads();

    EXPECT_FALSE(flush()) << "another batch is waiting";
    EXPECT_EQ(uploader.pendingCount(), 250);
    EXPECT_EQ(dirty(), 250);
    // Block 0 was in the first batch, so it already carries the flush time as its upload time.
    EXPECT_EQ(store.blocks(uploadableBlock(0).startedAt, uploadableBlock(500).startedAt).first().uploadedAt,
              clock.now());

    EXPECT_TRUE(flush());
    EXPECT_EQ(uploader.pendingCount(), 0);
    EXPECT_EQ(dirty(), 0);
    EXPECT_EQ(uploads(), before + 2);
    EXPECT_EQ(uploader.lastUploadAt(), clock.now());
}

TEST_F(UploaderTest, SendsOnlyTheSignedInAccountsBlocks)
{
    addBlocks(2);
    // A block under another account stays dirty; only the two signed-in blocks add ledger rows.
    ActivityBlock someoneElses = uploadableBlock(2);
    someoneElses.account = QStringLiteral("carol@studio.example");
    store.upsert(someoneElses);
    // Ledger rows count what the service stored, so the difference shows exactly which blocks
    // arrived.
    const long before = service().ledgerCounts().rows;

    EXPECT_TRUE(flush());
    EXPECT_EQ(service().ledgerCounts().rows, before + 2);
    // Carol's hours wait for Carol.
    EXPECT_EQ(store.dirtyUploadableBlocks(QStringLiteral("carol@studio.example"), 10), QList{someoneElses});
}

// Blocks for an unknown folder come back rejected with a reason. They leave the dirty set with no
// upload time, while the eight accepted blocks share the one clock time of the flush. A rejection
// counts as neither a failure nor an error.
TEST_F(UploaderTest, RejectedBlocksKeepTheirReasonAndTheRestShareOneUploadTime)
{
    addBlocks(8);
    store.upsert(uploadableBlock(8, QStringLiteral("F-UNKNOWN")));
    store.upsert(uploadableBlock(9, QStringLiteral("F-UNKNOWN")));

    EXPECT_TRUE(flush());
    EXPECT_EQ(uploader.failures(), 0);
    EXPECT_FALSE(uploader.lastError());
    const QList<ActivityBlock> all = store.blocks(uploadableBlock(0).startedAt);
    ASSERT_EQ(all.size(), 10);
    for (const ActivityBlock& b : all.mid(0, 8)) {
        EXPECT_EQ(b.uploadedAt, clock.now());
        EXPECT_FALSE(b.dirty);
        EXPECT_FALSE(b.rejectedReason);
    }
    for (const ActivityBlock& b : all.mid(8)) {
        EXPECT_EQ(b.rejectedReason, QStringLiteral("unknown_folder"));
        EXPECT_FALSE(b.dirty);
        EXPECT_FALSE(b.uploadedAt);
    }
    EXPECT_EQ(uploader.refusedBlocks(), all.mid(8)) << "shown with their reason";

    // stop() empties refusedBlocks and start() reloads them from the store. start() also begins an
    // attempt, so the test waits for it to finish.
    uploader.stop();
    EXPECT_TRUE(uploader.refusedBlocks().isEmpty()) << "signed out, nothing is shown";
    uploader.start();
    EXPECT_EQ(uploader.refusedBlocks(), all.mid(8)) << "read again when uploads start";
    ASSERT_TRUE(test::waitUntil([&] { return !uploader.inFlight(); }));
}

// An answer whose accepted and rejected counts do not add up to the blocks sent is treated as an
// error: nothing is marked and the failure is counted. A forced retry then delivers both blocks.
TEST_F(UploaderTest, AnAnswerThatDoesNotAccountForEveryBlockLeavesThemWaiting)
{
    addBlocks(2);
    service().failNext(blocksPath, 200, R"({"accepted":0,"rejected":[]})");

    EXPECT_FALSE(flush());
    EXPECT_EQ(dirty(), 2) << "neither block is taken as delivered";
    EXPECT_EQ(uploader.lastError(), QStringLiteral("Bad response: IngestOut: 0 accepted and 0 rejected do not "
                                                   "account for the 2 blocks sent"));
    EXPECT_EQ(uploader.failures(), 1);
    EXPECT_FALSE(uploader.lastUploadAt());
    EXPECT_TRUE(uploader.refusedBlocks().isEmpty());

    // forced is needed because the failure began a backoff.
    EXPECT_TRUE(flush(Uploader::Flush::forced));
    EXPECT_EQ(dirty(), 0);
    EXPECT_FALSE(uploader.lastError());
}

TEST_F(UploaderTest, ABusyServiceIsLeftAloneForAsLongAsItAsksUpToAnHour)
{
    addBlocks(1);
    // Each row gives the busy status, its Retry-After, and the wait that follows: the larger of
    // the header and the one-minute backoff, capped at 3600. For example, 86400 waits 3600 and 10
    // waits 60. A 500 ignores the header and waits the 60-second backoff.
    const struct {
        int status;
        const char* retryAfter;
        double wait;
    } cases[] = {
        {503, "900", 900},
        {429, "86400", 3600},
        {429, "10", 60}, // never sooner than the backoff
        {500, "900", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        service().busyNext(blocksPath, c.status, c.retryAfter);
        EXPECT_FALSE(flush(Uploader::Flush::forced));
        const long before = uploads();
        // One second short of the wait, a whenDue flush sends nothing.
        scheduler.advance(c.wait - 1);
        EXPECT_FALSE(flush());
        EXPECT_EQ(uploads(), before) << "still waiting";
        scheduler.advance(1);
        EXPECT_TRUE(flush());
        EXPECT_EQ(uploads(), before + 1);
        // A fresh dirty block per row gives the next row something to send; &c - cases is the row
        // index.
        store.upsert(uploadableBlock(1 + int(&c - cases)));
    }
}

// Eight 503s: the waits double from 60 (60, 120, 240, 480, 960), and the next, 1920, is capped at
// 1800. Each retry at its due time fails again. A ninth attempt, forced during the backoff,
// succeeds and clears both the failure count and the error.
TEST_F(UploaderTest, FailuresBackOffFromOneMinuteToHalfAnHourAndForcedAttemptsIgnoreIt)
{
    addBlocks(3);
    // The request count argument makes the next eight requests fail, which failures() then
    // confirms.
    service().failNext(blocksPath, 503, "down", 8);
    const long before = uploads();

    EXPECT_FALSE(flush());
    long expected = before + 1;
    for (const double wait : {60, 120, 240, 480, 960, 1800, 1800}) {
        SCOPED_TRACE(wait);
        scheduler.advance(wait - 1);
        EXPECT_FALSE(flush()) << "still backing off";
        EXPECT_EQ(uploads(), expected);
        scheduler.advance(1);
        EXPECT_FALSE(flush());
        EXPECT_EQ(uploads(), ++expected);
    }
    EXPECT_EQ(uploader.failures(), 8);
    EXPECT_EQ(uploader.lastError(), QStringLiteral("HTTP 503: down"));
    EXPECT_EQ(uploader.pendingCount(), 3) << "nothing was taken";

    scheduler.advance(100);
    EXPECT_TRUE(flush(Uploader::Flush::forced)) << "a forced attempt goes ahead during the backoff";
    EXPECT_EQ(uploads(), expected + 1);
    EXPECT_EQ(uploader.failures(), 0);
    EXPECT_FALSE(uploader.lastError());
    EXPECT_EQ(dirty(), 0);
}

// Revocation is remembered across an unrelated 500, which only replaces lastError. Signing in
// again and a successful upload clear it.
TEST_F(UploaderTest, RevokedDeviceIsReportedUntilAnUploadSucceedsAfterSigningInAgain)
{
    addBlocks(2);
    service().revokeDevice(keychain.get(Keychain::Key::deviceUuid)->toStdString());
    const QString revoked = QStringLiteral("This device was revoked in DAXO. Sign in again to re-register it.");

    EXPECT_FALSE(flush(Uploader::Flush::forced));
    EXPECT_TRUE(uploader.deviceRevoked());
    EXPECT_EQ(uploader.lastError(), revoked);
    service().failNext(blocksPath, 500, "oops");
    EXPECT_FALSE(flush(Uploader::Flush::forced));
    EXPECT_TRUE(uploader.deviceRevoked()) << "a later failure of another kind keeps the state";
    EXPECT_EQ(uploader.lastError(), QStringLiteral("HTTP 500: oops"));
    EXPECT_EQ(dirty(), 2);

    signIn();
    EXPECT_TRUE(flush(Uploader::Flush::forced));
    EXPECT_FALSE(uploader.deviceRevoked());
    EXPECT_FALSE(uploader.lastError());
    EXPECT_EQ(dirty(), 0);
}

TEST_F(UploaderTest, SignedOutOrUnregisteredSendsNothingButTheBackoffComesFirst)
{
    addBlocks(2);
    service().failNext(blocksPath, 500, "oops");
    // After this failure a whenDue flush answers from the backoff even once signed out. Forced
    // flushes without credentials, or without a device id, return true but send nothing, and leave
    // the blocks and the pending count untouched.
    EXPECT_FALSE(flush());
    const long before = uploads();

    api.clearCredentials();
    EXPECT_FALSE(flush()) << "the backoff answers before the sign-in check";
    EXPECT_TRUE(flush(Uploader::Flush::forced));
    signIn();
    keychain.remove(Keychain::Key::deviceUuid);
    EXPECT_TRUE(flush(Uploader::Flush::forced));
    EXPECT_EQ(uploads(), before);
    EXPECT_EQ(uploader.pendingCount(), 2) << "no new count";
    EXPECT_EQ(dirty(), 2);
}

// A new Uploader over the same store reads its pending count, last upload time and held-back
// seconds from the database. The low-confidence block was never counted as pending, and its
// duration is what heldBackSeconds reports.
TEST_F(UploaderTest, WhatWaitsIsReadFromTheDatabaseAlsoAfterARestart)
{
    addBlocks(3);
    ActivityBlock unsure = uploadableBlock(100);
    unsure.folderUuid = QStringLiteral("F-UNSURE");
    unsure.confidence = 0.4;
    store.upsert(unsure);
    ASSERT_TRUE(flush());
    const QDateTime sentAt = clock.now();
    addBlocks(2, 3);

    // A new start, as after a restart: nothing sent yet, all of it known.
    clock.advance(3600);
    Uploader restarted{store, api, keychain, scheduler, clock};
    EXPECT_EQ(restarted.pendingCount(), 2);
    EXPECT_EQ(restarted.lastUploadAt(), sentAt);
    EXPECT_DOUBLE_EQ(restarted.heldBackSeconds(), secondsBetween(unsure.startedAt, unsure.endedAt));
}

// While the first flush is in flight, a second one returns false at once, even when forced, and
// makes no request.
TEST_F(UploaderTest, AnAttemptDuringAnotherReturnsAtOnce)
{
    addBlocks(2);
    const long before = uploads();
    QCoro::Task<bool> first = uploader.flush(QStringLiteral("first"), Uploader::Flush::whenDue);
    ASSERT_TRUE(uploader.inFlight());
    EXPECT_FALSE(flush(Uploader::Flush::forced));
    EXPECT_TRUE(waitForTask(std::move(first)));
    EXPECT_FALSE(uploader.inFlight());
    EXPECT_EQ(uploads(), before + 1);
}

// The request is stalled while a timer upserts the extended block partway through the upload. The
// changed block stays dirty, so this flush reports one block waiting, and the next flush sends it.
TEST_F(UploaderTest, ABlockChangedWhileItsUploadRunsIsSentAgain)
{
    addBlocks(2);
    ActivityBlock grown = uploadableBlock(1);
    grown.endedAt = grown.endedAt.addSecs(300);
    // The pipeline extends a block while the request is out.
    service().stallNext(blocksPath, 1000);
    QTimer::singleShot(300, [&] { store.upsert(grown); });

    EXPECT_FALSE(flush()) << "the changed block is waiting";
    EXPECT_EQ(uploader.pendingCount(), 1);
    const QList<ActivityBlock> waiting = store.dirtyUploadableBlocks(test::studio(), 10);
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.first().endedAt, grown.endedAt);

    const long before = uploads();
    EXPECT_TRUE(flush());
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_EQ(dirty(), 0);
}

// start() makes one attempt at once and then one every 600 scheduler seconds. After 599 s nothing
// runs, at 600 s the second block is sent, and after stop() a further 1200 s send nothing.
TEST_F(UploaderTest, StartsWithOneAttemptThenEveryTenMinutesUntilStopped)
{
    const long before = uploads();
    addBlocks(1, 0);
    uploader.start();
    ASSERT_TRUE(test::waitUntil([&] { return !uploader.inFlight(); }));
    EXPECT_EQ(uploads(), before + 1);

    addBlocks(1, 1);
    scheduler.advance(599);
    EXPECT_FALSE(uploader.inFlight());
    scheduler.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return !uploader.inFlight() && dirty() == 0; }));
    EXPECT_EQ(uploads(), before + 2);

    uploader.stop();
    addBlocks(1, 2);
    scheduler.advance(1200);
    EXPECT_FALSE(uploader.inFlight());
    EXPECT_EQ(uploads(), before + 2);
}

// A trigger added through a second connection aborts any update of dirty. The upload reaches the
// service, but the blocks cannot be marked: the error carries the database message, it counts as a
// failure, and the blocks stay dirty. After the trigger is dropped, whenDue still backs off and
// forced sends the blocks again.
TEST_F(UploaderTest, BlocksThatCannotBeMarkedStayDirtyAndAreSentAgain)
{
    addBlocks(2);
    sqlite::Connection other(databasePath());
    other.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF dirty ON blocks "
                                 "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    const long before = uploads();

    EXPECT_FALSE(flush());
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_TRUE(uploader.lastError().value_or(QString()).contains(QStringLiteral("disk refused")));
    EXPECT_EQ(uploader.failures(), 1);
    EXPECT_FALSE(uploader.inFlight());
    EXPECT_EQ(dirty(), 2);

    other.execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_FALSE(flush()) << "backing off";
    EXPECT_TRUE(flush(Uploader::Flush::forced));
    EXPECT_EQ(dirty(), 0);
}

} // namespace
