// The pipeline over a database whose file system fills up or is read-only:
// tracking goes on, the failure is published, nothing stored is lost, and the
// sessions kept in memory are written once the disk takes writes again.
#include "pipeline/PipelineHarness.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace daxo;
using namespace daxo::test;

namespace {

const QString draw = QStringLiteral("LibreOffice Draw");
const QString firefox = QStringLiteral("Firefox");
const QString planPath = QStringLiteral("/home/ann/Hartley/plan.odg");

// "ok" when the file is sound, else what is wrong, through a connection of its own.
QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<QString*>(out) += QString::fromUtf8(values[0]);
                return 0;
            },
            &result, nullptr);
    } else {
        result = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return result;
}

class DiskTroubleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.error().toStdString()
                         << "); the disk trouble tests need root";
        open();
    }

    void open()
    {
        harness = std::make_unique<PipelineHarness>(disk.file(QStringLiteral("activity.sqlite")));
        // Handed over at every opening, as the rules' owner does at launch.
        harness->pipeline->setRules(studioRules());
        if (harness->store->counts() == StoreCounts{})
            harness->pipeline->update(studioVocabulary());
    }

    // A matched and an unmatched session, each closed by the next window.
    void workAWhile()
    {
        harness->work(draw, QStringLiteral("plan.odg - LibreOffice Draw"), planPath);
        harness->work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"));
    }

    Pipeline& p() { return *harness->pipeline; }
    QList<Session> sessions() { return harness->store->sessions(QDateTime::fromSecsSinceEpoch(0)); }

    // Every matched session names a block that exists.
    void expectBlocksOfMatchedSessions()
    {
        QSet<QString> blocks;
        for (const ActivityBlock& b : harness->store->blocks(QDateTime::fromSecsSinceEpoch(0)))
            blocks.insert(b.clientBlockId);
        for (const Session& s : sessions())
            if (s.folderUuid) {
                ASSERT_TRUE(s.blockId) << s.id.toStdString();
                EXPECT_TRUE(blocks.contains(*s.blockId)) << s.id.toStdString();
            }
    }

    SmallDisk disk;
    std::unique_ptr<PipelineHarness> harness;
};

} // namespace

TEST_F(DiskTroubleTest, AFullDiskKeepsSessionsInMemoryAndWritesThemWhenSpaceReturns)
{
    workAWhile();
    const QList<Session> before = sessions();
    ASSERT_EQ(before.size(), 1);   // the second one is still open
    ASSERT_EQ(p().lastError(), std::nullopt);

    disk.fill();
    for (int i = 0; i < 5; ++i)
        workAWhile();
    ASSERT_TRUE(p().lastError());
    EXPECT_TRUE(p().lastError()->contains(QStringLiteral("full"))) << p().lastError()->toStdString();
    EXPECT_EQ(p().unsavedCount(), 10u);
    EXPECT_EQ(p().writeProblem(), p().lastError());
    // What was stored is still there, and today's summary still reads it.
    EXPECT_EQ(sessions(), before);
    EXPECT_EQ(p().todayByProject().size(), 1);
    EXPECT_EQ(integrity(harness->store->path()), QStringLiteral("ok"));

    disk.makeRoom();
    workAWhile();
    EXPECT_EQ(p().unsavedCount(), 0u);
    EXPECT_EQ(p().writeProblem(), std::nullopt);
    EXPECT_EQ(sessions().size(), 13);
    expectBlocksOfMatchedSessions();
    EXPECT_EQ(integrity(harness->store->path()), QStringLiteral("ok"));
}

TEST_F(DiskTroubleTest, AReadOnlyDatabaseIsReadAndWrittenAgainOnceWritable)
{
    workAWhile();
    p().stop();
    const QList<Session> before = sessions();
    ASSERT_EQ(before.size(), 2);
    // The application starts again later that day: today counts up to now.
    const QDateTime stoppedAt = harness->clock.now();
    harness.reset();

    ASSERT_TRUE(disk.makeReadOnly(QStringLiteral("activity.sqlite")));
    open();
    harness->clock.set(stoppedAt);
    EXPECT_EQ(sessions(), before);
    p().refresh();
    EXPECT_EQ(p().todayByProject().size(), 1);
    workAWhile();
    workAWhile();
    ASSERT_TRUE(p().lastError());
    EXPECT_TRUE(p().lastError()->contains(QStringLiteral("readonly"))) << p().lastError()->toStdString();
    EXPECT_EQ(p().unsavedCount(), 3u);
    EXPECT_EQ(p().writeProblem(), p().lastError());
    EXPECT_EQ(sessions(), before);

    ASSERT_TRUE(disk.makeWritable(QStringLiteral("activity.sqlite")));
    workAWhile();
    EXPECT_EQ(p().unsavedCount(), 0u);
    EXPECT_EQ(p().writeProblem(), std::nullopt);
    EXPECT_EQ(sessions().size(), 7);
    expectBlocksOfMatchedSessions();
    EXPECT_EQ(integrity(harness->store->path()), QStringLiteral("ok"));
}
