#include "ServiceFixture.h"

#include "backend/WaitFor.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "services/Uploader.h"

using namespace daxo;

namespace {

const QString harborUrl = QStringLiteral("https://harbor.example/plans");

class OfflineTest : public test::PipelineFixture {
protected:
    void SetUp() override
    {
        signIn();
        RulesService rules{store, api, pipeline};
        SyncService sync{api, pipeline, rules, keychain, scheduler, clock};
        waitForTask(sync.syncAll());
        ASSERT_FALSE(sync.lastError());
    }
    // An attempt started by a timer finishes before time moves on.
    void afterTick() override { ASSERT_TRUE(test::waitUntil([&] { return !uploader.inFlight(); })); }
    // One hour: two stretches of work on the same project ten minutes apart,
    // which make one block (it changes after it was first written), then a
    // break long enough to start a new block.
    void hour(int n)
    {
        work(QStringLiteral("Plans %1").arg(n), harborUrl, 600);
        pause();
        advance(300);
        work(QStringLiteral("Elevations %1").arg(n), harborUrl, 600);
        pause();
        advance(3600 - 1500);
    }
    void advance(double seconds)
    {
        for (double left = seconds; left > 0; left -= 60) {
            scheduler.advance(std::min(left, 60.0));
            afterTick();
        }
    }
    long uploads() const { return service().requestCount(blocksPath); }

    Uploader uploader{store, api, keychain, scheduler, clock};
};

TEST_F(OfflineTest, SeventyTwoHoursOfflineLoseNothingAndSendEveryBlockOnce)
{
    const QDateTime since = clock.now();
    uploader.start();
    hour(0);
    ASSERT_GT(service().ledgerCounts().rows, 0) << "online, the first block went out";

    service().failNext(blocksPath, 503, "down", 1000000);
    const long before = uploads();
    for (int n = 1; n <= 72; ++n)
        hour(n);
    const long duringOutage = uploads() - before;
    std::printf("upload requests during 72 offline hours: %ld\n", duringOutage);
    // After the backoff reaches its cap, one attempt per 1800 seconds.
    EXPECT_LE(duringOutage, 72 * 2 + 6);
    EXPECT_GE(duringOutage, 72 * 2 - 6);
    EXPECT_EQ(uploader.lastError(), QStringLiteral("HTTP 503: down"));

    service().clearFailures(blocksPath);
    advance(2 * 1800);
    EXPECT_FALSE(uploader.lastError());
    EXPECT_TRUE(store.dirtyUploadableBlocks(test::studio(), 1000).isEmpty());

    const QList<ActivityBlock> blocks = store.blocks(since);
    long uploaded = 0;
    for (const ActivityBlock& b : blocks)
        uploaded += b.uploadedAt ? 1 : 0;
    EXPECT_EQ(uploaded, 73);
    EXPECT_EQ(blocks.size(), 73);
    const auto ledger = service().ledgerCounts();
    EXPECT_EQ(ledger.rows, uploaded);
    EXPECT_EQ(ledger.distinctBlocks, uploaded);
}

} // namespace
